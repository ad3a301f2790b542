// The keyboard walk of the output page, driven with real keys on the main window: the order of
// the fields in both equaliser modes, Enter storing what was typed and never closing anything,
// Escape and Tab never hiding the page, the pointer taken off the graph; and the channel setters
// and the left/right pair query the view calls on the page.

#include "ViewHarness.h"

#include "model/Filter.h"
#include "model/SpeakerRoles.h"
#include "pages/output/OutputDlg.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/PostedSettle.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

using namespace viewharness;

namespace {

using casenames::PrintTo;

// SetUp makes channel 3 the channel the page shows.
constexpr int Channel = 3;
// This id is not looked up on the output page. Field maps it to the gain page's edit.
constexpr int MasterVolumeField = 2812;

class OutputWalk : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ShowOutputPage();
        CurOutChannel = Channel;
    }

    COutputDlg& Page() { return m_pView->Form().m_OutputDlg; }
    COutBandColumns& Bands() { return Page().Bands(); }
    void SetGraphicMode(int graphic)
    {
        Out(Channel).SetEqMode(BYTE(graphic));
        ASSERT_TRUE(Page().RefreshChannel());
    }
    // Ids other than MasterVolumeField must be controls of the output page, because GetDlgItem is
    // used on it without a check.
    QWidget* Field(int id)
    {
        if (id == MasterVolumeField)
            return m_pView->Form().m_GainDlg.m_editGain.GetSafeHwnd();
        return Page().GetDlgItem(UINT(id))->GetSafeHwnd();
    }
    // FocusedId returns 0 when the focused widget has no CWnd. No field id in these tests is 0.
    static int FocusedId()
    {
        const CWnd* wnd = CWnd::FromWidget(QApplication::focusWidget());
        return wnd ? int(wnd->GetDlgCtrlID()) : 0;
    }
    void FocusOn(int id)
    {
        Field(id)->setFocus();
        // Focus can arrive after setFocus returns, so FocusOn waits until the id is the focused
        // one.
        ASSERT_TRUE(WaitFor([id] { return FocusedId() == id; }));
    }
    // The band whose label is lit, or -1.
    int LitBand()
    {
        for (int i = 0; i < COutputDlg::BandCount; ++i)
            if (Bands().m_pLitLabel == &Bands().m_bands[std::size_t(i)].m_label)
                return i;
        return -1;
    }
};

struct WalkCase
{
    const char* name;
    int graphic;
    Qt::Key key;
    // This is the field focused before the key. Ids are 5200 + n for band n's frequency, 4500 + n
    // for its bandwidth, 5000 + n for its gain, 1004 for the high-pass and 1005 for the low-pass.
    int from;
    int to;       // the field that has the focus afterwards
    int litFirst; // the band lit before the key, or -1
    int lit;      // the band lit afterwards, or -1
};

class OutputWalkStep : public OutputWalk, public testing::WithParamInterface<WalkCase>
{
};

TEST_P(OutputWalkStep, MovesTheFocusAndLightsTheBand)
{
    const WalkCase& c = GetParam();
    SetGraphicMode(c.graphic);
    FocusOn(c.from);
    // A band is lit before the key so that a case can show the key clears it. Otherwise every
    // light is turned off first.
    if (c.litFirst >= 0)
        Bands().HighlightBandLabel(c.litFirst, TRUE);
    else
        Bands().HighlightBandLabel(0, FALSE);

    QTest::keyClick(QApplication::focusWidget(), c.key);

    // When focus is meant to stay, WaitFor would pass at once. Letting posted messages settle
    // first means a late move is seen.
    if (c.to == c.from) {
        ASSERT_TRUE(CPostedSettle::Wait());
    }
    EXPECT_TRUE(WaitFor([&] { return FocusedId() == c.to; })) << "focus on " << FocusedId();
    EXPECT_EQ(LitBand(), c.lit);
    EXPECT_TRUE(Page().IsWindowVisible());
}

