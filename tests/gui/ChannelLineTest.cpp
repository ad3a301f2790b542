// The output page's channel line toggles, clicked in the real main window: toggle k sets its flag
// and its check, reloads the page when k is another channel than the current one and leaves the
// graph alone when it is the current one; the other channel's curve appears on the graph in its
// colour and goes again; the toggles keep their state across a channel switch.

#include "tests/gui/ViewHarness.h"

#include "model/Filter.h"
#include "pages/output/Changnal_Line.h"
#include "pages/output/OutputDlg.h"
#include "platform/ui/ColorRef.h"

#include <QImage>
#include <QTest>

#include <cstdlib>

namespace {

using namespace viewharness;

// Output 3 (index 2) carries a deep dip, so that its curve leaves the current channel's flat one.
constexpr int Compared = 2;

class ChannelLines : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        CFilter* dip = Out(Compared).GetBand(17);
        dip->SetFreq(1000, 0);
        dip->SetGainStep(40);
        dip->StepDeviceFreq(0);
        CurOutChannel = 0;
        ShowOutputPage();
        ASSERT_TRUE(Page().RefreshChannel());
    }

    COutputDlg& Page() { return m_pView->Form().m_OutputDlg; }
    CChangnal_Line& Column() { return Page().m_dlgChannelLine; }
    CBitButton& Toggle(int k) { return Column().m_btnLine[std::size_t(k)]; }

    void Click(int k)
    {
        QWidget* w = Toggle(k).GetSafeHwnd();
        QTest::mouseMove(w, w->rect().center());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // The graph's pixels in output k's curve colour.
    int PixelsOf(int k)
    {
        const QImage shot = Page().m_graph.GetSafeHwnd()->grab().toImage();
        const QColor ink = ColorFromArgb(ChannelCurveColor[k]);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - ink.red()) < 24 && std::abs(c.green() - ink.green()) < 24 &&
                    std::abs(c.blue() - ink.blue()) < 24)
                    ++count;
            }
        return count;
    }

    // The current channel's band 5 gain, changed in the model behind the page's back: the page
    // shows it only once it reloads.
    void ChangeBehindThePage()
    {
        Out(CurOutChannel).GetBand(5)->SetGainStep(Out(CurOutChannel).GetBand(5)->GetGainStep() + 30);
    }
    std::string ShownGain() { return Page().Bands().m_bands[5].m_editGain.GetWindowText(); }
};

TEST_F(ChannelLines, AnotherChannelsToggleDrawsItsCurveAndTakesItAwayAgain)
{
    EXPECT_EQ(PixelsOf(Compared), 0);
    const std::string before = ShownGain();
    ChangeBehindThePage();

    Click(Compared);
    EXPECT_EQ(ChannelLineVisible[Compared], 1);
    EXPECT_EQ(Toggle(Compared).GetCheck(), 1);
    EXPECT_NE(ShownGain(), before) << "the page reloaded";
    EXPECT_TRUE(WaitFor([this] { return PixelsOf(Compared) > 40; })) << PixelsOf(Compared);

    Click(Compared);
    EXPECT_EQ(ChannelLineVisible[Compared], 0);
    EXPECT_EQ(Toggle(Compared).GetCheck(), 0);
    EXPECT_TRUE(WaitFor([this] { return PixelsOf(Compared) == 0; })) << PixelsOf(Compared);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(ChannelLineVisible[k], 0) << k;
}

// The current channel's curve is always drawn: its own toggle flips, the page stays as it was.
TEST_F(ChannelLines, TheCurrentChannelsToggleLeavesThePageAndTheGraph)
{
    const std::string before = ShownGain();
    const QImage plot = Page().m_graph.GetPlotPicture().copy();
    ChangeBehindThePage();

    Click(0);
    EXPECT_EQ(ChannelLineVisible[0], 1);
    EXPECT_EQ(Toggle(0).GetCheck(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownGain(), before) << "no reload";
    EXPECT_EQ(Page().m_graph.GetPlotPicture(), plot) << "the graph untouched";
}

TEST_F(ChannelLines, TheTogglesKeepTheirStateAcrossAChannelSwitch)
{
    Click(Compared);
    Click(7);
    Page().SelectChannel(5);
    EXPECT_EQ(CurOutChannel, 5);
    for (int k = 0; k < 12; ++k) {
        const int on = k == Compared || k == 7;
        EXPECT_EQ(Toggle(k).GetCheck(), on) << k;
        EXPECT_EQ(ChannelLineVisible[k], on) << k;
    }
    EXPECT_TRUE(WaitFor([this] { return PixelsOf(Compared) > 40; })) << "still drawn beside output 6";
}

// Enter presses the focused toggle, as a dialog's Enter presses its focused button; Escape does
// nothing, and neither takes the column away.
TEST_F(ChannelLines, EnterAndEscapeLeaveTheColumnStanding)
{
    Toggle(4).SetFocus();
    QTest::keyClick(Toggle(4).GetSafeHwnd(), Qt::Key_Escape);
    EXPECT_EQ(ChannelLineVisible[4], 0);
    QTest::keyClick(Toggle(4).GetSafeHwnd(), Qt::Key_Return);
    EXPECT_EQ(ChannelLineVisible[4], 1);
    EXPECT_FALSE(Column().IsEnded());
    EXPECT_TRUE(Column().IsWindowVisible());
    EXPECT_TRUE(Page().IsWindowVisible());
}

} // namespace
