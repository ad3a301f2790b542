// The grid's geometry, scrolling and painting: sizes of rows and columns, where a cell lies on the
// client area, the scroll bars and scroll messages, the paint in four passes with the grid lines,
// the cell painters, measuring, the font and fitting sizes to the contents.

#include "controls/GridCtrl.h"

#include "controls/GridArea.h"
#include "controls/SysColors.h"

#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/DrawText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintDevice>
#include <QScrollBar>

#include <numeric>

namespace {

// Adds sizes[from] up to, but not including, sizes[to]; from == to gives 0.
int Sum(const std::vector<int>& sizes, int from, int to)
{
    return std::accumulate(sizes.begin() + from, sizes.begin() + to, 0);
}

// The row or column at pos along one axis (count of them, nFixed fixed), -1 outside the cells: the
// fixed ones stand from 0, the scrolling ones from the fixed extent on, beginning with the first one
// scrolled into view.
int IndexAlong(int pos, const std::vector<int>& sizes, int count, int nFixed, int fixedExtent, int firstScrolled,
               bool allowFixed)
{
    // Negative positions fall outside, and so do fixed-area positions when fixed cells aren't
    // allowed.
    if (pos < 0 || (!allowFixed && pos < fixedExtent))
        return -1;
    if (pos < fixedExtent) {
        int edge = 0;
        for (int i = 0; i < nFixed; ++i) {
            edge += sizes[size_t(i)];
            if (edge > pos)
                return i;
        }
        return -1;
    }
    // Past the fixed band, counting restarts at firstScrolled. Take sizes {20, 30, 25, 25}, one
    // fixed, firstScrolled 2: pos 40 gives 20 + 25 = 45 > 40, so index 2. Pos 70 is only reached
    // at the end, never passed, so it gives -1.
    int edge = fixedExtent;
    int i = firstScrolled;
    for (; i < count; ++i) {
        edge += sizes[size_t(i)];
        if (edge > pos)
            break;
    }
    return i < count ? i : -1;
}

} // namespace

// ---- Sizes ----

int CGridCtrl::GetRowHeight(int nRow) const
{
    // Answers -1 for a row outside the grid.
    return nRow >= 0 && nRow < m_nRows ? m_arRowHeights[size_t(nRow)] : -1;
}

int CGridCtrl::GetColumnWidth(int nCol) const
{
    return nCol >= 0 && nCol < m_nCols ? m_arColWidths[size_t(nCol)] : -1;
}

BOOL CGridCtrl::SetRowHeight(int nRow, int height)
{
    // Negative sizes and rows outside the grid are refused. Nothing is repainted and the scroll
    // bars aren't updated here.
    if (nRow < 0 || nRow >= m_nRows || height < 0)
        return FALSE;
    m_arRowHeights[size_t(nRow)] = height;
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int width)
{
    if (nCol < 0 || nCol >= m_nCols || width < 0)
        return FALSE;
    m_arColWidths[size_t(nCol)] = width;
    return TRUE;
}

int CGridCtrl::GetFixedRowsHeight() const
{
    return Sum(m_arRowHeights, 0, m_nFixedRows);
}

int CGridCtrl::GetFixedColumnsWidth() const
{
    return Sum(m_arColWidths, 0, m_nFixedCols);
}

int CGridCtrl::GetTotalHeight() const
{
    return Sum(m_arRowHeights, 0, m_nRows);
}

int CGridCtrl::GetTotalWidth() const
{
    return Sum(m_arColWidths, 0, m_nCols);
}

// ---- Where cells are ----

QRect CGridCtrl::GetGridClientRect() const
{
    const CGridArea* area = Area();
    // The cells live in the scroll area's viewport, so the client rect is the viewport's size at
    // (0, 0); without an area it is an empty rect.
    return area ? QRect(QPoint(0, 0), area->viewport()->size()) : QRect();
}

GridCellId CGridCtrl::GetTopLeftScrollCell() const
{
    const int vPos = GetScrollPosition(SB_VERT);
    const int hPos = GetScrollPosition(SB_HORZ);
    GridCellId cell{m_nFixedRows, m_nFixedCols};
    // The top row is the first scrolling row whose lower edge lies past the vertical position,
    // even if it is partly hidden. Rows of 20 pixels at position 45 give sums 20, 40, 60, so the
    // third scrolling row is taken. The search never goes past the last row.
    for (int sum = 0; cell.row < m_nRows - 1; ++cell.row) {
        sum += m_arRowHeights[size_t(cell.row)];
        if (sum > vPos)
            break;
    }
    for (int sum = 0; cell.col < m_nCols - 1; ++cell.col) {
        sum += m_arColWidths[size_t(cell.col)];
        if (sum > hPos)
            break;
    }
    return cell;
}

