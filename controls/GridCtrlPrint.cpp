// The grid on paper and in text files: a print job scaled so that the grid's full width fits the
// page, with a header, the fixed rows repeated on every page, whole rows per page and a footer;
// and the cell texts written to and read from a comma-separated text file.

#include "controls/GridCtrl.h"

#include "model/GlobalsTexts.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/DrawText.h"
#include "platform/ui/PrintDialog.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <ctime>
#include <fstream>

namespace {

// The printer font: a small serif face, in the grid's own units.
constexpr int PrinterFontHeight = 9;
constexpr char PrintSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// One line of a text file split at its commas; an empty field counts, and so does a last one
// after a final comma.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// A line as read, without the carriage return a file made on another system ends it with.
bool ReadLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::string LocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128] = {};
    std::strftime(text, sizeof text, "%c", &local);
    return text;
}

} // namespace

// ---- Printing ----

void CGridCtrl::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromUtf8(AppTitle));
    if (!RunPrintDialog(printer, this))
        return;
    PrintTo(printer);
}

void CGridCtrl::PrintTo(QPrinter& printer)
{
    BeginPrinting(printer);
    if (m_nPrintPages > 0) {
        QPainter dc;
        if (dc.begin(&printer)) {
            for (int page = 1; page <= m_nPrintPages; ++page) {
                if (page > 1 && !printer.newPage())
                    break;
                PrintPage(dc, page);
            }
            dc.end();
        }
    }
    EndPrinting();
}

void CGridCtrl::BeginPrinting(QPrinter& printer)
{
    m_nPrintPages = 0;
    if (m_nRows <= m_nFixedRows)
        return;
    m_PrinterFont = QFont("Times New Roman");
    m_PrinterFont.setPixelSize(PrinterFontHeight);
    m_PrinterFont.setWeight(QFont::Normal);
    const QFontMetrics metrics(m_PrinterFont);
    const QString sample = QString::fromLatin1(PrintSample).left(52);
    m_CharSize = QSize(metrics.horizontalAdvance(sample) / 52, metrics.height());
    m_PaperSize = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const int width = GetTotalWidth() + 8 * m_CharSize.width();
    m_LogicalPageSize = QSize(width, int(qint64(width) * m_PaperSize.height() / std::max(1, m_PaperSize.width())));
    m_nPageHeight = m_LogicalPageSize.height() - GetFixedRowsHeight() - 6 * m_CharSize.height();
    m_nPrintPages = WalkPages({});
}

// A row goes on the next page when it would overfill the page's height; the walk hands each
// scrolling row with its page to visit (until visit says stop) and counts the pages.
int CGridCtrl::WalkPages(const std::function<bool(int nRow, int nPage)>& visit) const
{
    int page = 1;
    int total = 0;
    for (int row = m_nFixedRows; row < m_nRows; ++row) {
        total += GetRowHeight(row);
        if (total > m_nPageHeight) {
            ++page;
            total = GetRowHeight(row);
        }
        if (visit && visit(row, page))
            break;
    }
    return page;
}

int CGridCtrl::FirstRowOfPage(int nPage) const
{
    int first = m_nRows;
    WalkPages([&](int nRow, int page) {
        if (page != nPage)
            return false;
        first = nRow;
        return true;
    });
    return first;
}

void CGridCtrl::PrintPage(QPainter& dc, int nPage)
{
    dc.save();
    dc.setFont(m_PrinterFont);
    dc.setViewport(0, 0, m_PaperSize.width(), m_PaperSize.height());
    dc.setWindow(-4 * m_CharSize.width(), 0, m_LogicalPageSize.width(), m_LogicalPageSize.height());
    const int textWidth = m_LogicalPageSize.width() - 8 * m_CharSize.width();

    PrintPageHeader(dc, QRect(0, 0, textWidth, 2 * m_CharSize.height()));
    dc.save();
    dc.translate(0, 3 * m_CharSize.height());
    PrintHeadings(dc);
    dc.translate(0, GetFixedRowsHeight());
    const int first = FirstRowOfPage(nPage);
    if (first < m_nRows) {
        const int last = FirstRowOfPage(nPage + 1) - 1;
        PrintRowsFrom(dc, first, last, 0, false);
    }
    dc.restore();

    // The footer takes the page's last two character heights.
    dc.translate(0, m_LogicalPageSize.height() - 2 * m_CharSize.height());
    PrintPageFooter(dc, QRect(0, 0, textWidth, 2 * m_CharSize.height()), nPage);
    dc.restore();
}

