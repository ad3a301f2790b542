/*
 * Draws captions and, while a test's watcher is set, reports each caption and each mark to it as a
 * CaptionPlacement in surface pixels. The text is drawn whether or not a watcher is set.
 */
#include "platform/ui/CaptionText.h"

#include <QPaintDevice>
#include <QPainter>

#include <utility>

namespace {

// A function-local static, so the watcher exists before its first use.
CaptionWatcher& Watcher()
{
    static CaptionWatcher watcher;
    return watcher;
}

// Rooms are told in the surface's own pixels: painters that move their origin (a background
// drawn in its window's coordinates) still report where the text lands.
CaptionPlacement PlacementOn(const QPainter& dc, const QRectF& room)
{
    const QPaintDevice* surface = dc.device();
    CaptionPlacement placement;
    placement.m_pSurface = surface;
    placement.m_surface = surface ? QRect(0, 0, surface->width(), surface->height()) : QRect();
    // The bounding box of the mapped room: under a translation by (10,5), a room at (0,0) is
    // reported at (10,5).
    placement.m_room = dc.transform().mapRect(room);
    return placement;
}

} // namespace

CaptionWatcher SetCaptionWatcher(CaptionWatcher watcher)
{
    return std::exchange(Watcher(), std::move(watcher));
}

bool IsCaptionWatched()
{
    return bool(Watcher());
}

void WriteCaption(QPainter& dc, const QRect& room, int flags, const QString& text)
{
    dc.drawText(room, flags, text);
    if (!Watcher())
        return;
    CaptionPlacement placement = PlacementOn(dc, room);
    placement.m_nFlags = flags;
    placement.m_font = dc.font();
    placement.m_text = text;
    Watcher()(placement);
}

void KeepCaptionsClear(QPainter& dc, const QRectF& mark)
{
    if (!Watcher())
        return;
    // Grown by the gap on every side, so a mark 10 pixels wide is reported as 14.
    CaptionPlacement placement = PlacementOn(dc, mark.adjusted(-CaptionMarkGap, -CaptionMarkGap, CaptionMarkGap, CaptionMarkGap));
    placement.m_bMark = true;
    Watcher()(placement);
}