GridCellRange CGridCtrl::GetVisibleRange(QRect* pRect) const
{
    const QRect client = GetGridClientRect();
    const GridCellId topLeft = GetTopLeftScrollCell();
    // Rows are added below the headings until the bottom reaches the client height, so the last
    // row taken may stick out. If none is added, maxRow ends below minRow.
    int bottom = GetFixedRowsHeight();
    int row = topLeft.row;
    for (; row < m_nRows; ++row) {
        if (bottom >= client.height())
            break;
        bottom += m_arRowHeights[size_t(row)];
    }
    int right = GetFixedColumnsWidth();
    int col = topLeft.col;
    for (; col < m_nCols; ++col) {
        if (right >= client.width())
            break;
        right += m_arColWidths[size_t(col)];
    }
    if (pRect)
        *pRect = QRect(0, 0, std::min(right, client.width()), std::min(bottom, client.height()));
    return {topLeft.row, topLeft.col, row - 1, col - 1};
}

GridCellRange CGridCtrl::GetFullyVisibleRange() const
{
    const QRect client = GetGridClientRect();
    GridCellRange range = GetVisibleRange();
    // A last row or column that sticks out of the client area is left out (unless it is the first).
    if (range.maxRow >= range.minRow && range.maxRow > 0
        && GetFixedRowsHeight() + Sum(m_arRowHeights, range.minRow, range.maxRow + 1) > client.height())
        --range.maxRow;
    if (range.maxCol >= range.minCol && range.maxCol > 0
        && GetFixedColumnsWidth() + Sum(m_arColWidths, range.minCol, range.maxCol + 1) > client.width())
        --range.maxCol;
    return range;
}

GridCellId CGridCtrl::CellFromPoint(QPoint point, BOOL bAllowFixedCellCheck) const
{
    const GridCellId topLeft = GetTopLeftScrollCell();
    GridCellId cell;
    // Each axis is resolved on its own, so a point may yield a valid column with row -1.
    cell.col = IndexAlong(point.x(), m_arColWidths, m_nCols, m_nFixedCols, GetFixedColumnsWidth(), topLeft.col, bAllowFixedCellCheck);
    cell.row = IndexAlong(point.y(), m_arRowHeights, m_nRows, m_nFixedRows, GetFixedRowsHeight(), topLeft.row, bAllowFixedCellCheck);
    return cell;
}

BOOL CGridCtrl::GetCellOrigin(int nRow, int nCol, QPoint& origin) const
{
    if (!IsValidCell(nRow, nCol))
        return FALSE;
    const GridCellId topLeft = GetTopLeftScrollCell();
    // Scrolling cells above or left of the top-left scroll cell are scrolled off and have no
    // origin. Cells beyond the client area's far edges still get one, lying outside it.
    if ((nCol >= m_nFixedCols && nCol < topLeft.col) || (nRow >= m_nFixedRows && nRow < topLeft.row))
        return FALSE;
    // Fixed cells sit at the sum of the sizes before them. Scrolling cells sit at the fixed extent
    // plus the sizes from the top-left scroll cell up to them.
    const int x = nCol < m_nFixedCols ? Sum(m_arColWidths, 0, nCol)
                                      : GetFixedColumnsWidth() + Sum(m_arColWidths, topLeft.col, nCol);
    const int y = nRow < m_nFixedRows ? Sum(m_arRowHeights, 0, nRow)
                                      : GetFixedRowsHeight() + Sum(m_arRowHeights, topLeft.row, nRow);
    origin = QPoint(x, y);
    return TRUE;
}

BOOL CGridCtrl::GetCellRect(int nRow, int nCol, QRect& rect) const
{
    QPoint origin;
    if (!GetCellOrigin(nRow, nCol, origin))
        return FALSE;
    rect = QRect(origin, QSize(GetColumnWidth(nCol), GetRowHeight(nRow)));
    return TRUE;
}

BOOL CGridCtrl::GetTextRect(int nRow, int nCol, QRect& rect) const
{
    // No image list is ever attached, so the text has the whole cell.
    return GetCellRect(nRow, nCol, rect);
}

BOOL CGridCtrl::GetRangeRect(const GridCellRange& range, QRect& rect) const
{
    QPoint topLeft;
    QPoint bottomRight;
    if (!GetCellOrigin(range.minRow, range.minCol, topLeft) || !GetCellOrigin(range.maxRow, range.maxCol, bottomRight))
        return FALSE;
    // The far corner is the last pixel inside the last cell, as QRect(topLeft, bottomRight)
    // includes both corners.
    bottomRight += QPoint(GetColumnWidth(range.maxCol) - 1, GetRowHeight(range.maxRow) - 1);
    rect = QRect(topLeft, bottomRight);
    return TRUE;
}