// Prints rows firstRow..lastRow from y = top, each cell in the grid's column widths, with the grid
// lines of its mode; answers the bottom.
int CGridCtrl::PrintRowsFrom(QPainter& dc, int firstRow, int lastRow, int top, bool headings)
{
    int y = top;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int height = GetRowHeight(row);
        int x = 0;
        for (int col = 0; col < m_nCols; ++col) {
            const int width = GetColumnWidth(col);
            const QRect rect(x, y, width, height);
            if (headings)
                PaintFixedCell(dc, row, col, rect);
            else
                PaintCell(dc, row, col, rect);
            dc.save();
            dc.setPen(QPen(Qt::black, 0));
            if (m_nGridLines == GVL_HORZ || m_nGridLines == GVL_BOTH) {
                dc.drawLine(col > 0 ? rect.left() - 1 : rect.left(), rect.bottom(), rect.right(), rect.bottom());
                if (row == 0)
                    dc.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
            }
            if (m_nGridLines == GVL_VERT || m_nGridLines == GVL_BOTH) {
                const bool firstOnPage = headings ? row == 0 : row == firstRow;
                dc.drawLine(rect.right(), firstOnPage ? rect.top() : rect.top() - 1, rect.right(), rect.bottom());
                if (col == 0)
                    dc.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
            }
            dc.restore();
            x += width;
        }
        y += height;
    }
    return y;
}

void CGridCtrl::PrintHeadings(QPainter& dc)
{
    dc.save();
    dc.setFont(m_PrinterFont);
    PrintRowsFrom(dc, 0, m_nFixedRows - 1, 0, true);
    dc.restore();
}

void CGridCtrl::PrintPageHeader(QPainter& dc, const QRect& rect)
{
    dc.save();
    QFont bold = m_PrinterFont;
    bold.setWeight(QFont::Bold);
    dc.setFont(bold);
    dc.setPen(Qt::black);
    DrawText(dc, QString::fromUtf8(AppTitle), rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The title of the nearest window above the grid that has one.
    QString title;
    for (const QWidget* w = GetSafeHwnd() ? GetSafeHwnd()->parentWidget() : nullptr; w && title.isEmpty();
         w = w->parentWidget())
        title = w->windowTitle();
    DrawText(dc, title, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    dc.restore();
}

void CGridCtrl::PrintPageFooter(QPainter& dc, const QRect& rect, int nPage)
{
    dc.save();
    dc.setPen(Qt::black);
    dc.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    QFont bold = m_PrinterFont;
    bold.setWeight(QFont::Bold);
    dc.setFont(bold);
    const QRect text = rect.translated(0, m_CharSize.height() / 2);
    const UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    DrawText(dc, QString("Page %1 of %2").arg(nPage).arg(m_nPrintPages), text, DT_LEFT | format);
    DrawText(dc, QString::fromStdString(LocalDateTime()), text, DT_RIGHT | format);
    dc.restore();
}

void CGridCtrl::EndPrinting()
{
    m_PrinterFont = QFont();
}

// ---- Text files ----

BOOL CGridCtrl::SaveTextFile(const std::string& fileName) const
{
    std::ofstream file(fileName, std::ios::out | std::ios::trunc);
    if (!file) {
        AfxMessageBox("Cannot open the file " + fileName + " for writing.");
        return FALSE;
    }
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            file << GetItemText(row, col);
            if (col != m_nCols - 1)
                file << ',';
        }
        file << '\n';
    }
    file.close();
    return file ? TRUE : FALSE;
}

BOOL CGridCtrl::LoadTextFile(const std::string& fileName)
{
    std::ifstream file(fileName);
    if (!file) {
        AfxMessageBox("Cannot open the file " + fileName + ".");
        return FALSE;
    }
    DeleteAllItems();
    std::string line;
    if (ReadLine(file, line))
        for (const std::string& heading : Fields(line))
            InsertColumn(heading, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    while (ReadLine(file, line)) {
        const std::vector<std::string> fields = Fields(line);
        const int row = InsertRow(fields.front());
        for (size_t i = 1; i < fields.size() && int(i) < m_nCols; ++i)
            SetItemText(row, int(i), fields[i]);
    }
    FitAllColumns();
    return file.bad() ? FALSE : TRUE;
}
