/*
 * Keeps a drop-down's items in a vector and paints them itself, with a vertical scroll bar shown
 * only when the rows overflow. Items are plain strings or coloured items, and a coloured item may
 * open a group as its heading. The current selection follows the pointer and the arrow keys, while
 * a separate stored selection remembers the last choice; InsertString restores it when the list
 * reaches two items. Clicks and key moves are reported to the owning CDropWnd, and losing the
 * focus hides it.
 */
#include "controls/DropListBox.h"

#include "controls/DropWnd.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/VirtualKeys.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const COLORREF White = RGB(255, 255, 255);
// The text keeps clear of the item's edges.
constexpr int TextLeft = 4;
constexpr int TextRightInset = 5;
// The heading's rule starts and ends this far from the caption and the list's edge.
constexpr int RuleGap = 2;
// A notch of 120 wheel units scrolls three rows.
constexpr int WheelNotch = 120;
constexpr int WheelLines = 3;

} // namespace

CDropListBox::CDropListBox(CDropWnd* pOwner)
    : m_pOwner(pOwner), m_crBack(RGB(27, 34, 50)), m_crSelection(RGB(13, 133, 138))
{
}

QWidget* CDropListBox::CreateWidget(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    // The list is handed the focus by its button, not by the opening of its window.
    widget->setFocusPolicy(Qt::ClickFocus);
    m_pScroll = new QScrollBar(Qt::Vertical, widget);
    m_pScroll->hide();
    QObject::connect(m_pScroll, &QScrollBar::valueChanged, widget, [widget] { widget->update(); });
    return widget;
}

// ---- items ---------------------------------------------------------------------------------------

int CDropListBox::AddString(const std::string& text)
{
    return InsertString(GetCount(), text);
}

int CDropListBox::AddColoredItem(const std::string& text, int nGroup, COLORREF crText, COLORREF crSelText)
{
    // Groups are numbered from 1 in order. With two groups, group 3 opens a new group with this
    // item as its heading, group 1 or 2 appends a plain item at the end, and group 4 or higher is
    // refused with -1.
    if (nGroup > m_nGroups + 1)
        return -1;
    const bool heading = nGroup == m_nGroups + 1;
    if (heading)
        ++m_nGroups;
    // Appended without Inserted, so neither the selection shift nor the first-item group count
    // applies.
    m_items.push_back({text, heading, crText, crSelText});
    UpdateScrollBar();
    return GetCount() - 1;
}

int CDropListBox::InsertString(int nIndex, const std::string& text)
{
    // An out-of-range index is clamped, so inserting at 50 into three items puts the new item at
    // 3.
    nIndex = std::clamp(nIndex, 0, GetCount());
    m_items.insert(m_items.begin() + nIndex, Item{text, false, White, White});
    Inserted(nIndex);
    return nIndex;
}

// The first item opens the first group; the second puts the stored selection on the list.
void CDropListBox::Inserted(int nIndex)
{
    // Keeps the selection on the same item: with item 2 selected, inserting at 1 moves the
    // selection to 3.
    if (m_nCurSel >= nIndex)
        ++m_nCurSel;
    if (GetCount() == 1)
        ++m_nGroups;
    else if (GetCount() == 2)
        SetCurSel(m_nStored);
    UpdateScrollBar();
}

// A heading goes with the items of its group.
int CDropListBox::DeleteItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return -1;
    int last = nIndex + 1;
    // Deleting a heading deletes everything up to the next heading: removing item 0 from [H1, a,
    // b, H2, c] leaves [H2, c] and returns 2.
    if (m_items[std::size_t(nIndex)].m_bHeading) {
        --m_nGroups;
        while (last < GetCount() && !m_items[std::size_t(last)].m_bHeading)
            ++last;
    }
    m_items.erase(m_items.begin() + nIndex, m_items.begin() + last);
    // A selection past the new end moves to the last item, or to -1 when the list is now empty.
    if (m_nCurSel >= GetCount())
        m_nCurSel = GetCount() - 1;
    UpdateScrollBar();
    return GetCount();
}