BOOL CGridCtrl::IsCellVisible(int nRow, int nCol) const
{
    if (!GetSafeHwnd())
        return FALSE;
    QPoint origin;
    if (!GetCellOrigin(nRow, nCol, origin))
        return FALSE;
    const QRect client = GetGridClientRect();
    // A cell counts as visible when its top-left corner lies inside the client area, so one cut by
    // the right or bottom edge counts.
    return origin.x() < client.width() && origin.y() < client.height();
}

// ---- Scrolling ----

QScrollBar* CGridCtrl::ScrollBar(int nBar) const
{
    CGridArea* area = Area();
    if (!area)
        return nullptr;
    return nBar == SB_VERT ? area->verticalScrollBar() : area->horizontalScrollBar();
}

int CGridCtrl::GetScrollPosition(int nBar) const
{
    const QScrollBar* bar = ScrollBar(nBar);
    return bar ? bar->value() : 0;
}

void CGridCtrl::SetScrollPosition(int nBar, int nPos)
{
    if (QScrollBar* bar = ScrollBar(nBar))
        bar->setValue(nPos);
}

int CGridCtrl::GetScrollLimit(int nBar) const
{
    const QScrollBar* bar = ScrollBar(nBar);
    return bar ? bar->maximum() : 0;
}

void CGridCtrl::UpdateScrollBars()
{
    // Skipped while drawing is off, without a widget, when the headings fill the client area, or
    // when no cell is fully visible.
    if (!m_bAllowDraw || !GetSafeHwnd())
        return;
    const QRect client = GetGridClientRect();
    const QRect visible = client.adjusted(GetFixedColumnsWidth(), GetFixedRowsHeight(), 0, 0);
    if (visible.width() <= 0 || visible.height() <= 0)
        return;
    if (!IsValidRange(GetFullyVisibleRange()))
        return;
    const int scrollHeight = GetTotalHeight() - GetFixedRowsHeight();
    const int scrollWidth = GetTotalWidth() - GetFixedColumnsWidth();
    // The position stops where the last page shows the last pixel.
    QScrollBar* vbar = ScrollBar(SB_VERT);
    // Example: 1000 pixels of scrolling rows under a 300-pixel band give the range 0 to 700 and a
    // page step of 300; content that fits gives the range 0 to 0.
    vbar->setPageStep(visible.height());
    vbar->setRange(0, std::max(0, scrollHeight - visible.height()));
    QScrollBar* hbar = ScrollBar(SB_HORZ);
    hbar->setPageStep(visible.width());
    hbar->setRange(0, std::max(0, scrollWidth - visible.width()));
}

void CGridCtrl::OnScrollBarAction(int nBar, int action)
{
    QScrollBar* bar = ScrollBar(nBar);
    // Each bar action becomes the scroll code OnScroll handles; unlisted actions are dropped.
    UINT code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // The bar has only proposed a position; the grid's own scroll step decides it.
    if (code != SB_THUMBTRACK)
        bar->setSliderPosition(bar->value());
    SendMessage(nBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code);
}

void CGridCtrl::ScrollBy(int nBar, int delta)
{
    CGridArea* area = Area();
    // Only the band past the headings moves, so the fixed rows or columns stay put; a negative
    // delta moves the content up or left.
    if (!area || delta == 0)
        return;
    const QRect client = GetGridClientRect();
    if (nBar == SB_VERT) {
        const QRect moving = client.adjusted(0, GetFixedRowsHeight(), 0, 0);
        area->viewport()->scroll(0, delta, moving);
    } else {
        const QRect moving = client.adjusted(GetFixedColumnsWidth(), 0, 0, 0);
        area->viewport()->scroll(delta, 0, moving);
    }
}

