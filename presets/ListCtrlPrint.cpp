/*
 * Lays out a list and draws it as a paged table through the CPrinterJob callbacks, which run in
 * order. OnPreparePrinting copies the column widths, alignments and headings, and refuses the job
 * for a missing list or for zero rows or columns. OnBeginPrinting builds the device fonts, turns
 * the widths into running edges scaled to the printable width, and works out rows per page and the
 * page count. OnPrint then draws one page at a time from that state. Each Print… piece can either
 * measure or draw, and each moves the shared rectangle past what it used, so the same code gives
 * the sizes the layout needs.
 */
#include "presets/ListCtrlPrint.h"

#include "platform/ui/ListCtrl.h"

#include <QPainter>
#include <QPaintDevice>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The longest heading taken from the list.
constexpr int HeadingMaxChars = 127;
// A tall box the word-wrapped texts are measured in.
constexpr int MeasureHeight = 1 << 20;

QString Lines(const std::string& text)
{
    // Windows line ends become line feeds so that Qt breaks the text there; leading and trailing
    // blanks and breaks are trimmed.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
}

QFont PointFont(const std::string& face, int points)
{
    QFont font(QString::fromStdString(face));
    font.setPointSize(points);
    return font;
}

} // namespace

CListCtrlPrint::CListCtrlPrint() = default;

bool CListCtrlPrint::OnPreparePrinting(CPrintInfo& info, bool bPreview)
{
    info.m_nMinPage = 1;
    auto* tree = m_pList ? qobject_cast<QTreeWidget*>(m_pList->GetSafeHwnd()) : nullptr;
    if (!tree)
        return false;
    m_nRows = m_pList->GetItemCount();
    if (m_nRows <= 0)
        return false;
    m_nColumns = tree->columnCount();
    if (m_nColumns <= 0)
        return false;
    // m_positions has one more entry than there are columns. Entry 0 stays 0, and entry c+1 first
    // holds column c's width, which becomes its right edge in OnBeginPrinting.
    m_positions.assign(size_t(m_nColumns) + 1, 0);
    m_formats.assign(size_t(m_nColumns), Qt::AlignLeft);
    m_headings.assign(size_t(m_nColumns), QString());
    const QTreeWidgetItem* header = tree->headerItem();
    for (int c = 0; c < m_nColumns; ++c) {
        m_positions[size_t(c) + 1] = tree->columnWidth(c);
        // Only the horizontal part of the heading's alignment is kept, because DrawCellText always
        // centres the text vertically.
        m_formats[size_t(c)] = Qt::Alignment(header->textAlignment(c)) & Qt::AlignHorizontal_Mask;
        m_headings[size_t(c)] = header->text(c).left(HeadingMaxChars);
    }
    return CPrinterJob::OnPreparePrinting(info, bPreview);
}

void CListCtrlPrint::OnBeginPrinting(QPainter& dc, CPrintInfo& info)
{
    m_fontRows = QFont(PointFont(m_strRowsFace, m_nRowsSize), dc.device());
    m_fontHeader = QFont(PointFont(m_strHeaderFace, m_nHeaderSize), dc.device());
    m_fontFooter = QFont(PointFont(m_strFooterFace, m_nFooterSize), dc.device());
    const QFontMetrics rows(m_fontRows, dc.device());
    m_charSize = QSize(rows.horizontalAdvance(QLatin1Char('X')), rows.height());

    // This running sum turns widths 100, 50, 50 into edges 0, 100, 150, 200. It relies on
    // OnPreparePrinting having just reset the entries to widths; summing a second time would add
    // up the edges again.
    for (int i = 1; i <= m_nColumns; ++i)
        m_positions[size_t(i)] += m_positions[size_t(i) - 1];
    QRect rect = info.m_rectDraw;
    SubtractMargins(dc, rect);
    const double total = m_positions[size_t(m_nColumns)];
    // Scaling makes the last edge meet the printable width: edges 0, 100, 150, 200 on a 1000-unit
    // width become 0, 500, 750, 1000. A zero total gives a scale of 0, which puts every edge at 0.
    const double scale = total > 0 ? rect.width() / total : 0.0;
    for (int& position : m_positions)
        position = int(position * scale);

    // These measuring calls take the headers' heights off rect's top and the footers' heights off
    // its bottom, so the row count below only counts the space left for rows.
    PrintListHeader(dc, rect, true);
    PrintPageHeader(dc, rect, 0, 0, true);
    const int listFooter = PrintListFooter(dc, rect, true).height();
    const int pageFooter = PrintPageFooter(dc, rect, true).height();
    // OnPrint places the footers this far above the bottom margin; the area is both footers plus 2
    // device units.
    m_nFooterArea = pageFooter + listFooter + 2;

    // A page too small for a row still takes one, and a row count that fills the last page
    // exactly leaves no empty page after it.
    m_nRowsPerPage = std::max(1, rect.height() / (GetRowHeight() + 1) - 1);
    m_nPageCount = (m_nRows + m_nRowsPerPage - 1) / m_nRowsPerPage;
    info.m_nMaxPage = m_nPageCount;
}

