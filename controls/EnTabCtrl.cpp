/*
 * Paints the tabs of a tab control in one shared look chosen by the global TabStyleFlags: the fill
 * of each tab (solid or banded), its label, its edges and the frame around the pages. DrawItem
 * records the index it is painting in m_nCurItem before filling, and GetTabColor reads that index
 * to give the home tab its own colour. DrawItemBorder calls GetTabColor as well, so which colour
 * it sees depends on the item DrawItem painted last. Colours are derived by scaling each channel
 * of a base colour with Darker and Lighter.
 */
#include "controls/EnTabCtrl.h"

#include "controls/SysColors.h"
#include "platform/ui/CaptionText.h"
#include "platform/ui/ColorRef.h"
#include "res/UiFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>

// Zero means every style bit is off; SetGlobalStyle is the setter, and all instances read the same
// value at paint time.
DWORD TabStyleFlags = 0;

namespace {

// Colours of the coloured style: the home tab's and the other back tabs'.
constexpr COLORREF HomeTabColour = RGB(227, 228, 238);
constexpr COLORREF BackTabColour = RGB(127, 168, 222);

// Takes out one 8-bit channel: shift 0 gives red, 8 gives green and 16 gives blue, as RGB packs
// them.
int Channel(COLORREF c, int shift) { return int((c >> shift) & 0xFF); }

COLORREF Scaled(COLORREF color, double factor)
{
    // The product is truncated and capped at 255. For example, Darker(RGB(127,168,222), 0.9) gives
    // (114,151,199), and a channel of 200 lightened by 1.5 gives 255, not 300.
    const auto scale = [&](int shift) { return std::min(255, int(Channel(color, shift) * factor)); };
    return RGB(scale(0), scale(8), scale(16));
}

QFont LabelFont()
{
    // The families are tried in order, so the first one installed is used, at the size of
    // ArialCellFont(20).
    QFont font = ArialCellFont(20);
    font.setFamilies(QStringList{QStringLiteral("Microsoft Verdana"), QStringLiteral("Verdana"),
                                 QString::fromLatin1(ArialTwinFamily), QString::fromLatin1(ChineseFamily)});
    return font;
}

void FillSpan(QPainter& dc, int x1, int y1, int x2, int y2, COLORREF color)
{
    // The end coordinates are exclusive, while QRect built from two points is inclusive, hence the
    // -1. FillSpan(dc, 0, t, 4, b, c) fills columns 0 to 3.
    dc.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), ColorFromRef(color));
}

} // namespace

CEnTabCtrl::CEnTabCtrl() : CBaseTabCtrl(0), m_labelFont(LabelFont())
{
}

void CEnTabCtrl::SetGlobalStyle(BOOL bEnable, DWORD dwFlags)
{
    // Passing FALSE clears all flags whatever dwFlags holds, which gives the default look: not
    // flat, solid, no highlight.
    TabStyleFlags = bEnable ? dwFlags : 0;
}

// The tabs are laid out in the label font, so that every label fits its tab.
void CEnTabCtrl::PreSubclassWindow()
{
    CBaseTabCtrl::PreSubclassWindow();
    SetFont(m_labelFont);
}

COLORREF CEnTabCtrl::Darker(COLORREF color, double factor)
{
    // A factor outside 0..1 is clamped, so Darker(c, 1.3) returns c unchanged and a negative
    // factor gives black.
    return Scaled(color, std::clamp(factor, 0.0, 1.0));
}

COLORREF CEnTabCtrl::Lighter(COLORREF color, double factor)
{
    // A factor below 1 counts as 1, so Lighter never darkens.
    return Scaled(color, std::max(factor, 1.0));
}

COLORREF CEnTabCtrl::GetTabColor(BOOL bSelected)
{
    const DWORD flags = TabStyleFlags;
    const bool colour = flags & StyleColour;
    // The checks run in this order. A selected tab with the highlight flag comes first. Next comes
    // an unselected tab that has back-tab borders or is not flat: it takes the darkened face, or
    // in the coloured style the home tab's colour when m_nCurItem is HomeTab and darkened blue
    // otherwise. An unselected flat tab without borders takes the control's background. A selected
    // tab without the highlight takes the plain button face.
    if (bSelected && (flags & StyleSelHighlight))
        return colour ? Lighter(RGB(0, 0, 0), 1.9) : Lighter(SysBtnFace, 1.4);
    if (!bSelected && ((flags & StyleBackTabBorders) || !(flags & StyleFlat))) {
        if (colour)
            return m_nCurItem == HomeTab ? HomeTabColour : Darker(BackTabColour, 0.9);
        return Darker(SysBtnFace, 0.9);
    }
    if (!bSelected)
        return BackgroundColor();
    return SysBtnFace;
}

COLORREF CEnTabCtrl::GetTabTextColor(BOOL bSelected)
{
    return bSelected ? Darker(RGB(255, 0, 0), 0.9) : Darker(RGB(255, 255, 255), 0.9);
}

