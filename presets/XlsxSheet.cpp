#include "presets/XlsxSheet.h"

#include <xlsxwriter.h>

#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace {

bool WriteRow(lxw_worksheet* sheet, lxw_row_t row, const std::vector<std::string>& cells)
{
    for (size_t c = 0; c < cells.size(); ++c)
        if (worksheet_write_string(sheet, row, lxw_col_t(c), cells[c].c_str(), nullptr) != LXW_NO_ERROR)
            return false;
    return true;
}

} // namespace

bool CXlsxSheet::WriteTo(const std::string& path) const
{
    const QFileInfo target(QString::fromStdString(path));
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
    if (!temp.open())
        return false;
    const std::string tempPath = temp.fileName().toStdString();
    temp.close();

    lxw_workbook* book = workbook_new(tempPath.c_str());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, m_strSheetName.c_str());
    bool written = sheet && WriteRow(sheet, 0, m_headings);
    for (size_t r = 0; written && r < m_rows.size(); ++r)
        written = WriteRow(sheet, lxw_row_t(r + 1), m_rows[r]);
    // Closing writes the file; it also frees the book when writing failed.
    written = workbook_close(book) == LXW_NO_ERROR && written;
    if (!written)
        return false;
    // The rename replaces a file of that name in one step.
    if (std::rename(tempPath.c_str(), target.absoluteFilePath().toStdString().c_str()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}