void CGridCtrl::OnScroll(int nBar, UINT nSBCode)
{
    // Scrolling takes the keyboard focus and hides the title tip first.
    if (GetFocus() != this)
        SetFocus();
    m_TitleTip.Hide();
    QScrollBar* bar = ScrollBar(nBar);
    if (!bar)
        return;
    // Rows down the vertical bar, columns along the horizontal one; the codes are shared
    // (SB_LINEDOWN is SB_LINERIGHT, SB_TOP is SB_LEFT and so on).
    const bool vert = nBar == SB_VERT;
    const int pos = bar->value();
    const int limit = bar->maximum();
    const GridCellId topLeft = GetTopLeftScrollCell();
    const int first = vert ? topLeft.row : topLeft.col;
    const int fixedCount = vert ? m_nFixedRows : m_nFixedCols;
    const auto extent = [&](int index) { return vert ? GetRowHeight(index) : GetColumnWidth(index); };
    const QRect client = GetGridClientRect();
    const int fixed = vert ? GetFixedRowsHeight() : GetFixedColumnsWidth();
    const QRect moving = vert ? client.adjusted(0, fixed, 0, 0) : client.adjusted(fixed, 0, 0, 0);
    // A page is the client extent less the fixed band.
    const int page = (vert ? client.height() : client.width()) - fixed;
    switch (nSBCode) {
    case SB_LINEDOWN:
        // A line step moves by the size of the first scrolling row or column in view. The bar
        // clamps at its maximum, so the pixel delta is read back from it: at position 680 of 700
        // with a 30-pixel row, the content moves 20.
        if (pos < limit) {
            SetScrollPosition(nBar, pos + extent(first));
            ScrollBy(nBar, pos - bar->value());
        }
        break;
    case SB_LINEUP:
        // A line back uses the size of the row or column before the top one, and needs one to
        // exist past the fixed ones.
        if (pos > 0 && first > fixedCount) {
            SetScrollPosition(nBar, std::max(0, pos - extent(first - 1)));
            ScrollBy(nBar, pos - bar->value());
        }
        break;
    case SB_PAGEDOWN:
        if (pos < limit) {
            // Page and jump steps repaint the band, or the whole grid, instead of moving pixels.
            SetScrollPosition(nBar, std::min(limit, pos + page));
            InvalidateRect(moving);
        }
        break;
    case SB_PAGEUP:
        if (pos > 0) {
            SetScrollPosition(nBar, std::max(0, pos - page));
            InvalidateRect(moving);
        }
        break;
    case SB_TOP:
        if (pos > 0) {
            SetScrollPosition(nBar, 0);
            Invalidate();
        }
        break;
    case SB_BOTTOM:
        if (pos < limit) {
            SetScrollPosition(nBar, limit);
            Invalidate();
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The slider's position is taken as it is, and the band is repainted only if the top-left
        // cell changed.
        SetScrollPosition(nBar, bar->sliderPosition());
        if (!(GetTopLeftScrollCell() == topLeft))
            InvalidateRect(moving);
        break;
    default: break;
    }
}

BOOL CGridCtrl::OnMouseWheel(UINT, short zDelta, QPoint)
{
    // A notch is 120 units of zDelta, and a positive delta scrolls up. With -1, each whole notch
    // posts a page step, so a turn of less than a notch posts nothing. Otherwise the step is
    // m_nRowsPerWheelNotch lines per notch: 240 with 3 rows per notch posts six line-ups.
    if (m_nRowsPerWheelNotch == -1) {
        const int pages = zDelta / 120;
        for (int i = 0; i < std::abs(pages); ++i)
            PostMessage(WM_VSCROLL, pages > 0 ? SB_PAGEUP : SB_PAGEDOWN);
    } else {
        const int lines = zDelta * m_nRowsPerWheelNotch / 120;
        for (int i = 0; i < std::abs(lines); ++i)
            PostMessage(WM_VSCROLL, lines > 0 ? SB_LINEUP : SB_LINEDOWN);
    }
    return TRUE;
}

void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
    // One line step is sent for each row or column the cell lies outside the visible range; a
    // column 3 past maxCol takes three steps right.
    const GridCellRange range = GetVisibleRange();
    for (int i = nCol - range.maxCol; i > 0; --i)
        SendMessage(WM_HSCROLL, SB_LINERIGHT);
    for (int i = range.minCol - nCol; i > 0; --i)
        SendMessage(WM_HSCROLL, SB_LINELEFT);
    for (int i = nRow - range.maxRow; i > 0; --i)
        SendMessage(WM_VSCROLL, SB_LINEDOWN);
    for (int i = range.minRow - nRow; i > 0; --i)
        SendMessage(WM_VSCROLL, SB_LINEUP);
    // A cell cut by the right or bottom edge takes one step more.
    QRect rect;
    if (GetCellRect(nRow, nCol, rect)) {
        const QRect client = GetGridClientRect();
        if (rect.right() >= client.width())
            SendMessage(WM_HSCROLL, SB_LINERIGHT);
        if (rect.bottom() >= client.height())
            SendMessage(WM_VSCROLL, SB_LINEDOWN);
    }
}

