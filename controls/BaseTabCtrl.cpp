/*
 * Keeps the tab labels as strings and a chosen index, and works out each tab's rectangle afresh
 * from the window font whenever it is needed, so painting, hit testing and the page top agree with
 * the current font. Changes to labels, selection, colour or mode invalidate the window. OnPaint
 * then erases the background and, by draw mode, either paints the plain look or hands the tabs and
 * page border to the virtual drawing operations. Mouse moves set the cursor from the tab under the
 * pointer, and a press chooses that tab.
 */
#include "controls/BaseTabCtrl.h"

#include "controls/SysColors.h"
#include "platform/ui/ColorRef.h"
#include "res/LinkCursor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// The tab row: its top, a tab's least height, the room around a label and the narrowest tab.
constexpr int RowTop = 2;
constexpr int TabHeight = 22;
constexpr int LabelPadding = 16;
constexpr int MinTabWidth = 40;

} // namespace

CBaseTabCtrl::CBaseTabCtrl(int nDrawMode) : m_nDrawMode(nDrawMode)
{
}

void CBaseTabCtrl::SetBkgndColor(COLORREF color)
{
    m_crBack = color;
    Invalidate(TRUE);
}

BOOL CBaseTabCtrl::SetDrawMode(int nMode)
{
    if (nMode < 0 || nMode > 2)
        return FALSE;
    m_nDrawMode = nMode;
    Invalidate(TRUE);
    return TRUE;
}

int CBaseTabCtrl::GetDrawMode() const { return m_nDrawMode; }

int CBaseTabCtrl::InsertItem(int nItem, const std::string& text)
{
    // An index out of range is pulled to the nearest end, and the index actually used is returned:
    // with three tabs, InsertItem(9, ...) appends at 3 and returns 3.
    nItem = std::clamp(nItem, 0, int(m_tabs.size()));
    m_tabs.insert(m_tabs.begin() + nItem, text);
    // The first tab inserted becomes the chosen one. An insert at or before the chosen index moves
    // the selection right so the same tab stays chosen: with tab 1 chosen, an insert at 0 makes it
    // 2.
    if (m_nCurSel < 0)
        m_nCurSel = 0;
    else if (nItem <= m_nCurSel && m_tabs.size() > 1)
        ++m_nCurSel;
    Invalidate(TRUE);
    return nItem;
}

int CBaseTabCtrl::GetItemCount() const { return int(m_tabs.size()); }
int CBaseTabCtrl::GetCurSel() const { return m_nCurSel; }

int CBaseTabCtrl::SetCurSel(int nItem)
{
    // An index out of range changes nothing and returns -1; otherwise the previous selection is
    // returned, -1 if none was chosen.
    if (nItem < 0 || nItem >= GetItemCount())
        return -1;
    const int previous = m_nCurSel;
    m_nCurSel = nItem;
    Invalidate(TRUE);
    return previous;
}

QRect CBaseTabCtrl::GetItemRect(int nItem) const
{
    if (nItem < 0 || nItem >= GetItemCount())
        return QRect();
    const QFontMetrics metrics(GetFont());
    // Tabs sit side by side from x = 2, each its label's width plus 16 and at least 40, so tabs 46
    // and 40 wide put tab 1 at x = 48. The loop ends because the index was checked above.
    int x = RowTop;
    for (int i = 0;; ++i) {
        const int width = std::max(MinTabWidth, metrics.horizontalAdvance(QString::fromStdString(m_tabs[i])) + LabelPadding);
        if (i == nItem)
            return QRect(x, RowTop, width, RowHeight());
        x += width;
    }
}

std::string CBaseTabCtrl::GetItemText(int nItem) const
{
    return nItem >= 0 && nItem < GetItemCount() ? m_tabs[nItem] : std::string();
}

int CBaseTabCtrl::GetPageTop() const
{
    return RowTop + RowHeight() + 2;
}

// Tall enough for the window's font with room above and below the label.
int CBaseTabCtrl::RowHeight() const
{
    // A 14-pixel font gives 20, so the least height of 22 holds; a 20-pixel font gives 26.
    return std::max(TabHeight, QFontMetrics(GetFont()).height() + 6);
}

void CBaseTabCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    GetSafeHwnd()->setCursor(Qt::ArrowCursor);
}

void CBaseTabCtrl::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.setFont(GetFont());
    EraseBackground(dc);
    if (m_nDrawMode == 2)
        PaintOwnerDrawn(dc);
    else
        PaintPlain(dc);
}