void CDropListBox::ResetContent()
{
    m_items.clear();
    m_nGroups = 0;
    m_nStored = 0;
    m_nCurSel = -1;
    UpdateScrollBar();
}

int CDropListBox::GetCount() const
{
    return int(m_items.size());
}

std::string CDropListBox::GetText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_items[std::size_t(nIndex)].m_text : std::string();
}

BOOL CDropListBox::IsHeading(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() && m_items[std::size_t(nIndex)].m_bHeading;
}

// ---- selection -----------------------------------------------------------------------------------

int CDropListBox::GetCurSel() const
{
    return m_nCurSel;
}

void CDropListBox::SetCurSel(int nIndex)
{
    // Any index outside the items, -1 included, clears the selection; a valid one is scrolled into
    // view.
    m_nCurSel = nIndex >= 0 && nIndex < GetCount() ? nIndex : -1;
    ScrollToSee(m_nCurSel);
    Invalidate(FALSE);
}

void CDropListBox::SetStoredSelection(int nIndex)
{
    m_nStored = nIndex;
}

int CDropListBox::GetStoredSelection() const
{
    return m_nStored;
}

int CDropListBox::TopIndex() const
{
    // With the scroll bar hidden every item fits, so rows start at item 0.
    return m_pScroll && m_pScroll->isVisible() ? m_pScroll->value() : 0;
}

int CDropListBox::ItemFromPoint(QPoint point) const
{
    if (point.y() < 0 || m_nItemHeight <= 0)
        return -1;
    // Rows are counted from the top visible item: row height 16, top item 2 and y 40 give item 4.
    const int index = TopIndex() + point.y() / m_nItemHeight;
    return index < GetCount() ? index : -1;
}

// ---- looks ---------------------------------------------------------------------------------------

// The first font given stays; the headings use it in bold.
void CDropListBox::SetFonts(const QFont* pFont, BOOL)
{
    // A later font is ignored, as is the redraw flag. The row height comes from the font and is at
    // least 1.
    if (m_pFont || !pFont)
        return;
    m_pFont = pFont;
    m_headingFont = *pFont;
    m_headingFont.setWeight(QFont::Bold);
    m_nItemHeight = std::max(1, ArialCellHeight(*pFont));
    UpdateScrollBar();
    Invalidate(FALSE);
}

int CDropListBox::GetItemHeight() const
{
    return m_nItemHeight;
}

void CDropListBox::SetBackColor(COLORREF crBack)
{
    m_crBack = crBack;
    Invalidate(FALSE);
}

void CDropListBox::SetSelectionColor(COLORREF crSelection)
{
    m_crSelection = crSelection;
    Invalidate(FALSE);
}

// ---- scrolling -----------------------------------------------------------------------------------

void CDropListBox::UpdateScrollBar()
{
    QWidget* widget = GetSafeHwnd();
    if (!widget || !m_pScroll)
        return;
    // With a 100-pixel list, 16-pixel rows and 20 items, 6 rows fit, the range is 0 to 14 and the
    // bar is shown.
    const int visible = std::max(1, widget->height() / m_nItemHeight);
    const bool needed = GetCount() > visible && widget->height() > 0;
    const int width = m_pScroll->sizeHint().width();
    m_pScroll->setGeometry(widget->width() - width, 0, width, widget->height());
    m_pScroll->setRange(0, std::max(0, GetCount() - visible));
    m_pScroll->setPageStep(visible);
    m_pScroll->setVisible(needed);
    widget->update();
}

void CDropListBox::ScrollToSee(int nIndex)
{
    QWidget* widget = GetSafeHwnd();
    if (!widget || !m_pScroll || nIndex < 0)
        return;
    const int visible = std::max(1, widget->height() / m_nItemHeight);
    // Scrolls only as far as needed: with 6 rows visible from item 0, showing item 9 moves the top
    // to 4.
    if (nIndex < m_pScroll->value())
        m_pScroll->setValue(nIndex);
    else if (nIndex >= m_pScroll->value() + visible)
        m_pScroll->setValue(nIndex - visible + 1);
}

// ---- messages ------------------------------------------------------------------------------------

void CDropListBox::OnSize(UINT, int, int)
{
    UpdateScrollBar();
}