const WalkCase WalkCases[] = {
    // Parametric mode: the frequencies, the bandwidths, the gains.
    {"RightFrequencyToNextFrequency", 0, Qt::Key_Right, 5200, 5201, -1, 1},
    {"RightLastFrequencyToFirstBandwidth", 0, Qt::Key_Right, 5230, 4500, -1, 0},
    {"RightLastBandwidthToFirstGain", 0, Qt::Key_Right, 4530, 5000, -1, 0},
    {"RightLastGainStays", 0, Qt::Key_Right, 5030, 5030, -1, -1},
    {"LeftFirstFrequencyStays", 0, Qt::Key_Left, 5200, 5200, -1, -1},
    {"LeftFirstBandwidthToLastFrequency", 0, Qt::Key_Left, 4500, 5230, -1, 30},
    {"LeftFirstGainToLastBandwidth", 0, Qt::Key_Left, 5000, 4530, -1, 30},
    {"LeftGainToPreviousGain", 0, Qt::Key_Left, 5015, 5014, -1, 14},
    {"TabWalksRight", 0, Qt::Key_Tab, 5205, 5206, -1, 6},
    {"EnterFrequencyToItsBandwidth", 0, Qt::Key_Return, 5203, 4503, -1, 3},
    {"EnterBandwidthToItsGain", 0, Qt::Key_Return, 4503, 5003, -1, 3},
    {"EnterGainToNextBandsFrequency", 0, Qt::Key_Return, 5029, 5230, -1, 30},
    {"EnterLastGainStays", 0, Qt::Key_Return, 5030, 5030, -1, -1},
    {"EnterHighPassToLowPass", 0, Qt::Key_Return, 1004, 1005, -1, -1},
    // The crossover fields and the master volume, in either mode.
    {"RightHighPassToLowPass", 0, Qt::Key_Right, 1004, 1005, -1, -1},
    {"RightLowPassStaysAndClearsTheMarks", 0, Qt::Key_Right, 1005, 1005, 4, -1},
    {"LeftLowPassToHighPass", 0, Qt::Key_Left, 1005, 1004, -1, -1},
    {"LeftHighPassToMasterVolume", 0, Qt::Key_Left, 1004, MasterVolumeField, 4, -1},
    {"MasterVolumeRightToHighPass", 1, Qt::Key_Right, MasterVolumeField, 1004, -1, -1},
    {"GraphicLeftHighPassToMasterVolume", 1, Qt::Key_Left, 1004, MasterVolumeField, 4, -1},
    // Graphic mode: the gains alone, Enter as Right.
    {"GraphicRightGainToNextGain", 1, Qt::Key_Right, 5000, 5001, -1, 1},
    {"GraphicRightLastGainStays", 1, Qt::Key_Right, 5030, 5030, -1, -1},
    {"GraphicLeftFirstGainStays", 1, Qt::Key_Left, 5000, 5000, -1, -1},
    {"GraphicLeftGainToPreviousGain", 1, Qt::Key_Left, 5010, 5009, -1, 9},
    {"GraphicEnterActsAsRight", 1, Qt::Key_Return, 5004, 5005, -1, 5},
    {"GraphicEnterLastGainStays", 1, Qt::Key_Return, 5030, 5030, -1, -1},
    {"GraphicTabWalksRight", 1, Qt::Key_Tab, 5029, 5030, -1, 30},
};

// CaseName builds each instance's name from the case's name field.
INSTANTIATE_TEST_SUITE_P(Keys, OutputWalkStep, testing::ValuesIn(WalkCases), casenames::CaseName());

// Enter stores the typed value whether or not the walk has a field to go on to.
struct EnterCase
{
    const char* name;
    int graphic;
    int band;
    // This is the field focused after Enter. Band 30's gain stays at 5030 because it is the end of
    // the walk.
    int focusAfter;
};

class OutputWalkEnter : public OutputWalk, public testing::WithParamInterface<EnterCase>
{
};

