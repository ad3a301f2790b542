/*
 * Creates the gradient progress bar and the lamp row as child windows of the harness's top window
 * and checks their colours pixel by pixel on grabbed images. After each change the event loop is
 * pumped before the grab, since the picture only changes once the repaint has been handled. The
 * percentage text's format is checked without any window.
 */
#include "ControlHarness.h"

#include "controls/GradientProgressCtrl.h"
#include "controls/SLamp.h"

#include <thread>

namespace {

constexpr UINT BarId = 2200;
const QColor Back(128, 128, 128);

class Progress : public ControlTest
{
protected:
    void Make(QRect rect, DWORD style = 0)
    {
        ASSERT_TRUE(m_bar.Create(&m_top, BarId, rect, WS_CHILD | WS_VISIBLE | style));
        // The background is the same grey as Back, so any pixel the fill leaves alone compares
        // equal to it.
        m_bar.SetBkColor(RGB(128, 128, 128));
    }
    // Shows the position once its posted repaint has been handled.
    QImage ShotAt(int pos)
    {
        m_bar.SetPos(pos);
        Pump(50);
        return Shot(m_bar);
    }
    CGradientProgressCtrl m_bar;
};

} // namespace

TEST_F(Progress, RedToBlueBandsUpToThePosition)
{
    Make(QRect(10, 10, 255, 16));
    struct Case { int pos; int x; QColor colour; };
    // The default run goes from red to blue one step per pixel. At position 50 on a 255-pixel bar,
    // x 10 reads (245, 0, 10) and x 126 reads (129, 0, 126), while x 200 lies past the filled half
    // and shows the background.
    const Case cases[] = {
        {0, 0, Back}, {0, 254, Back},
        {50, 0, QColor(255, 0, 0)}, {50, 10, QColor(245, 0, 10)}, {50, 126, QColor(129, 0, 126)}, {50, 200, Back},
        {100, 254, QColor(1, 0, 254)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShotAt(c.pos).pixelColor(c.x, 8), c.colour) << "position " << c.pos << " at x " << c.x;
}

TEST_F(Progress, PositionsAboveTheRangeAreClampedAndOutsideItTheBarIsEmpty)
{
    Make(QRect(10, 10, 110, 16));
    m_bar.SetRange(0, 110);
    m_bar.SetPos(150);
    EXPECT_EQ(m_bar.GetPos(), 110);
    // A negative position leaves the bar empty, so even its first pixel keeps the background.
    m_bar.SetPos(-20);
    Pump(50);
    EXPECT_EQ(Shot(m_bar).pixelColor(5, 8), Back);
    m_bar.SetRange(0, 0);
    EXPECT_EQ(ShotAt(0).pixelColor(5, 8), Back) << "an empty range paints nothing but the background";
    m_bar.StepIt();
    Pump(50);
    EXPECT_EQ(Shot(m_bar).pixelColor(5, 8), Back) << "stepping past the top is safe";
}

TEST_F(Progress, OneColourRunsItsOwnChannelsUp)
{
    Make(QRect(10, 10, 256, 16));
    m_bar.SetStartColor(RGB(0, 128, 0));
    m_bar.SetEndColor(RGB(0, 128, 0));
    const QImage full = ShotAt(100);
    EXPECT_EQ(full.pixelColor(0, 8), QColor(0, 128, 0));
    EXPECT_EQ(full.pixelColor(255, 8), QColor(0, 255, 0)) << "128 bands from 128 to 255";
}

TEST_F(Progress, VerticalBarFillsFromTheTop)
{
    Make(QRect(10, 10, 16, 200), PBS_VERTICAL);
    const QImage half = ShotAt(50);
    EXPECT_GT(half.pixelColor(8, 1).red(), 240) << "the run starts red at the top";
    EXPECT_LT(half.pixelColor(8, 1).blue(), 15);
    EXPECT_NE(half.pixelColor(8, 95), Back);
    EXPECT_EQ(half.pixelColor(8, 190), Back);
}

TEST_F(Progress, PercentageTextIsDrawnOnlyWhenAsked)
{
    Make(QRect(10, 10, 200, 20));
    m_bar.SetStartColor(RGB(255, 255, 255));
    // Both shots are filled to 55 with the same near-white run, so any difference between them can
    // only come from the percentage text.
    m_bar.SetEndColor(RGB(255, 255, 254));
    const QImage plain = ShotAt(55);
    m_bar.ShowPercent(1);
    EXPECT_NE(ShotAt(55), plain);
}

TEST_F(Progress, PositionFromAnotherThreadReachesTheScreen)
{
    Make(QRect(10, 10, 255, 16));
    // The setter runs on a plain thread that is joined before the checks. The stored position is
    // read at once, but the screen is polled with WaitFor. At 80 of 100 the fill reaches about x
    // 204, so x 190 lies inside it.
    std::thread worker([this] { m_bar.SetPos(80); });
    worker.join();
    EXPECT_EQ(m_bar.GetPos(), 80);
    EXPECT_TRUE(WaitFor([&] { return Shot(m_bar).pixelColor(190, 8) != Back; }));
}

TEST(ProgressPercent, TextFormats)
{
    // A full bar is written without decimals and any other value with two: 55 of 110 gives 50.00
    // and 1 of 3 gives 33.33.
    EXPECT_EQ(CGradientProgressCtrl::PercentText(0, 100, 100), "100 %");
    EXPECT_EQ(CGradientProgressCtrl::PercentText(0, 110, 55), "50.00 %");
    EXPECT_EQ(CGradientProgressCtrl::PercentText(0, 3, 1), "33.33 %");
}

namespace {

class Lamps : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_top.m_bNoteAll = true;
        ASSERT_TRUE(m_lamps.Create(&m_top, BarId + 1, QRect(10, 10, 130, 12), WS_CHILD | WS_VISIBLE));
    }
    // The colour in the middle of lamp i (cells 10 wide with a 1-pixel gap).
    QColor Lamp(int i) { return PixelAt(m_lamps, QPoint(i * 11 + 5, 6)); }

    CSLamp m_lamps;
};

const QColor Green(0, 200, 51), Yellow(255, 204, 74), Orange(255, 127, 39), Red(237, 0, 0), Dark(102, 102, 102);

} // namespace

TEST_F(Lamps, BarAndSingleLampsFollowTheFlags)
{
    // With 0x05 the first five lamps show green as a bar. 0x7F keeps those five green, leaves lamp
    // 5 dark and lights lamps 9, 10 and 11 yellow, orange and red. 0x09 lights nine lamps, up to
    // lamp 8. Lamp 9's middle lies at x 104 (9 × 11 + 5).
    m_lamps.SetState(0x05);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Lamp(i), i < 5 ? Green : Dark) << "lamp " << i;
    m_lamps.SetState(0x7F);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Lamp(i), Green) << "values 10..15 keep the bar";
    EXPECT_EQ(Lamp(5), Dark);
    EXPECT_EQ(Lamp(9), Yellow);
    EXPECT_EQ(Lamp(10), Orange);
    EXPECT_EQ(Lamp(11), Red);
    m_lamps.SetState(0x09);
    EXPECT_EQ(Lamp(8), Green);
    EXPECT_EQ(Lamp(9), Dark);
    m_lamps.Reset();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Lamp(i), Dark);
    EXPECT_EQ(PixelAt(m_lamps, QPoint(5, 0)), QColor(127, 127, 127)) << "the row's ground above the cells";
}
