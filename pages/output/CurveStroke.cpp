#include "pages/output/CurveStroke.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

// Wide enough that a strip's own painter costs little beside its cells.
constexpr int StripWidth = 64;

// The points must run left to right and be finite for a strip to find the ones that reach it.
bool RunsLeftToRight(const QPolygonF& line)
{
    for (int i = 0; i < line.size(); ++i) {
        if (!std::isfinite(line[i].x()) || !std::isfinite(line[i].y()))
            return false;
        if (i > 0 && line[i].x() < line[i - 1].x())
            return false;
    }
    return true;
}

// A level line's outline runs along the pixel rows and costs the raster engine next to nothing;
// strips would only add their painters.
bool IsLevel(const QPolygonF& line)
{
    return std::all_of(line.begin(), line.end(), [&line](const QPointF& p) { return p.y() == line.front().y(); });
}

// The painter's whole-pixel shift from its coordinates to the picture's, if that is all it does.
bool WholePixelShift(const QPainter& dc, QPoint& shift)
{
    const QTransform t = dc.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    shift = QPoint(int(t.dx()), int(t.dy()));
    return true;
}

} // namespace

void CCurveStroke::Polyline(QPainter& dc, const QPolygonF& line, const QPen& pen)
{
    QPoint shift;
    QImage* picture = dc.device() && dc.device()->devType() == QInternal::Image ? static_cast<QImage*>(dc.device()) : nullptr;
    const QRegion clip = dc.hasClipping() ? dc.clipRegion() : QRegion();
    if (!picture || picture->depth() != 32 || clip.rectCount() != 1 || !WholePixelShift(dc, shift) ||
        line.size() < 2 || !RunsLeftToRight(line) || IsLevel(line)) {
        dc.setPen(pen);
        dc.drawPolyline(line);
        return;
    }
    const QRect rows = clip.boundingRect().translated(shift).intersected(picture->rect());
    // A stroke reaches at most its width and a little beyond its points: a point this far
    // outside a strip only shapes pixels outside it.
    const double margin = std::max(1.0, pen.widthF()) + 2;
    uchar* bits = picture->bits();
    int first = 0;
    for (int left = rows.left(); left <= rows.right(); left += StripWidth) {
        const int right = std::min(left + StripWidth, rows.right() + 1);
        while (first + 1 < line.size() && line[first + 1].x() + shift.x() < left - margin)
            ++first;
        int last = first;
        while (last + 1 < line.size() && line[last].x() + shift.x() <= right + margin)
            ++last;
        QImage strip(bits + qsizetype(rows.top()) * picture->bytesPerLine() + qsizetype(left) * 4, right - left,
                     rows.height(), picture->bytesPerLine(), picture->format());
        QPainter stripDc(&strip);
        stripDc.setRenderHints(dc.renderHints());
        stripDc.setCompositionMode(dc.compositionMode());
        stripDc.setOpacity(dc.opacity());
        stripDc.translate(shift.x() - left, shift.y() - rows.top());
        stripDc.setPen(pen);
        stripDc.drawPolyline(line.constData() + first, last - first + 1);
    }
}