void CListCtrlPrint::OnEndPrinting(QPainter&, CPrintInfo&)
{
}

void CListCtrlPrint::SubtractMargins(const QPainter& dc, QRect& rect) const
{
    const QPaintDevice* device = dc.device();
    const double dpiX = device ? device->logicalDpiX() : 96.0;
    const double dpiY = device ? device->logicalDpiY() : 96.0;
    // Converts millimetres to device units: 10 mm at 600 dpi is 10 × 600 / 25.4 = 236.
    const auto toDevice = [](int mm, double dpi) { return int(mm * dpi / 25.4); };
    rect.setLeft(rect.left() + toDevice(m_nMargins[0], dpiX));
    rect.setTop(rect.top() + toDevice(m_nMargins[1], dpiY));
    rect.setRight(rect.right() - toDevice(m_nMargins[2], dpiX));
    rect.setBottom(rect.bottom() - toDevice(m_nMargins[3], dpiY));
}

QString CListCtrlPrint::PageNumberText(int nPage, int nPages) const
{
    QString text = QString::fromStdString(m_strPageFormat);
    // At most two %d are filled, in order. A format with one %d gets only the page number, one
    // with none stays as written, and other printf codes are left alone.
    for (int value : {nPage, nPages}) {
        const qsizetype at = text.indexOf(QStringLiteral("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(value));
    }
    return text;
}

// The header text keeps clear of the page number: its box ends where the page number's begins.
QSize CListCtrlPrint::PrintPageHeader(QPainter& dc, QRect& rect, int nPage, int nPages, bool bMeasureOnly)
{
    dc.save();
    dc.setFont(m_fontHeader);
    QSize size(0, 0);
    if (!m_strPageFormat.empty()) {
        const QString text = PageNumberText(nPage, nPages);
        const int flags = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;
        // The page number is measured across the full width, then its box is pushed against the
        // right edge.
        QRect box = dc.boundingRect(QRect(rect.left(), rect.top(), rect.width(), MeasureHeight), flags, text);
        box.moveRight(rect.right());
        if (!bMeasureOnly)
            dc.drawText(box, flags, text);
        size = box.size();
    }
    if (!m_strHeader.empty()) {
        const QString text = Lines(m_strHeader);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        // max(1, …) keeps the area valid when the page number takes up the whole width.
        const QRect area(rect.left(), rect.top(), std::max(1, rect.width() - size.width()), MeasureHeight);
        const QRect box = dc.boundingRect(area, flags, text);
        if (!bMeasureOnly)
            dc.drawText(QRect(area.topLeft(), QSize(area.width(), box.height())), flags, text);
        // The header band is as tall as the taller of the page number and the header text.
        size.setHeight(std::max(size.height(), box.height()));
    }
    dc.restore();
    rect.setTop(rect.top() + size.height());
    return size;
}

QSize CListCtrlPrint::PrintPageFooter(QPainter& dc, QRect& rect, bool bMeasureOnly)
{
    int height = 0;
    if (!m_strFooter.empty()) {
        dc.save();
        dc.setFont(m_fontFooter);
        const QString text = Lines(m_strFooter);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        const QRect area(rect.left(), rect.top(), rect.width(), MeasureHeight);
        const QRect box = dc.boundingRect(area, flags, text);
        if (!bMeasureOnly)
            dc.drawText(QRect(area.topLeft(), QSize(area.width(), box.height())), flags, text);
        height = box.height();
        dc.restore();
    }
    // Only the bottom moves, because the footer sits at the rectangle's bottom; an empty footer
    // takes no height.
    rect.setBottom(rect.bottom() - height);
    return QSize(0, height);
}

QSize CListCtrlPrint::PrintListHeader(QPainter& dc, QRect& rect, bool bMeasureOnly)
{
    const int rowHeight = GetRowHeight();
    if (!bMeasureOnly) {
        dc.save();
        dc.setFont(m_fontRows);
        dc.setBrush(Qt::white);
        const int left = rect.left();
        const int top = rect.top();
        // The white band fills the whole heading row, and then each cell is outlined over it.
        dc.drawRect(QRect(left, top, rect.width(), rowHeight));
        for (int c = 0; c < m_nColumns; ++c) {
            const QRect cell(QPoint(left + m_positions[size_t(c)], top), QPoint(left + m_positions[size_t(c) + 1], top + rowHeight));
            dc.drawRect(cell);
            DrawCellText(dc, cell, c, m_headings[size_t(c)]);
        }
        dc.restore();
    }
    rect.setTop(rect.top() + rowHeight);
    return QSize(0, rowHeight);
}

QSize CListCtrlPrint::PrintListFooter(QPainter&, QRect&, bool)
{
    // It takes no room and draws nothing, so it adds 0 to the footer area.
    return QSize(0, 0);
}

void CListCtrlPrint::DrawCellText(QPainter& dc, const QRect& cell, int nColumn, const QString& text) const
{
    const Qt::Alignment format = m_formats[size_t(nColumn)];
    // Centre wins over right when both bits are set; any other format prints left-aligned.
    const Qt::Alignment horizontal = format & Qt::AlignHCenter ? Qt::AlignHCenter
                                     : format & Qt::AlignRight ? Qt::AlignRight
                                                               : Qt::AlignLeft;
    dc.drawText(cell, int(horizontal | Qt::AlignVCenter), text);
}

void CListCtrlPrint::OnPrint(QPainter& dc, CPrintInfo& info)
{
    // The margins are subtracted again for each page, because the rectangle from OnBeginPrinting
    // is not kept.
    QRect rect = info.m_rectDraw;
    SubtractMargins(dc, rect);
    const Qt::BGMode oldMode = dc.backgroundMode();
    dc.setBackgroundMode(Qt::TransparentMode);
    PrintPageHeader(dc, rect, info.m_nCurPage, info.m_nMaxPage, false);
    PrintListHeader(dc, rect, false);

    dc.save();
    dc.setFont(m_fontRows);
    const int rowHeight = GetRowHeight();
    const int left = rect.left();
    int y = rect.top();
    // Page n starts at row (n-1) × rows per page; with 39 rows per page, page 3 starts at row 78.
    const int first = (info.m_nCurPage - 1) * m_nRowsPerPage;
    for (int r = first; r < first + m_nRowsPerPage; ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            const QRect cell(QPoint(left + m_positions[size_t(c)], y), QPoint(left + m_positions[size_t(c) + 1], y + rowHeight));
            // Rows past the last one still get their ruled cells, so the table on the last page
            // keeps the full page height.
            if (r < m_nRows)
                DrawCellText(dc, cell, c, QString::fromStdString(m_pList->GetItemText(r, c)));
            // Each cell draws its left and top edges, and the last column also draws its right
            // edge; the line after the loop closes the table's bottom.
            dc.drawLine(cell.bottomLeft(), cell.topLeft());
            dc.drawLine(cell.topLeft(), cell.topRight());
            if (c == m_nColumns - 1)
                dc.drawLine(cell.topRight(), cell.bottomRight());
        }
        y += rowHeight + 1;
    }
    dc.drawLine(QPoint(left, y), QPoint(rect.right(), y));
    dc.restore();

    // The footers are placed in a fresh rectangle that starts m_nFooterArea above the bottom
    // margin, wherever the rows ended.
    QRect footer = info.m_rectDraw;
    SubtractMargins(dc, footer);
    footer.setTop(footer.bottom() - m_nFooterArea);
    PrintListFooter(dc, footer, false);
    PrintPageFooter(dc, footer, false);
    dc.setBackgroundMode(oldMode);
}
