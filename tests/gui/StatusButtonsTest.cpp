/*
 * Tests two status controls by reading their rendered pixels. A CShowLink is checked for its
 * blinking timing and for how it clips a long text, and a CButtonRadio for its caption colour, its
 * see-through background and its click notification. Shows scans a screenshot for any pixel that
 * passes a colour test, and Red and NearWhite are the two tests it is given. Each link test first
 * calls MakeLink, which creates the link inside the harness's top window.
 */
#include "controls/ButtonRadio.h"
#include "controls/Show_Link.h"

#include "ControlHarness.h"

#include <QElapsedTimer>

#include <functional>

namespace {

bool Shows(const QImage& shot, const std::function<bool(QColor)>& is, QRect area = QRect())
{
    // A default QRect() is null and so stands for the whole shot. QRect's right and bottom are
    // inclusive, so the loops use <=. For example, QRect(141, 0, 19, 24) scans x from 141 to 159.
    const QRect in = area.isNull() ? shot.rect() : area;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (is(shot.pixelColor(x, y)))
                return true;
    return false;
}

// Blue is not checked in either test, so each one only tells strong red from a light, near-white
// colour.
const auto Red = [](QColor c) { return c.red() > 200 && c.green() < 80; };
const auto NearWhite = [](QColor c) { return c.red() > 200 && c.green() > 200; };

class StatusTest : public ControlTest
{
protected:
    void MakeLink()
    {
        // The link is created disabled and 160 pixels wide. Later pixel regions are counted
        // against that width.
        ASSERT_TRUE(m_link.Create(&m_top, 2776, QRect(20, 20, 160, 24), WS_CHILD | WS_VISIBLE | WS_DISABLED));
        m_link.SetText("Not connected devices");
    }
    CShowLink m_link;
};

TEST_F(StatusTest, BlinkingAlternatesEverySecondAndStoppingShowsTheSteadyColourAtOnce)
{
    MakeLink();
    EXPECT_EQ(PixelAt(m_link, QPoint(1, 1)), QColor(76, 76, 76));
    EXPECT_TRUE(Shows(Shot(m_link), NearWhite));
    m_link.StartBlink();
    // These three waits need red, then no red, then red again, so a full on and off cycle is seen
    // rather than a single change.
    ASSERT_TRUE(WaitFor([&] { return Shows(Shot(m_link), Red); }));
    ASSERT_TRUE(WaitFor([&] { return !Shows(Shot(m_link), Red); }));
    ASSERT_TRUE(WaitFor([&] { return Shows(Shot(m_link), Red); }));
    m_link.StopBlink();
    // This is checked right after StopBlink with nothing pumped in between, so the steady colour
    // must already be painted.
    EXPECT_FALSE(Shows(Shot(m_link), Red));
    EXPECT_TRUE(Shows(Shot(m_link), NearWhite));
    EXPECT_FALSE(m_link.IsBlinking());
}

// The start shows the first colour, and red comes no sooner than a second after it, however late
// a slow machine lets the test see it.
TEST_F(StatusTest, BlinkingDoesNotTurnRedBeforeItsSecond)
{
    constexpr qint64 BlinkSecondMs = 1000;
    MakeLink();
    QElapsedTimer sinceStart;
    sinceStart.start();
    m_link.StartBlink();
    EXPECT_FALSE(Shows(Shot(m_link), Red)) << "the blink starts in red";
    ASSERT_TRUE(WaitFor([&] { return Shows(Shot(m_link), Red); }));
    // The timer starts before StartBlink, so a late check only adds to the elapsed time. The test
    // fails only if red appears early.
    EXPECT_GE(sinceStart.elapsed(), BlinkSecondMs) << "red came before the blink's second was over";
    m_link.StopBlink();
}

TEST_F(StatusTest, ALongTextStaysOnOneLineClearOfTheRightEdge)
{
    MakeLink();
    m_link.SetText("A status text far too long for the field it is shown in, and more");
    const QImage shot = Shot(m_link);
    // The rightmost 19 pixels (x 141 to 159) must hold no light text pixels, while the 141 pixels
    // to their left must hold some.
    EXPECT_FALSE(Shows(shot, NearWhite, QRect(160 - 19, 0, 19, 24)));
    EXPECT_TRUE(Shows(shot, NearWhite, QRect(0, 0, 141, 24)));
}

TEST_F(StatusTest, RadioCaptionTakesItsColourOverTheParentsBackground)
{
    CButtonRadio radio;
    ASSERT_TRUE(radio.Create(&m_top, 3001, QRect(20, 80, 120, 24), WS_CHILD | WS_VISIBLE));
    radio.SetWindowText("WIFI");
    EXPECT_EQ(radio.GetTextColor(), RGB(0, 0, 0));
    radio.SetTextColor(RGB(0, 255, 0));
    EXPECT_EQ(radio.GetTextColor(), RGB(0, 255, 0));
    // As the dialog shows it: the radio over its parent.
    const QImage shot = m_top.GetSafeHwnd()->grab(radio.GetSafeHwnd()->geometry()).toImage();
    EXPECT_TRUE(Shows(shot, [](QColor c) { return c.green() > 150 && c.red() < 80; }));
    // Behind the caption and beside it, the parent's own background.
    EXPECT_EQ(shot.pixelColor(118, 2), QColor(1, 2, 3));
    m_top.m_listen = {WM_COMMAND};
    QTest::mouseClick(radio.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_EQ(radio.GetCheck(), 1);
    ASSERT_EQ(m_top.m_heard.size(), 1u);
    // The LOWORD of a WM_COMMAND wParam carries the control id, here the 3001 given to Create.
    EXPECT_EQ(LOWORD(m_top.m_heard[0].m_wParam), 3001);
    EXPECT_TRUE(m_top.m_heard[0].m_bSent);
}

} // namespace
