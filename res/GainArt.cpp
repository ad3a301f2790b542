/*
 * Puts the gain strip's three mute-toggle pictures into the skin store. DefineAll gives each
 * picture id a 24 by 20 size and a lambda that calls DrawSpeaker with its own ink and muted flag.
 * DrawSpeaker paints the skin panel first, then a filled speaker body, then either a cross or two
 * sound arcs.
 */
#include "res/GainArt.h"

#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// The toggle's pictures: sounding, sounding under the pointer, muted.
constexpr UINT IDB_MUTE_ON = 1007, IDB_MUTE_ON_HOT = 1006, IDB_MUTE_OFF = 1008;
const QSize ToggleSize(24, 20);
const QColor MutedInk(0xE0, 0x4A, 0x4A);

} // namespace

void CGainArt::DefineAll(CSkinStore& store)
{
    // The lambda copies ink and muted into each stored drawer, so every picture keeps its own
    // values after DefineAll returns.
    const auto define = [&store](UINT id, QColor ink, bool muted) {
        store.Define(id, {ToggleSize, false, [ink, muted](QPainter& dc, const QRect& r, bool) {
                              DrawSpeaker(dc, r, ink, muted);
                          }});
    };
    define(IDB_MUTE_ON, SkinPalette::Text, false);
    define(IDB_MUTE_ON_HOT, SkinPalette::Accent, false);
    define(IDB_MUTE_OFF, MutedInk, true);
}

void CGainArt::DrawSpeaker(QPainter& dc, const QRect& rect, const QColor& ink, bool muted)
{
    CSkinArt::DrawPanel(dc, rect, SkinPalette::Face, SkinPalette::Edge);
    dc.setRenderHint(QPainter::Antialiasing, true);
    // The x coordinates below are fixed numbers and are not shifted by rect.left().
    const double cy = rect.center().y() + 0.5;
    QPolygonF body;
    body << QPointF(4, cy - 3) << QPointF(8, cy - 3) << QPointF(12, cy - 7) << QPointF(12, cy + 7)
         << QPointF(8, cy + 3) << QPointF(4, cy + 3);
    dc.setPen(Qt::NoPen);
    dc.setBrush(ink);
    dc.drawPolygon(body);
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    if (muted) {
        dc.drawLine(QPointF(15, cy - 4), QPointF(21, cy + 4));
        dc.drawLine(QPointF(21, cy - 4), QPointF(15, cy + 4));
        return;
    }
    // Angles are in sixteenths of a degree: each arc starts at -60 and spans 120, so it opens
    // rightward. The arcs are centred at x 13 and 15, with radii 3 and 5.
    dc.drawArc(QRectF(10, cy - 4, 6, 8), -60 * 16, 120 * 16);
    dc.drawArc(QRectF(10, cy - 7, 10, 14), -60 * 16, 120 * 16);
}