void CGridCtrl::OnSize(UINT, int, int)
{
    // The static flag keeps a resize caused inside this handler from running it again; every grid
    // shares it.
    static bool inSize = false;
    if (inSize)
        return;
    inSize = true;
    // Resizing ends an edit in place: the grid takes the keyboard.
    if (GetSafeHwnd() && !m_editors.empty())
        SetFocus();
    Default();
    UpdateScrollBars();
    inSize = false;
}

// ---- Painting ----

void CGridCtrl::OnPaint()
{
    CGridArea* area = Area();
    // The scroll area's own paint (its frame) is the area's business; the cells are painted
    // when the client area is.
    if (!area || area->PaintRect().isNull()) {
        Default();
        return;
    }
    QPainter dc(area->viewport());
    // Only the area's pending paint rect is drawn.
    DrawGrid(dc, area->PaintRect());
}

void CGridCtrl::DrawGrid(QPainter& dc, const QRect& clip)
{
    if (clip.isEmpty())
        return;
    // The background goes first, then the fixed corner, three cell blocks and finally the grid
    // lines, so no cell is painted over the lines.
    EraseBackground(dc, clip);
    QRect visRect;
    const GridCellRange visible = GetVisibleRange(&visRect);
    const int fixedWidth = GetFixedColumnsWidth();
    const int fixedHeight = GetFixedRowsHeight();

    // The fixed corner.
    for (int row = 0, y = 0; row < m_nFixedRows; y += GetRowHeight(row), ++row)
        for (int col = 0, x = 0; col < m_nFixedCols; x += GetColumnWidth(col), ++col)
            PaintFixedCell(dc, row, col, QRect(x, y, GetColumnWidth(col), GetRowHeight(row)));

    // The fixed columns beside the visible rows, the fixed rows over the visible columns and the
    // visible cells; rows and columns outside the clip box are passed, and each pass stops past it.
    auto paintBlock = [&](int firstRow, int lastRow, int top, int firstCol, int lastCol, int left, bool fixed) {
        int y = top;
        for (int row = firstRow; row <= lastRow; ++row) {
            const int height = GetRowHeight(row);
            // y is the row's lower edge. Rows ending at or above the clip's top are passed over,
            // and the first row starting below its bottom ends the block.
            y += height;
            if (y <= clip.top())
                continue;
            if (y - height > clip.bottom())
                break;
            int x = left;
            for (int col = firstCol; col <= lastCol; ++col) {
                const int width = GetColumnWidth(col);
                x += width;
                if (x <= clip.left())
                    continue;
                if (x - width > clip.right())
                    break;
                const QRect rect(x - width, y - height, width, height);
                if (fixed)
                    PaintFixedCell(dc, row, col, rect);
                else
                    PaintCell(dc, row, col, rect);
            }
        }
    };
    // Row headings start under the heading rows, column headings right of the fixed columns, and
    // the cells at both offsets.
    paintBlock(visible.minRow, visible.maxRow, fixedHeight, 0, m_nFixedCols - 1, 0, true);
    paintBlock(0, m_nFixedRows - 1, 0, visible.minCol, visible.maxCol, fixedWidth, true);
    paintBlock(visible.minRow, visible.maxRow, fixedHeight, visible.minCol, visible.maxCol, fixedWidth, false);
    DrawGridLines(dc, visible, visRect);
}

void CGridCtrl::DrawGridLines(QPainter& dc, const GridCellRange& visible, const QRect& visRect)
{
    dc.save();
    dc.setPen(QPen(ColorFromRef(m_crGridColour), 0));
    const int fixedWidth = GetFixedColumnsWidth();
    const int fixedHeight = GetFixedRowsHeight();
    if (m_nGridLines == GVL_VERT || m_nGridLines == GVL_BOTH) {
        int x = fixedWidth;
        for (int col = visible.minCol; col <= visible.maxCol; ++col) {
            x += GetColumnWidth(col);
            // Each line is the last pixel column inside a cell, running from under the headings to
            // the visible cells' bottom; no lines are drawn over the fixed cells.
            dc.drawLine(x - 1, fixedHeight, x - 1, visRect.bottom());
        }
    }
    if (m_nGridLines == GVL_HORZ || m_nGridLines == GVL_BOTH) {
        int y = fixedHeight;
        for (int row = visible.minRow; row <= visible.maxRow; ++row) {
            y += GetRowHeight(row);
            dc.drawLine(fixedWidth, y - 1, visRect.right(), y - 1);
        }
    }
    dc.restore();
}

