#include "controls/MemDC.h"

#include "platform/ui/Wnd.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QColor Paper(Qt::white);
const QColor Ink(Qt::red);

QImage Sheet(QSize size = QSize(60, 40))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Paper);
    return image;
}

// Every pixel inside rect has colour inside, every other one outside.
void ExpectArea(const QImage& image, const QRect& rect, const QColor& inside, const QColor& outside)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor expected = rect.contains(x, y) ? inside : outside;
            ASSERT_EQ(image.pixelColor(x, y), expected) << "at " << x << "," << y;
        }
    }
}

TEST(MemDC, DrawingLandsInTheTargetsCoordinatesOnlyWhenTheSurfaceEnds)
{
    QImage target = Sheet();
    const QRect area(10, 5, 20, 15);
    {
        QPainter dc(&target);
        dc.setBackground(Paper);
        CMemDC mem(dc, &area);
        mem->fillRect(QRect(0, 0, 60, 40), Ink);
        EXPECT_EQ(target.pixelColor(15, 10), Paper) << "nothing reaches the target before the copy";
        EXPECT_EQ(mem.GetRect(), area);
        EXPECT_TRUE(mem.IsMemDC());
    }
    ExpectArea(target, area, Ink, Paper);
}

TEST(MemDC, WithoutARectOnlyTheClippingBoxIsCovered)
{
    QImage target = Sheet();
    const QRect clip(4, 6, 12, 8);
    {
        QPainter dc(&target);
        dc.setClipRect(clip);
        CMemDC mem(dc);
        EXPECT_EQ(mem.GetRect(), clip);
        mem->fillRect(QRect(0, 0, 60, 40), Ink);
    }
    ExpectArea(target, clip, Ink, Paper);
}

TEST(MemDC, WithoutBackgroundCopyTheAreaStartsInTheBackgroundColour)
{
    QImage target = Sheet();
    const QRect area(0, 0, 30, 20);
    {
        QPainter dc(&target);
        dc.setBackground(QColor(Qt::blue));
        CMemDC mem(dc, &area);
        mem->fillRect(QRect(0, 0, 10, 10), Ink);
    }
    EXPECT_EQ(target.pixelColor(5, 5), Ink);
    EXPECT_EQ(target.pixelColor(20, 15), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(40, 30), Paper);
}

TEST(MemDC, BackgroundCopyKeepsWhatTheTargetShowedUnderTransparentDrawing)
{
    QImage target = Sheet();
    {
        QPainter dc(&target);
        dc.fillRect(QRect(0, 0, 30, 40), QColor(Qt::green));
    }
    const QRect area(20, 0, 20, 40);
    {
        QPainter dc(&target);
        CMemDC mem(dc, &area, TRUE);
        mem->fillRect(QRect(35, 10, 2, 2), Ink);
    }
    EXPECT_EQ(target.pixelColor(25, 20), QColor(Qt::green));
    EXPECT_EQ(target.pixelColor(32, 20), Paper);
    EXPECT_EQ(target.pixelColor(36, 11), Ink);
}

TEST(MemDC, TheTargetsTransformHoldsOnTheSurface)
{
    QImage target = Sheet();
    const QRect area(5, 5, 10, 10);
    {
        QPainter dc(&target);
        dc.scale(2, 2);
        dc.setBackground(Paper);
        CMemDC mem(dc, &area);
        mem->fillRect(area, Ink);
    }
    ExpectArea(target, QRect(10, 10, 20, 20), Ink, Paper);
}

TEST(MemDC, PageDevicesAreDrawnDirectly)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&sink);
    QPainter dc(&pdf);
    CMemDC mem(dc);
    EXPECT_FALSE(mem.IsMemDC());
    EXPECT_EQ(&*mem, &dc);
}

// A window whose paint lays a small mark through the surface over its own green background.
class CMarkedWnd : public CWnd
{
protected:
    void OnPaint() override
    {
        QPainter dc(GetSafeHwnd());
        dc.fillRect(GetClientRect(), QColor(Qt::green));
        const QRect area(10, 10, 20, 20);
        CMemDC mem(dc, &area, TRUE);
        mem->fillRect(QRect(15, 15, 5, 5), Ink);
    }
};

TEST(MemDC, OnAWindowTheBackgroundCopyShowsWhatWasPaintedBefore)
{
    CMarkedWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, 0, QRect(0, 0, 40, 40), WS_VISIBLE));
    const QImage shot = wnd.GetSafeHwnd()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(12, 12), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(17, 17), Ink);
    EXPECT_EQ(shot.pixelColor(35, 35), QColor(Qt::green));
}

} // namespace