// The tab under the pointer decides the cursor: the hand over a tab that can be chosen.
void CBaseTabCtrl::OnMouseMove(UINT nFlags, QPoint point)
{
    const int tab = TabAt(point);
    // The hand needs a tab other than the chosen one and other than HomeTab; over the chosen tab,
    // tab 3 or empty space the arrow shows.
    m_bHand = tab >= 0 && tab != m_nCurSel && tab != HomeTab;
    GetSafeHwnd()->setCursor(m_bHand ? LoadLinkCursor() : QCursor(Qt::ArrowCursor));
    CWnd::OnMouseMove(nFlags, point);
}

void CBaseTabCtrl::OnLButtonDown(UINT nFlags, QPoint point)
{
    if (const int tab = TabAt(point); tab >= 0)
        SetCurSel(tab);
    CWnd::OnLButtonDown(nFlags, point);
}

void CBaseTabCtrl::DrawItem(const TabDrawItem&) {}
void CBaseTabCtrl::DrawMainBorder(const TabDrawItem&) {}
void CBaseTabCtrl::DrawItemBorder(const TabDrawItem&) {}
COLORREF CBaseTabCtrl::GetTabColor(BOOL) { return RGB(255, 0, 0); }
COLORREF CBaseTabCtrl::GetTabTextColor(BOOL) { return SysWindowText; }

COLORREF CBaseTabCtrl::BackgroundColor() const
{
    return m_crBack == COLORREF(-1) ? SysBtnFace : m_crBack;
}

// The window's own background first, then the strips around the tab row in the chosen colour.
void CBaseTabCtrl::EraseBackground(QPainter& dc)
{
    const QRect client = GetClientRect();
    dc.fillRect(client, ColorFromRef(SysBtnFace));
    QRect tabs;
    for (int i = 0; i < GetItemCount(); ++i)
        tabs |= GetItemRect(i);
    const int h = tabs.height();
    // The union of the tab rectangles grows 2 sideways and 3 up and down, with h taken before
    // that. With tabs 86 wide and a 22-pixel row, the strips cover rows 0 to 1 across the width,
    // columns 0 to 1 down to row 23, and x = 88 to the right edge down to row 23. The button face
    // stays behind the tabs and below the row.
    tabs.adjust(-2, -3, 2, 3);
    const QColor back = ColorFromRef(BackgroundColor());
    const int top = client.top();
    dc.fillRect(QRect(QPoint(client.left(), top), QPoint(client.right(), tabs.top() + 3 - 1)), back);
    dc.fillRect(QRect(client.left(), top, 2, h + 2), back);
    dc.fillRect(QRect(QPoint(client.left() + tabs.width() - 2, top), QPoint(client.right(), top + h + 2 - 1)), back);
}

void CBaseTabCtrl::PaintPlain(QPainter& dc)
{
    const QRect client = GetClientRect();
    const QRect page(QPoint(client.left(), GetPageTop() - 2), client.bottomRight());
    dc.setPen(ColorFromRef(SysBtnShadow));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(page.adjusted(0, 0, -1, -1));
    for (int i = 0; i < GetItemCount(); ++i) {
        TabDrawItem item{GetDlgCtrlID(), i, i == m_nCurSel, &dc, GetItemRect(i)};
        // In mode 1 each tab is left wholly to DrawItem, with no outline or label from here.
        if (m_nDrawMode == 1) {
            DrawItem(item);
            continue;
        }
        dc.setPen(ColorFromRef(SysBtnShadow));
        // The outline keeps the tab's full height, so its bottom line falls on the page frame's
        // top line.
        dc.drawRect(item.m_rcItem.adjusted(0, 0, -1, 0));
        dc.setPen(ColorFromRef(SysWindowText));
        dc.drawText(item.m_rcItem, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(m_tabs[i]));
    }
}

// The page border, the other tabs from the last down, and the chosen tab last, on top.
void CBaseTabCtrl::PaintOwnerDrawn(QPainter& dc)
{
    const QRect client = GetClientRect();
    DrawMainBorder({GetDlgCtrlID(), -1, FALSE, &dc, QRect(QPoint(client.left(), GetPageTop() - 2), client.bottomRight())});
    if (GetItemCount() == 0)
        return;
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        if (i == m_nCurSel)
            continue;
        // Unchosen tabs lose 2 pixels at the bottom. The chosen one grows 2 up and 2 down and is
        // drawn last, so it covers the border line under it and its neighbours' edges.
        const TabDrawItem item{GetDlgCtrlID(), i, FALSE, &dc, GetItemRect(i).adjusted(0, 0, 0, -2)};
        DrawItem(item);
        DrawItemBorder(item);
    }
    if (m_nCurSel >= 0) {
        const TabDrawItem item{GetDlgCtrlID(), m_nCurSel, TRUE, &dc, GetItemRect(m_nCurSel).adjusted(0, -2, 0, 2)};
        DrawItem(item);
        DrawItemBorder(item);
    }
}

int CBaseTabCtrl::TabAt(QPoint point) const
{
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (GetItemRect(i).contains(point))
            return i;
    return -1;
}
