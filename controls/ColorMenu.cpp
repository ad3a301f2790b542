/*
 * Sizes and paints the owner-drawn menu items, each a rectangle filled and framed in one of two
 * colour pairs.
 */
#include "controls/ColorMenu.h"

#include "controls/SysColors.h"
#include "platform/ui/ColorRef.h"

#include <QPainter>

namespace {

constexpr COLORREF SelectedFill = RGB(182, 189, 210);
constexpr COLORREF SelectedFrame = RGB(10, 36, 106);

} // namespace

QSize CColorMenu::MeasureItem()
{
    return QSize(ItemWidth, ItemHeight);
}

void CColorMenu::DrawItem(QPainter& dc, const QRect& rect, bool bSelected)
{
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    const QColor fill = ColorFromRef(bSelected ? SelectedFill : SysMenu);
    dc.setBrush(fill);
    // When unselected, the frame has the fill colour, so no border shows. The rectangle is shrunk
    // by one so the one-pixel pen stays inside it.
    dc.setPen(QPen(ColorFromRef(bSelected ? SelectedFrame : SysMenu), 1));
    dc.drawRect(rect.adjusted(0, 0, -1, -1));
    dc.restore();
}