TEST_P(OutputWalkEnter, StoresTheTypedGainAndClosesNothing)
{
    const EnterCase& c = GetParam();
    SetGraphicMode(c.graphic);
    // The band's gain id is its band index added to IDC_BAND_GAIN. For example, band 30 gives
    // 5030.
    const int field = int(COutputDlg::IDC_BAND_GAIN) + c.band;
    FocusOn(field);
    QTest::keyClick(Field(field), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Field(field), "3.5");
    QTest::keyClick(Field(field), Qt::Key_Return);

    // "3.5" gives step 235 (200 + 35).
    EXPECT_TRUE(WaitFor([&] { return Out(Channel).GetBand(c.band)->GetGainStep() == 235; }));
    EXPECT_TRUE(WaitFor([&] { return FocusedId() == c.focusAfter; })) << "focus on " << FocusedId();
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_TRUE(m_pFrame->GetSafeHwnd()->isVisible());
    // An empty m_modalKinds means that no modal box was opened by Enter.
    EXPECT_TRUE(m_modalKinds.empty()) << "nothing asked";
}

const EnterCase EnterCases[] = {
    {"ParametricLastGain", 0, 30, 5030},
    {"ParametricGainWalksOn", 0, 12, 5213},
    {"GraphicGainWalksOn", 1, 4, 5005},
};

INSTANTIATE_TEST_SUITE_P(Modes, OutputWalkEnter, testing::ValuesIn(EnterCases), casenames::CaseName());

// Tab from anywhere but a field starts the walk at the first field of the mode.
TEST_F(OutputWalk, TabOnThePageStartsTheWalkAndEscapeOrTabNeverHideIt)
{
    for (int graphic : {0, 1}) {
        SCOPED_TRACE(graphic);
        SetGraphicMode(graphic);
        FocusOn(5007);
        QTest::keyClick(Field(5007), Qt::Key_Escape);
        // Escape moves focus from the field to the page itself, and the page stays shown.
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Page().GetSafeHwnd(); }));
        EXPECT_TRUE(Page().IsWindowVisible());

        QTest::keyClick(Page().GetSafeHwnd(), Qt::Key_Tab);
        // Tab starts at the first gain (5000) in graphic mode and at the first frequency (5200) in
        // parametric mode.
        const int first = graphic ? 5000 : 5200;
        EXPECT_TRUE(WaitFor([&] { return FocusedId() == first; })) << "focus on " << FocusedId();
        EXPECT_TRUE(Page().IsWindowVisible());
        EXPECT_EQ(CurrentPage, 1);
        EXPECT_EQ(Bands().m_pMarkedEdit, nullptr) << "no field carries the focus frame";

        QTest::keyClick(Page().GetSafeHwnd(), Qt::Key_Escape);
        EXPECT_TRUE(Page().IsWindowVisible());
    }
}

// The pointer resting on the graph leaves it for the point just below the graph's left edge;
// anywhere else it stays where it is.
TEST_F(OutputWalk, ArrowKeyTakesThePointerJustBelowTheGraph)
{
    QWidget* graph = Page().m_graph.GetSafeHwnd();
    const QRect onScreen(graph->mapToGlobal(QPoint(0, 0)), graph->size());
    QCursor::setPos(onScreen.center());
    // Some platforms ignore setPos. The test cannot run there, so it is skipped.
    if (QCursor::pos() != onScreen.center())
        GTEST_SKIP() << "this platform does not move the pointer";

    FocusOn(5003);
    QTest::keyClick(Field(5003), Qt::Key_Right);
    // QRect::bottom() is the last row inside the graph, so bottom() + 1 is the first row below it,
    // at the graph's left edge.
    const QPoint below(onScreen.left(), onScreen.bottom() + 1);
    EXPECT_TRUE(WaitFor([&] { return QCursor::pos() == below; }))
        << "pointer at " << QCursor::pos().x() << "," << QCursor::pos().y();
    EXPECT_FALSE(onScreen.contains(QCursor::pos()));

    // This point lies 40 right of and 60 below the graph's corner, outside it, so the next key
    // must leave the pointer alone.
    const QPoint elsewhere = onScreen.bottomRight() + QPoint(40, 60);
    QCursor::setPos(elsewhere);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // The first Right moved focus from 5003 to 5004, so this one reaches 5005.
    EXPECT_TRUE(WaitFor([] { return FocusedId() == 5005; }));
    EXPECT_EQ(QCursor::pos(), elsewhere);
}

