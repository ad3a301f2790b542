/*
 * Tests for CMemDC, which gathers drawing on a second surface and passes it to the target painter
 * only when the CMemDC is destroyed, held to a given rect or else to the painter's clip box. Image
 * targets come from Sheet and are checked pixel by pixel with ExpectArea. The cases cover a
 * surface that starts in the background colour against one that starts as a copy of the target,
 * the target's transform, page devices drawn directly, and windows on the screen, where no second
 * buffer is made yet the drawing still stays inside the area.
 */
#include "controls/MemDC.h"

#include "platform/ui/Wnd.h"

#include <QBackingStore>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Every fresh sheet is Paper, and the tests draw only Ink through the surface, so any Ink pixel
// came through CMemDC.
const QColor Paper(Qt::white);
const QColor Ink(Qt::red);

// The default 60 by 40 matches the fills of QRect(0, 0, 60, 40), so a fill over the whole sheet is
// cut only by the surface's area.
QImage Sheet(QSize size = QSize(60, 40))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Paper);
    return image;
}

// Every pixel inside rect has colour inside, every other one outside.
void ExpectArea(const QImage& image, const QRect& rect, const QColor& inside, const QColor& outside)
{
    // ASSERT_EQ leaves the function at the first wrong pixel, so one failure gives one message
    // instead of up to 2400 (60 times 40).
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor expected = rect.contains(x, y) ? inside : outside;
            ASSERT_EQ(image.pixelColor(x, y), expected) << "at " << x << "," << y;
        }
    }
}

// The inner block ends mem and then dc before ExpectArea runs; while mem lives, pixel (15,10)
// inside the area still reads Paper, and afterwards only columns 10 to 29 and rows 5 to 19 are Ink
// even though the fill covered the whole sheet.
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

// Here no rect is given, so the area comes from dc's clip rect (4,6,12,8).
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

// The 10 by 10 fill makes (5,5) Ink, (20,15) lies in the 30 by 20 area outside the fill and shows
// the painter's blue background, and (40,30) lies outside the area and stays Paper.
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

// The first block paints columns 0 to 29 green and the area covers columns 20 to 39; with TRUE the
// surface starts as a copy, so (25,20) stays green, (32,20) stays Paper, and only (36,11) inside
// the 2 by 2 fill at (35,10) turns Ink.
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

// The area and the fill are given in logical units; at scale 2 the rect (5,5,10,10) lands on
// device pixels (10,10) to (29,29).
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

// On a PDF painter no surface is made: operator-> leads to dc itself, which &*mem checks by
// address.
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
    // The green fill comes first, so the background copy at (10,10,20,20) starts green and only
    // the 5 by 5 mark at (15,15) differs.
    void OnPaint() override
    {
        QPainter dc(GetSafeHwnd());
        dc.fillRect(GetClientRect(), QColor(Qt::green));
        const QRect area(10, 10, 20, 20);
        CMemDC mem(dc, &area, TRUE);
        mem->fillRect(QRect(15, 15, 5, 5), Ink);
    }
};

// grab renders the window through OnPaint; (12,12) is inside the area but outside the mark, and
// (35,35) is outside the area.
TEST(MemDC, OnAWindowTheBackgroundCopyShowsWhatWasPaintedBefore)
{
    CMarkedWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, 0, QRect(0, 0, 40, 40), WS_VISIBLE));
    const QImage shot = wnd.GetSafeHwnd()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(12, 12), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(17, 17), Ink);
    EXPECT_EQ(shot.pixelColor(35, 35), QColor(Qt::green));
}

// A window on the screen that paints green with a blue background colour and a blue pen, then
// draws through the surface a red fill far wider than the surface's area.
class CSpillingWnd : public CWnd
{
public:
    static constexpr QRect Area{10, 10, 20, 20};
    // Set by the test before Create and passed to CMemDC as its background-copy flag.
    BOOL m_bCopyBackground = FALSE;
    // Records IsMemDC from inside the paint.
    BOOL m_bBuffered = TRUE;
    // The pen colour of dc read after the surface has ended.
    QColor m_penAfter;

protected:
    void OnPaint() override
    {
        QPainter dc(GetSafeHwnd());
        dc.fillRect(GetClientRect(), QColor(Qt::green));
        dc.setBackground(QColor(Qt::blue));
        dc.setPen(QColor(Qt::blue));
        {
            // The inner block ends the surface before the pen is read, so m_penAfter shows dc
            // after CMemDC has finished with it.
            CMemDC mem(dc, &Area, m_bCopyBackground);
            m_bBuffered = mem.IsMemDC();
            mem->setPen(Ink);
            // The fill runs from x 15 to x 54, far past the area's right edge at x 29, and rows 15
            // to 17 only.
            mem->fillRect(QRect(15, 15, 40, 3), Ink);
        }
        m_penAfter = dc.pen().color();
    }
};

// What the window shows on the screen: the image the window system paints it into.
QColor OnScreen(CWnd& wnd, QPoint at)
{
    QWidget* widget = wnd.GetSafeHwnd();
    // The backing store covers the whole top-level window, so the point is mapped from the widget
    // into that window before the pixel is read.
    const QImage* screen = static_cast<const QImage*>(widget->backingStore()->paintDevice());
    return screen->pixelColor(widget->mapTo(widget->window(), at));
}

class MemDCOnScreen : public ::testing::TestWithParam<BOOL>
{
};

// No second buffer under the window system's own: the drawing goes straight to the window, yet
// stays inside the area, starts on the background colour unless the background is kept, and
// leaves the window's painter as it found it.
TEST_P(MemDCOnScreen, DrawsStraightOnTheWindowHeldToTheArea)
{
    CSpillingWnd wnd;
    wnd.m_bCopyBackground = GetParam();
    ASSERT_TRUE(wnd.Create(nullptr, 0, QRect(0, 0, 60, 40), WS_VISIBLE));
    QWidget* widget = wnd.GetSafeHwnd();
    // Waits in 5 ms slices until the window is exposed; repaint then runs OnPaint at once, so the
    // checks below see the finished paint.
    while (!widget->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    widget->repaint();
    EXPECT_FALSE(wnd.m_bBuffered);
    EXPECT_EQ(OnScreen(wnd, QPoint(16, 16)), Ink);
    EXPECT_EQ(OnScreen(wnd, QPoint(40, 16)), QColor(Qt::green)) << "nothing outside the area";
    // (12,12) is inside the area but above the red rows: green when the background is kept, the
    // painter's blue background otherwise.
    EXPECT_EQ(OnScreen(wnd, QPoint(12, 12)), GetParam() ? QColor(Qt::green) : QColor(Qt::blue));
    EXPECT_EQ(OnScreen(wnd, QPoint(5, 5)), QColor(Qt::green));
    // The pen set to Ink on the surface must not stay on dc.
    EXPECT_EQ(wnd.m_penAfter, QColor(Qt::blue));
}

// Runs the test once with FALSE, named Filled, and once with TRUE, named Kept.
INSTANTIATE_TEST_SUITE_P(Background, MemDCOnScreen, ::testing::Values(FALSE, TRUE),
                         [](const ::testing::TestParamInfo<BOOL>& info) { return info.param ? "Kept" : "Filled"; });

} // namespace