void CEnTabCtrl::DrawItem(const TabDrawItem& item)
{
    QPainter& dc = *item.m_pDC;
    const BOOL selected = item.m_nItem == GetCurSel();
    // Must be set before FillTab, because GetTabColor reads it to pick the home tab's colour.
    m_nCurItem = item.m_nItem;
    // A selected tab loses one pixel at the bottom, and a back tab is stretched two pixels down
    // under the tab row.
    QRect rect = item.m_rcItem.adjusted(0, 0, 0, selected ? -1 : 2);
    FillTab(dc, rect, selected);
    // The label sits 3 pixels in from each side and 3 from the top, or 4 for the selected tab,
    // which was shortened at the bottom.
    QRect label = rect.adjusted(3, selected ? 4 : 3, -3, 0);
    // Saving and restoring keeps this font and pen from reaching later drawing on the shared
    // painter.
    dc.save();
    dc.setFont(m_labelFont);
    dc.setPen(ColorFromRef(GetTabTextColor(selected)));
    // Labels wider than the inset rectangle are cut on the right with an ellipsis, so they stay on
    // one line.
    const QString text = QFontMetrics(m_labelFont).elidedText(QString::fromStdString(GetItemText(item.m_nItem)),
                                                               Qt::ElideRight, label.width());
    WriteCaption(dc, label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    dc.restore();
}

// Solid, or with the gradient flag a run of 2-pixel bands from the tab colour towards a darker one.
void CEnTabCtrl::FillTab(QPainter& dc, const QRect& rect, BOOL bSelected)
{
    const COLORREF from = GetTabColor(bSelected);
    if (!(TabStyleFlags & StyleGradient)) {
        dc.fillRect(rect, ColorFromRef(from));
        return;
    }
    // A back colour of COLORREF(-1) counts as none, and then the button face is darkened instead.
    const bool ownBack = (TabStyleFlags & StyleColour) && m_crBack != COLORREF(-1);
    const COLORREF to = bSelected ? SysBtnFace : Darker(ownBack ? m_crBack : SysBtnFace, 0.7);
    // The floor of 1 keeps the divisor nonzero. With height 10, the band at y=4 lies 4/10 of the
    // way from "from" to "to" in each channel, truncated by integer division.
    const int height = std::max(1, rect.height());
    for (int y = 0; y < rect.height(); y += 2) {
        const auto mix = [&](int shift) {
            return Channel(from, shift) + y * (Channel(to, shift) - Channel(from, shift)) / height;
        };
        dc.fillRect(QRect(rect.left(), rect.top() + y, rect.width(), 2), QColor(mix(0), mix(8), mix(16)));
    }
}

void CEnTabCtrl::DrawItemBorder(const TabDrawItem& item)
{
    QPainter& dc = *item.m_pDC;
    const COLORREF colour = GetTabColor(item.m_bSelected);
    const COLORREF light = Lighter(colour, 1.5), shadow = Darker(colour, 0.75);
    // Edges in exclusive coordinates, as the tab row is laid out.
    const int l = item.m_rcItem.left(), t = item.m_rcItem.top(), r = item.m_rcItem.right() + 1;
    int b = item.m_rcItem.bottom() + 1;
    // A back tab without the border flag gets only a 6-pixel shadow strip left of its edge and a
    // 1-pixel one at its right edge.
    if (!item.m_bSelected && !(TabStyleFlags & StyleBackTabBorders)) {
        FillSpan(dc, l - 6, t, l, b, shadow);
        FillSpan(dc, r - 1, t, r, b, shadow);
        return;
    }
    // Bordered tabs follow the fill: 1 pixel shorter when selected, 1 longer when not.
    b += item.m_bSelected ? -1 : 1;
    // The edge pattern depends on the tab's index. HomeTab has none. Tabs 0 and 4 get shadow on
    // the left, the top and the right. Tab 9 gets light on the left and the top only. Every other
    // tab gets light on the left and top and a 4-pixel shadow on the right.
    switch (item.m_nItem) {
    case HomeTab:
        return;
    case 0:
    case 4:
        FillSpan(dc, l, t, l + 4, b, shadow);
        FillSpan(dc, l, t, r, t + 1, shadow);
        FillSpan(dc, r - 3, t, r, b, shadow);
        return;
    case 9:
        FillSpan(dc, l, t, l + 3, b, light);
        FillSpan(dc, l, t, r, t + 1, light);
        return;
    default:
        FillSpan(dc, l, t, l + 4, b, light);
        FillSpan(dc, l, t, r, t + 1, light);
        FillSpan(dc, r - 4, t, r, b, shadow);
    }
}

// A 3-D frame: light top and left, dark bottom and right.
void CEnTabCtrl::DrawMainBorder(const TabDrawItem& item)
{
    QPainter& dc = *item.m_pDC;
    // The frame always uses the unselected tab colour, so it matches the back tabs rather than the
    // active one.
    const COLORREF colour = GetTabColor(FALSE);
    const QRect& r = item.m_rcItem;
    const QColor light = ColorFromRef(Lighter(colour, 1.5)), dark = ColorFromRef(Darker(colour, 0.75));
    dc.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), light);
    dc.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), light);
    // QRect's bottom() and right() are inclusive, so the dark lines fall on the last row and last
    // column of the rectangle.
    dc.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 1, 1), dark);
    dc.fillRect(QRect(r.right(), r.top(), 1, r.height()), dark);
}