// The strips' on and polarity switches reach the model only when they change something.
struct SetterCase
{
    const char* name;
    bool polarity;
    int stored;
    int set;
    // pending is 1 only when set differs from stored, that is, when the setter changed the state.
    int pending;
};

class OutputChannelSetter : public OutputWalk, public testing::WithParamInterface<SetterCase>
{
};

TEST_P(OutputChannelSetter, StoresAChangeAndMarksNothingForTheSameState)
{
    const SetterCase& c = GetParam();
    // The setters work on channel 8, which is not the shown channel 3, to show they need not touch
    // the page's current channel.
    constexpr int Other = 8;
    ASSERT_TRUE(Page().RefreshChannel());
    GoOnline();
    CKTV_OutData& out = Out(Other);
    if (c.polarity)
        out.SetPolarity(BYTE(c.stored));
    else
        out.SetChannelOn(BYTE(c.stored));
    // Pending is cleared after the state is stored, so the check sees only what the setter marks.
    out.SetMainPending(0);

    if (c.polarity)
        Page().SetChannelPolarity(Other, c.set);
    else
        Page().SetChannelOn(Other, c.set);

    EXPECT_EQ(c.polarity ? out.GetPolarity() : out.GetChannelOn(), c.set);
    EXPECT_EQ(out.IsMainPending(), c.pending);
    EXPECT_EQ(Page().m_pCurOut, &Out(Channel)) << "the page stays on the current channel";
}

const SetterCase SetterCases[] = {
    {"OnToMuted", false, 1, 0, 1},          {"MutedToOn", false, 0, 1, 1},
    {"OnStaysOn", false, 1, 1, 0},          {"MutedStaysMuted", false, 0, 0, 0},
    {"NormalToInverted", true, 0, 1, 1},    {"InvertedToNormal", true, 1, 0, 1},
    {"InvertedStaysInverted", true, 1, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Switches, OutputChannelSetter, testing::ValuesIn(SetterCases), casenames::CaseName());

TEST_F(OutputWalk, SettersIgnoreAChannelOutsideTheTwelve)
{
    GoOnline();
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        Out(ch).SetMainPending(0);
    // -1 and 12 lie just outside the valid range and 100 far outside. None may mark any channel.
    for (int ch : {-1, 12, 100}) {
        Page().SetChannelOn(ch, 0);
        Page().SetChannelPolarity(ch, 1);
    }
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        EXPECT_EQ(Out(ch).IsMainPending(), 0) << ch;
}

TEST_F(OutputWalk, PairQueryReadsTheLastPairsSideAndChangesNothing)
{
    GoOnline();
    OrderedChannelPairs[0] = {0, 1, 1};
    OrderedChannelPairs[1] = {4, 5, 1};
    // The third field is 0 on pair 2 and 1 on pairs 0 and 1. The query uses pair 1, channels 4 and
    // 5, as the last pair in use.
    OrderedChannelPairs[2] = {2, 3, 0};
    Out(4).SetChannelOn(0);
    Out(5).SetChannelOn(1);
    Out(2).SetChannelOn(1);
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        Out(ch).SetMainPending(0);
    TakeQueue();

    // Side 0 reads channel 4, the left of that pair, which is off.
    Page().ReadPairOnState(0);
    EXPECT_EQ(Page().m_nPairOn, 0) << "channel 5, the left of the last pair in use";
    Page().ReadPairOnState(1);
    EXPECT_EQ(Page().m_nPairOn, 1) << "channel 6";
    Page().ReadPairOnState(2);
    // After side 2, m_nPairOn is expected to read 1, the same as after side 1.
    EXPECT_EQ(Page().m_nPairOn, 1) << "no such side";

    // The query only reads: no channel is marked, channel 4 stays off and nothing is queued.
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        EXPECT_EQ(Out(ch).IsMainPending(), 0) << ch;
    EXPECT_EQ(Out(4).GetChannelOn(), 0);
    EXPECT_TRUE(TakeQueue().empty());
}

} // namespace