void CDropListBox::OnMouseMove(UINT, QPoint point)
{
    const int index = ItemFromPoint(point);
    // Hovering moves the current selection without telling the owner; only a click or a key does.
    if (index >= 0 && index != m_nCurSel) {
        m_nCurSel = index;
        Invalidate(FALSE);
    }
}

void CDropListBox::OnLButtonUp(UINT, QPoint point)
{
    const int index = ItemFromPoint(point);
    if (index < 0)
        return;
    m_nCurSel = index;
    Invalidate(FALSE);
    // The owner gets the click in screen coordinates, while a key move passes null instead.
    const QPoint at = ClientToScreen(point);
    if (m_pOwner)
        m_pOwner->OnListSelChange(&at);
}

void CDropListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    int index = m_nCurSel;
    // Up stops at item 0 and Down at the last item, and a key that leaves the selection where it
    // is tells no one. With no selection in a non-empty list, either key goes to item 0.
    if (nChar == VK_UP)
        index = std::max(0, m_nCurSel - 1);
    else if (nChar == VK_DOWN)
        index = std::min(GetCount() - 1, m_nCurSel + 1);
    else {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (index == m_nCurSel)
        return;
    SetCurSel(index);
    if (m_pOwner)
        m_pOwner->OnListSelChange(nullptr);
}

BOOL CDropListBox::OnMouseWheel(UINT, short zDelta, QPoint)
{
    if (m_pScroll && m_pScroll->isVisible())
        m_pScroll->setValue(m_pScroll->value() - zDelta / WheelNotch * WheelLines);
    return TRUE;
}

void CDropListBox::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // Whatever takes the focus away also hides the drop window.
    if (m_pOwner)
        m_pOwner->Hide();
}

// ---- painting ------------------------------------------------------------------------------------

void CDropListBox::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter dc(widget);
    dc.fillRect(widget->rect(), ColorFromRef(m_crBack));
    // One extra row covers a partly shown last item, so 100 pixels of 16-pixel rows draw 7.
    const int visible = widget->height() / m_nItemHeight + 1;
    for (int i = TopIndex(); i < std::min(GetCount(), TopIndex() + visible); ++i)
        DrawItem(dc, i);
}

void CDropListBox::DrawItem(QPainter& dc, int nIndex) const
{
    const Item& item = m_items[std::size_t(nIndex)];
    const int width = GetClientRect().width() - (m_pScroll->isVisible() ? m_pScroll->width() : 0);
    const QRect rect(0, (nIndex - TopIndex()) * m_nItemHeight, width, m_nItemHeight);
    // A heading is never drawn highlighted, even when the pointer selects it.
    const bool highlighted = nIndex == m_nCurSel && !item.m_bHeading;
    dc.fillRect(rect, ColorFromRef(highlighted ? m_crSelection : m_crBack));
    dc.setPen(ColorFromRef(highlighted ? item.m_crSelText : item.m_crText));
    QRect text = rect;
    text.setLeft(TextLeft);
    text.setRight(rect.right() - TextRightInset);
    const QFont font = m_pFont ? *m_pFont : GetFont();
    if (!item.m_bHeading) {
        dc.setFont(font);
        const QString elided = dc.fontMetrics().elidedText(QString::fromStdString(item.m_text), Qt::ElideRight, text.width());
        dc.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, elided);
        return;
    }
    // A heading's caption is left-aligned, in the bold heading font once a font is set. Its rule,
    // in the item's text colour, runs at the caption's mid-height from 2 pixels after the caption
    // to 2 pixels before the row's end.
    dc.setFont(m_pFont ? m_headingFont : font);
    const QRect caption = dc.fontMetrics().boundingRect(QString::fromStdString(item.m_text));
    const QRect placed(text.left(), text.top(), caption.width(), std::min(caption.height(), rect.height()));
    dc.drawText(placed, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(item.m_text));
    const int y = placed.top() + placed.height() / 2;
    dc.setPen(QPen(ColorFromRef(item.m_crText), 1));
    dc.drawLine(placed.right() + RuleGap, y, width - RuleGap, y);
}