void CGridCtrl::EraseBackground(QPainter& dc, const QRect& clip)
{
    QRect visRect;
    GetVisibleRange(&visRect);
    const int fixedWidth = GetFixedColumnsWidth();
    const int fixedHeight = GetFixedRowsHeight();
    const QColor fixedBack = ColorFromRef(m_crFixedBkColour);
    const QColor cellBack = ColorFromRef(m_crTextBkColour);
    const QColor gridBack = ColorFromRef(m_crGridBkColour);
    // Win32 rectangles here: right and bottom are the first pixel outside.
    const int visRight = visRect.left() + visRect.width();
    const int visBottom = visRect.top() + visRect.height();
    const int clipRight = clip.left() + clip.width();
    const int clipBottom = clip.top() + clip.height();
    auto fill = [&](int l, int t, int r, int b, const QColor& c) {
        if (r > l && b > t)
            dc.fillRect(QRect(l, t, r - l, b - t), c);
    };
    // The strips behind the row headings and the column headings take the fixed colour, the
    // visible cells the cell colour, and anything right of or below the cells the grid background.
    if (clip.left() < fixedWidth && clip.top() < visBottom)
        fill(clip.left(), clip.top(), fixedWidth, visBottom, fixedBack);
    if (clip.top() < fixedHeight && clipRight > fixedWidth && clip.left() < visRight)
        fill(fixedWidth - 1, clip.top(), visRight, fixedHeight, fixedBack);
    fill(std::max({visRect.left(), clip.left(), fixedWidth}), std::max({visRect.top(), clip.top(), fixedHeight}),
         std::min(visRight, clipRight), std::min(visBottom, clipBottom), cellBack);
    if (visRight < clipRight)
        fill(visRight, clip.top(), clipRight, clipBottom, gridBack);
    if (visBottom < clipBottom && clip.left() < visRight)
        fill(clip.left(), visBottom, visRight, clipBottom, gridBack);
}

BOOL CGridCtrl::SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars)
{
    // Turning drawing back on schedules a full repaint, since nothing was scheduled while it was
    // off.
    if (bAllowDraw && !m_bAllowDraw)
        Invalidate();
    m_bAllowDraw = bAllowDraw;
    if (bResetScrollBars)
        UpdateScrollBars();
    return TRUE;
}

BOOL CGridCtrl::RedrawCell(int nRow, int nCol)
{
    // Qt paints only inside a paint event: the cell's area is scheduled at once.
    if (!m_bAllowDraw || !IsCellVisible(nRow, nCol))
        return FALSE;
    QRect rect;
    if (!GetCellRect(nRow, nCol, rect))
        return FALSE;
    InvalidateRect(rect.adjusted(0, 0, 1, 1));
    return TRUE;
}

BOOL CGridCtrl::RedrawRow(int nRow)
{
    BOOL all = TRUE;
    // Every cell is tried even after one fails. The answer is TRUE only when all were scheduled,
    // so a row partly off screen answers FALSE.
    for (int col = 0; col < m_nCols; ++col)
        all = RedrawCell(nRow, col) && all;
    return all;
}

BOOL CGridCtrl::RedrawColumn(int nCol)
{
    BOOL all = TRUE;
    for (int row = 0; row < m_nRows; ++row)
        all = RedrawCell(row, nCol) && all;
    return all;
}

BOOL CGridCtrl::InvalidateCell(GridCellId cell)
{
    if (!GetSafeHwnd() || !m_bAllowDraw || !IsValidCell(cell) || !IsCellVisible(cell))
        return FALSE;
    QRect rect;
    if (!GetCellRect(cell, rect))
        return FALSE;
    InvalidateRect(rect.adjusted(0, 0, 1, 1));
    return TRUE;
}

BOOL CGridCtrl::InvalidateRange(const GridCellRange& range)
{
    if (!GetSafeHwnd() || !m_bAllowDraw || !IsValidRange(range))
        return FALSE;
    // Only the part of the range on screen is scheduled; a range wholly off screen answers FALSE.
    const GridCellRange cut = range.Intersect(GetVisibleRange());
    QRect rect;
    if (!cut.IsValid() || !GetRangeRect(cut, rect))
        return FALSE;
    InvalidateRect(rect.adjusted(0, 0, 1, 1));
    return TRUE;
}

bool CGridCtrl::IsPrinting(const QPainter& dc) const
{
    return dc.device() && dc.device()->devType() == QInternal::Printer;
}

