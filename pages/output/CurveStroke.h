#pragma once
// Strokes a response curve across a wide plot picture in narrow vertical strips. The raster
// engine keeps each pixel row's coverage cells in a list it searches from the left, so a long,
// nearly level curve costs it time that grows with the square of its width; a strip at a time,
// with only the points that reach the strip, keeps those rows short. Each pixel is covered by
// the same outline edges either way, so the strips give the very pixels of one stroke.

class QPainter;
class QPen;
class QPolygonF;

class CCurveStroke
{
public:
    // Strokes the polyline with the pen through the painter, in strips where the painter draws
    // on a 32-bit picture through a whole-pixel shift and a single clip rectangle, and the
    // points run left to right and not all on one row; otherwise in one stroke.
    static void Polyline(QPainter& dc, const QPolygonF& line, const QPen& pen);
};
