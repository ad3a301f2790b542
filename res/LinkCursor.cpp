#include "res/LinkCursor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int CursorSize = 32;

// The outline of the hand: the index finger up to the hot spot, three fingers folded beside it,
// the thumb on the left and the palm below.
QPainterPath HandOutline()
{
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(3, 0, 5, 17), 2.5, 2.5);   // index finger
    hand.addRoundedRect(QRectF(8, 8, 5, 10), 2.5, 2.5);   // middle finger
    hand.addRoundedRect(QRectF(13, 9, 5, 10), 2.5, 2.5);  // ring finger
    hand.addRoundedRect(QRectF(18, 11, 4, 9), 2.0, 2.0);  // little finger
    hand.addRoundedRect(QRectF(3, 15, 19, 13), 4.0, 4.0); // palm
    QPainterPath thumb;
    thumb.moveTo(4, 22);
    thumb.lineTo(0.5, 16.5);
    thumb.quadTo(0, 14, 2.5, 14.5);
    thumb.lineTo(5, 17);
    thumb.closeSubpath();
    return hand.united(thumb);
}

} // namespace

QImage LinkCursorImage()
{
    QImage image(CursorSize, CursorSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter dc(&image);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(QPen(Qt::black, 1.0));
    dc.setBrush(Qt::white);
    dc.drawPath(HandOutline().translated(0.5, 0.5));
    return image;
}

const QCursor& LoadLinkCursor()
{
    // Made once and never destroyed: controls keep using it to the very end of the run.
    static const QCursor* cursor =
        new QCursor(QPixmap::fromImage(LinkCursorImage()), LinkCursorHotSpot.x(), LinkCursorHotSpot.y());
    return *cursor;
}
