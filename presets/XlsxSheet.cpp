#include "presets/XlsxSheet.h"

#include <xlsxwriter.h>

#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryFile>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace {

// The calls of the spreadsheet library, looked up when the first sheet is written: few runs of the
// program write one, and every start would pay for loading the library and the zip and crypto
// libraries it needs. Null where the library or a call is missing.
struct XlsxCalls
{
    decltype(&workbook_new) m_pNewBook = nullptr;
    decltype(&workbook_add_worksheet) m_pAddSheet = nullptr;
    decltype(&worksheet_write_string) m_pWriteString = nullptr;
    decltype(&workbook_close) m_pCloseBook = nullptr;

    bool IsComplete() const { return m_pNewBook && m_pAddSheet && m_pWriteString && m_pCloseBook; }
};

template <typename Call>
void Resolve(QLibrary& library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(library.resolve(name));
}

std::string& LibraryLookedFor()
{
    static std::string name = "xlsxwriter";
    return name;
}

// The library stays loaded once opened (a QLibrary unloads only when asked).
XlsxCalls Load(const std::string& name)
{
    XlsxCalls found;
    QLibrary library(QString::fromStdString(name), VYJ_XLSXWRITER_MAJOR);
    if (!library.load())
        return found;
    Resolve(library, "workbook_new", found.m_pNewBook);
    Resolve(library, "workbook_add_worksheet", found.m_pAddSheet);
    Resolve(library, "worksheet_write_string", found.m_pWriteString);
    Resolve(library, "workbook_close", found.m_pCloseBook);
    return found;
}

// The calls of the library looked for now, looked up once for each name.
const XlsxCalls& Xlsx()
{
    static std::optional<std::string> loadedName;
    static XlsxCalls calls;
    if (loadedName != LibraryLookedFor()) {
        loadedName = LibraryLookedFor();
        calls = Load(*loadedName);
    }
    return calls;
}

bool WriteRow(lxw_worksheet* sheet, lxw_row_t row, const std::vector<std::string>& cells)
{
    for (size_t c = 0; c < cells.size(); ++c)
        if (Xlsx().m_pWriteString(sheet, row, lxw_col_t(c), cells[c].c_str(), nullptr) != LXW_NO_ERROR)
            return false;
    return true;
}

} // namespace

bool CXlsxSheet::CanWrite()
{
    return Xlsx().IsComplete();
}

std::string CXlsxSheet::LibraryName()
{
    return "libxlsxwriter.so." + std::to_string(VYJ_XLSXWRITER_MAJOR);
}

std::string CXlsxSheet::SetLibrary(std::string name)
{
    return std::exchange(LibraryLookedFor(), std::move(name));
}

bool CXlsxSheet::WriteTo(const std::string& path) const
{
    const XlsxCalls& xlsx = Xlsx();
    if (!xlsx.IsComplete())
        return false;
    const QFileInfo target(QString::fromStdString(path));
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
    if (!temp.open())
        return false;
    const std::string tempPath = temp.fileName().toStdString();
    temp.close();

    lxw_workbook* book = xlsx.m_pNewBook(tempPath.c_str());
    if (!book)
        return false;
    lxw_worksheet* sheet = xlsx.m_pAddSheet(book, m_strSheetName.c_str());
    bool written = sheet && WriteRow(sheet, 0, m_headings);
    for (size_t r = 0; written && r < m_rows.size(); ++r)
        written = WriteRow(sheet, lxw_row_t(r + 1), m_rows[r]);
    // Closing writes the file; it also frees the book when writing failed.
    written = xlsx.m_pCloseBook(book) == LXW_NO_ERROR && written;
    if (!written)
        return false;
    // The rename replaces a file of that name in one step.
    if (std::rename(tempPath.c_str(), target.absoluteFilePath().toStdString().c_str()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}