BOOL CGridCtrl::PaintFixedCell(QPainter& dc, int nRow, int nCol, QRect rect, BOOL)
{
    const CGridCell* cell = GetCell(nRow, nCol);
    if (!m_bAllowDraw || !cell)
        return FALSE;
    const bool printing = IsPrinting(dc);
    // On paper the background isn't filled, and default colours come from the fixed-cell settings.
    if (!printing)
        dc.fillRect(rect, ColorFromRef(cell->m_crBkClr == CLR_DEFAULT ? m_crFixedBkColour : cell->m_crBkClr));
    dc.save();
    dc.setPen(ColorFromRef(cell->m_crFgClr == CLR_DEFAULT ? m_crFixedTextColour : cell->m_crFgClr));
    const QColor textColour = dc.pen().color();
    // The headings of the focus cell's row and column are drawn sunken, the others raised.
    const bool sunken = IsValidCell(m_idCurrentCell) && (m_idCurrentCell.row == nRow || m_idCurrentCell.col == nCol);
    const QColor topLeft = ColorFromRef(sunken ? SysBtnShadow : SysBtnHighlight);
    const QColor bottomRight = ColorFromRef(sunken ? SysBtnHighlight : Sys3DDkShadow);
    dc.setPen(topLeft);
    // The top and left edges take the first colour and the right and bottom edges the second; the
    // text goes one pixel inside this border.
    dc.drawLine(rect.topRight(), rect.topLeft());
    dc.drawLine(rect.topLeft(), rect.bottomLeft());
    dc.setPen(bottomRight);
    dc.drawLine(rect.topRight(), rect.bottomRight());
    dc.drawLine(rect.bottomRight(), rect.bottomLeft());
    dc.setPen(textColour);
    DrawCellContents(dc, nRow, nCol, rect.adjusted(1, 1, -1, -1), *cell);
    dc.restore();
    return TRUE;
}

BOOL CGridCtrl::PaintCell(QPainter& dc, int nRow, int nCol, QRect rect, BOOL)
{
    const CGridCell* cell = GetCell(nRow, nCol);
    if (!m_bAllowDraw || !cell)
        return FALSE;
    const bool printing = IsPrinting(dc);
    const QColor back = ColorFromRef(cell->m_crBkClr == CLR_DEFAULT ? m_crTextBkColour : cell->m_crBkClr);
    const QColor text = ColorFromRef(cell->m_crFgClr == CLR_DEFAULT ? m_crTextColour : cell->m_crFgClr);
    dc.save();
    // Focus wins over selection: a focused cell keeps its own colours with a black frame, and its
    // text is inset one pixel. On paper, focus, selection and drop highlight are all ignored.
    if ((cell->m_nState & GVIS_FOCUSED) && !printing) {
        dc.fillRect(rect, back);
        dc.setPen(Qt::black);
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(rect.adjusted(0, 0, -1, -1));
        dc.setPen(text);
        rect.adjust(1, 1, -1, -1);
    } else if ((cell->m_nState & GVIS_SELECTED) && !printing) {
        dc.fillRect(rect, ColorFromRef(SysHighlight));
        dc.setPen(ColorFromRef(SysHighlightText));
    } else {
        dc.fillRect(rect, back);
        dc.setPen(text);
    }
    // The drop-highlight frame is drawn over either look, then the text pen is put back.
    if ((cell->m_nState & GVIS_DROPHILITED) && !printing) {
        const QPen textPen = dc.pen();
        dc.setPen(Qt::black);
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(rect.adjusted(0, 0, -1, -1));
        dc.setPen(textPen);
    }
    DrawCellContents(dc, nRow, nCol, rect, *cell);
    dc.restore();
    return TRUE;
}

void CGridCtrl::DrawCellContents(QPainter& dc, int, int, QRect rect, const CGridCell& cell)
{
    // On paper the cell's font keeps its size in the grid's own units, which the page scales;
    // a size in points would be scaled by the printer's resolution as well.
    QFont font = cell.m_font;
    if (IsPrinting(dc))
        font.setPixelSize(QFontInfo(cell.m_font).pixelSize());
    dc.setFont(font);
    // The text is inset by the margin on the left and right.
    rect.adjust(m_nMargin, 0, -m_nMargin, 0);
    DrawText(dc, QString::fromStdString(cell.m_strText), rect, cell.m_nFormat);
}

// ---- Measuring and the font ----

QSize CGridCtrl::MeasureCell(int nRow, int nCol) const
{
    QFont font = GetItemFont(nRow, nCol);
    if (IsCellFixed(nRow, nCol))
        font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const QString text = QString::fromStdString(GetItemText(nRow, nCol));
    const QSize size = metrics.size(0, text);
    // Across, the cell gets two margins on each side; down, one above and one below. Lines break
    // only at newlines, as no width is given. For example, text 50 wide and 14 high with margin 4
    // gives 66 by 22.
    return QSize(size.width() + 4 * m_nMargin, std::max(size.height(), metrics.height()) + 2 * m_nMargin);
}

