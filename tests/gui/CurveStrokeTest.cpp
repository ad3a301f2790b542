// Curves stroked a strip at a time must give the very pixels of one stroke of the whole curve,
// for every shape the graph draws: level and nearly level stretches just off a pixel boundary,
// narrow peaks that leave the plot, cliffs, a shifted painter on a picture larger than its clip.

#include "pages/output/CurveStroke.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace {

struct StrokeCase
{
    const char* name;
    QSize picture;
    QRect clip;     // in the painter's coordinates
    QPoint shift;   // the painter's translation
    std::function<double(double x)> curve;
};

const StrokeCase StrokeCases[] = {
    {"nearly level just above a row boundary", {940, 300}, {0, 0, 940, 300}, {0, 0},
     [](double x) { return 159.995 - 1e-5 * x; }},
    {"level", {940, 300}, {0, 0, 940, 300}, {0, 0}, [](double) { return 160.5; }},
    {"narrow peak out of the plot", {940, 300}, {0, 0, 940, 300}, {0, 0},
     [](double x) { return 160 - 400 * std::exp(-std::pow((x - 500) / 6, 2)); }},
    {"cliff of a high-pass", {940, 300}, {0, 0, 940, 300}, {0, 0},
     [](double x) { return x < 200 ? 160 + (200 - x) * 3 : 160.3; }},
    {"waves across every strip", {940, 300}, {0, 0, 940, 300}, {0, 0},
     [](double x) { return 150 + 80 * std::sin(x / 37.0) + 0.01 * x; }},
    {"shifted painter on a larger picture", {960, 330}, {40, 10, 880, 260}, {-40, -10},
     [](double x) { return 140 + 60 * std::sin(x / 90.0); }},
    {"picture wider than the clip", {960, 330}, {40, 10, 880, 260}, {0, 0},
     [](double x) { return 130 + 30 * std::cos(x / 13.0); }},
};

void PrintTo(const StrokeCase& c, std::ostream* os)
{
    *os << c.name;
}

class CurveStrokeTest : public ::testing::TestWithParam<StrokeCase>
{
protected:
    static QImage Draw(const StrokeCase& c, const QPolygonF& line, bool strips)
    {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(QColor(95, 93, 94));
        QPainter dc(&picture);
        dc.setRenderHint(QPainter::Antialiasing, true);
        dc.translate(c.shift);
        dc.setClipRect(c.clip);
        const QPen pen(QColor(250, 200, 20), 2);
        if (strips) {
            CCurveStroke::Polyline(dc, line, pen);
        } else {
            dc.setPen(pen);
            dc.drawPolyline(line);
        }
        return picture;
    }
};

TEST_P(CurveStrokeTest, StripsGiveThePixelsOfOneStroke)
{
    const StrokeCase& c = GetParam();
    QPolygonF line;
    for (int i = 0; i < 241; ++i) {
        const double x = 38 + i * (c.picture.width() - 76.0) / 240;
        line << QPointF(x, c.curve(x));
    }
    const QImage whole = Draw(c, line, false);
    const QImage strips = Draw(c, line, true);
    EXPECT_NE(whole, Draw(c, QPolygonF(), false)) << "the curve shows";
    EXPECT_TRUE(whole == strips) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, CurveStrokeTest, ::testing::ValuesIn(StrokeCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Points that turn back to the left cannot be split by column; they are stroked whole.
TEST(CurveStrokeFallbackTest, PointsRunningBackAreStrokedWhole)
{
    QImage a(200, 100, QImage::Format_RGB32), b(200, 100, QImage::Format_RGB32);
    a.fill(Qt::black);
    b.fill(Qt::black);
    const QPolygonF loop({{10, 10}, {190, 50}, {20, 90}, {150, 20}});
    const QPen pen(Qt::white, 2);
    {
        QPainter dc(&a);
        dc.setRenderHint(QPainter::Antialiasing, true);
        dc.setClipRect(a.rect());
        dc.setPen(pen);
        dc.drawPolyline(loop);
    }
    {
        QPainter dc(&b);
        dc.setRenderHint(QPainter::Antialiasing, true);
        dc.setClipRect(b.rect());
        CCurveStroke::Polyline(dc, loop, pen);
    }
    EXPECT_TRUE(a == b);
}

} // namespace