QSize CGridCtrl::MeasureText(const std::string& text, BOOL bBold) const
{
    QFont font = m_Font;
    if (bBold)
        font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const QSize size = metrics.size(0, QString::fromStdString(text));
    // Uses the grid font and only one margin on each side across, so it answers less width than
    // MeasureCell for the same text.
    return QSize(size.width() + 2 * m_nMargin, std::max(size.height(), metrics.height()) + 2 * m_nMargin);
}

void CGridCtrl::OnSetFont(const QFont& font)
{
    m_Logfont = font;
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col)
            SetItemFont(row, col, font);
    m_Font = font;
    const QFontMetrics metrics(m_Font);
    // The margin is the width of a space. A default cell is one line plus leading and two margins
    // high, and twelve average characters plus two margins wide.
    m_nMargin = metrics.horizontalAdvance(QLatin1Char(' '));
    // Rows and columns made from now on take the font's sizes; existing ones keep theirs.
    m_nDefCellHeight = metrics.height() + std::max(0, metrics.leading()) + 2 * m_nMargin;
    m_nDefCellWidth = 12 * metrics.averageCharWidth() + 2 * m_nMargin;
    Invalidate();
}

// ---- Fitting sizes to the contents ----

BOOL CGridCtrl::FitColumnToContent(int nCol)
{
    if (nCol < 0 || nCol >= m_nCols)
        return FALSE;
    int width = 0;
    for (int row = 0; row < m_nRows; ++row)
        width = std::max(width, MeasureCell(row, nCol).width());
    // The widest cell in the column, headings included, sets the width even if it is smaller than
    // before; with no rows, the width becomes 0.
    m_arColWidths[size_t(nCol)] = width;
    UpdateScrollBars();
    return TRUE;
}

BOOL CGridCtrl::FitRowToContent(int nRow)
{
    if (nRow < 0 || nRow >= m_nRows)
        return FALSE;
    int height = 0;
    for (int col = 0; col < m_nCols; ++col)
        height = std::max(height, MeasureCell(nRow, col).height());
    m_arRowHeights[size_t(nRow)] = height;
    UpdateScrollBars();
    return TRUE;
}

void CGridCtrl::FitAllColumns()
{
    for (int col = 0; col < m_nCols; ++col)
        FitColumnToContent(col);
}

void CGridCtrl::FitAllRows()
{
    for (int row = 0; row < m_nRows; ++row)
        FitRowToContent(row);
}

void CGridCtrl::FitAllCells()
{
    // All sizes are zeroed first, so each one ends at its own widest or tallest cell, even if
    // smaller than before.
    std::fill(m_arRowHeights.begin(), m_arRowHeights.end(), 0);
    std::fill(m_arColWidths.begin(), m_arColWidths.end(), 0);
    for (int col = 0; col < m_nCols; ++col)
        for (int row = 0; row < m_nRows; ++row) {
            const QSize size = MeasureCell(row, col);
            m_arColWidths[size_t(col)] = std::max(m_arColWidths[size_t(col)], size.width());
            m_arRowHeights[size_t(row)] = std::max(m_arRowHeights[size_t(row)], size.height());
        }
    if (m_bAllowDraw) {
        UpdateScrollBars();
        Invalidate();
    }
}

namespace {

// Spreads the difference over the sizes, the remainder one pixel each over the first ones; no
// size goes below zero.
void Stretch(std::vector<int>& sizes, int difference)
{
    if (sizes.empty())
        return;
    const int count = int(sizes.size());
    // Example: three sizes and a difference of 10 give 3 to each and 1 more to the first; -10
    // takes 3 from each and 1 more from the first. Clamping at zero can leave the total short of
    // the target.
    const int each = difference / count;
    const int rest = difference % count;
    for (int i = 0; i < count; ++i) {
        const int extra = i < std::abs(rest) ? (rest > 0 ? 1 : -1) : 0;
        sizes[size_t(i)] = std::max(0, sizes[size_t(i)] + each + extra);
    }
}

} // namespace

void CGridCtrl::StretchColumnsToClient()
{
    if (m_nCols == 0)
        return;
    // The difference is the client width less the total width, so a grid wider than the client is
    // shrunk to it.
    Stretch(m_arColWidths, GetGridClientRect().width() - GetTotalWidth());
    if (m_bAllowDraw)
        Invalidate();
}

void CGridCtrl::StretchRowsToClient()
{
    if (m_nRows == 0)
        return;
    Stretch(m_arRowHeights, GetGridClientRect().height() - GetTotalHeight());
    if (m_bAllowDraw)
        Invalidate();
}

void CGridCtrl::StretchToClient()
{
    StretchColumnsToClient();
    StretchRowsToClient();
    StretchColumnsToClient();
}
