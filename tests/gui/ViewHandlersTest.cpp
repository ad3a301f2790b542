// What the main view does with the reports of the strips, the gain strip, the drop-down lists and
// the engine: linked gains clamped per channel, delays on one channel, the item list held off for
// the busy second, the master level per source, the input source and delay unit, the paste onto a
// tweeter, and a shutdown that runs once and ends the worker.

#include "app/GlobalsWindows.h"
#include "model/DataDefine.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/ViewHarness.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

using casenames::PrintTo;
using namespace viewharness;

using ViewHandlers = ViewFixture;

// A gain move on channel 0 with one linked channel; each follows by the same step, clamped.
struct LinkedGainCase
{
    // The case's name becomes the test's suffix; the linked start and end are channel 3's gain,
    // and from and to are channel 0's gain before and as sent.
    const char* name;
    int m_nLinkedStart;
    int m_nFrom;
    int m_nTo;
    int m_nLinkedEnd;
};

class LinkedGain : public ViewFixture, public ::testing::WithParamInterface<LinkedGainCase>
{
};

TEST_P(LinkedGain, LinkedChannelFollowsClampedAndAllSound)
{
    const LinkedGainCase& c = GetParam();
    // Online, the setters mark their changes, so the pending check at the end can see the gain
    // reach the scan.
    GoOnline();
    Out(0).SetGain(std::int16_t(c.m_nFrom));
    Out(3).SetGain(std::int16_t(c.m_nLinkedStart));
    // Channel 5 stays outside the group as the control that no unlinked gain moves.
    Out(5).SetGain(100);
    // The linked channel starts switched off, so the gain move can be seen switching it back on.
    Out(3).SetChannelOn(0);
    m_pView->Form().m_OutRouteDlg[3].SetMute(0);
    // The strips take the model's starting values before the link, so a strip showing the end
    // value proves the handler updated it.
    m_pView->RefreshOutputStrips();
    // Channel 3 joins channel 0's group by taking its group value.
    LinkGroup[3] = LinkGroup[0].load();

    // The channel goes in the first argument and the new gain in the second; the checks follow
    // directly, so the handler's work is done when this returns.
    m_pView->SendMessage(WM_STRIP_GAIN, 0, c.m_nTo);

    EXPECT_EQ(Out(0).GetGain(), c.m_nTo);
    EXPECT_EQ(Out(3).GetGain(), c.m_nLinkedEnd);
    EXPECT_EQ(m_pView->Form().m_OutRouteDlg[3].m_nLastGain, c.m_nLinkedEnd) << "the strip shows it";
    EXPECT_EQ(Out(3).GetChannelOn(), 1) << "a muted linked channel sounds again";
    EXPECT_EQ(m_pView->Form().m_OutRouteDlg[3].m_bOn, 1);
    EXPECT_EQ(Out(5).GetGain(), 100) << "not linked";
    EXPECT_TRUE(Out(3).IsMainPending()) << "reaches the device through the scan";
}

// Each case moves channel 0 by m_nTo minus m_nFrom and expects channel 3 to move by the same step,
// held within 0 to 600: 580 plus 50 is 630, held at 600; 20 minus 50 is -30, held at 0; 200 plus
// 10 is 210.
INSTANTIATE_TEST_SUITE_P(Steps, LinkedGain,
                         ::testing::Values(LinkedGainCase{"UpClampedAt600", 580, 300, 350, 600},
                                           LinkedGainCase{"DownClampedAt0", 20, 300, 250, 0},
                                           LinkedGainCase{"WithinRange", 200, 300, 310, 210}),
                         [](const auto& info) { return std::string(info.param.name); });

// Channel 0's gain is sent unchanged, so the step is zero: channel 4 keeps 120 but is still
// switched on.
TEST_F(ViewHandlers, SameGainStillSwitchesLinkedChannelsOnAndKeepsTheirGains)
{
    Out(0).SetGain(300);
    Out(4).SetGain(120);
    Out(4).SetChannelOn(0);
    m_pView->RefreshOutputStrips();
    LinkGroup[4] = LinkGroup[0].load();
    m_pView->SendMessage(WM_STRIP_GAIN, 0, 300);
    EXPECT_EQ(Out(4).GetGain(), 120);
    EXPECT_EQ(Out(4).GetChannelOn(), 1);
}

// Channel 1 shares channel 0's group, yet a delay of 123 lands on channel 0 alone and channel 1
// keeps 40.
TEST_F(ViewHandlers, DelayChangesOnlyTheChannelItCameFrom)
{
    GoOnline();
    LinkGroup[1] = LinkGroup[0].load();
    Out(1).SetDelay(40);
    m_pView->SendMessage(WM_STRIP_DELAY, 0, 123);
    EXPECT_EQ(Out(0).GetDelay(), 123);
    EXPECT_EQ(Out(1).GetDelay(), 40);
}

// Channel 7 is the first argument; on 0 switches it off and polarity 1 is stored as given.
TEST_F(ViewHandlers, OnAndPolarityReachTheChannel)
{
    m_pView->SendMessage(WM_STRIP_ON, 7, 0);
    m_pView->SendMessage(WM_STRIP_POLARITY, 7, 1);
    EXPECT_EQ(Out(7).GetChannelOn(), 0);
    EXPECT_EQ(Out(7).GetPolarity(), 1);
}

TEST_F(ViewHandlers, SelectingAChannelSelectsItsWholeLinkGroup)
{
    CurOutChannel = 0;
    // Channel 6 joins channel 2's group, so selecting 2 must mark strips 2 and 6 and no others.
    LinkGroup[6] = LinkGroup[2].load();
    m_pView->SendMessage(WM_STRIP_SELECT, 2);
    EXPECT_EQ(CurOutChannel, 2);
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        EXPECT_EQ(m_pView->Form().m_OutRouteDlg[i].IsSelected(), i == 2 || i == 6) << "strip " << i;

    // The current channel again changes nothing, even a strip selected by hand.
    m_pView->Form().m_OutRouteDlg[9].SetSelected(TRUE);
    // Channel 2 is already current, so the handler leaves every strip as it is, including strip 9.
    m_pView->SendMessage(WM_STRIP_SELECT, 2);
    EXPECT_TRUE(m_pView->Form().m_OutRouteDlg[9].IsSelected());
}

// The device's item list is held off for the busy second after a level change, then taken over.
TEST_F(ViewHandlers, ItemListWaitsForTheBusySecond)
{
    GoOnline();
    // Source 0 keeps its level in byte 2, which starts at 30; the device's list carries source 0,
    // level 12 and the master switch on at index 14.
    pc_source_set[0] = 0;
    pc_source_set[2] = 30;
    for (int i = 0; i < 30; ++i)
        ItemListValues[i] = 0;
    ItemListValues[0] = 0;
    ItemListValues[2] = 12;
    ItemListValues[14] = 1;

    QElapsedTimer clock;
    clock.start();
    // The gain strip holds the value before the message, as it would after a user's move.
    m_pView->Form().m_GainDlg.SetValue(45);
    m_pView->SendMessage(WM_GAIN_CHANGED, 0, 45);
    // The level change sets the busy flag and stores 45 at once.
    EXPECT_EQ(GainEditBusy, 1);
    EXPECT_EQ(pc_source_set[2], 45);
    // Within the busy time the device's 12 is refused, so the user's 45 stands.
    m_pView->SendMessage(WM_ITEM_LIST, 0, 30);
    EXPECT_EQ(pc_source_set[2], 45) << "within the second the user's level stands";

    ASSERT_TRUE(WaitFor([] { return GainEditBusy == 0; }));
    // At least 900 ms must pass before the flag clears, which leaves room for timer slack under
    // the second.
    EXPECT_GE(clock.elapsed(), 900);
    m_pView->SendMessage(WM_ITEM_LIST, 0, 30);
    EXPECT_EQ(pc_source_set[2], 12);
    EXPECT_EQ(system_data[SYSTEM_MASTER_SWITCH], 1);
    EXPECT_EQ(m_pView->Form().m_GainDlg.GetValue(), 12) << "the gain strip reloads";
}

TEST_F(ViewHandlers, ItemListTakesTheDeviceSourceWithoutSending)
{
    GoOnline();
    pc_source_set[0] = 0;
    // Source 5 arrives while the level bytes and the master switch are copied from the current
    // state, so only the source differs.
    ItemListValues[0] = 5;
    for (int b = 2; b <= 7; ++b)
        ItemListValues[b] = pc_source_set[b];
    ItemListValues[14] = system_data[SYSTEM_MASTER_SWITCH];
    m_pView->SendMessage(WM_ITEM_LIST, 0, 30);
    EXPECT_EQ(pc_source_set[0], 5);
    // Source 5 sits at index 2 of the source list.
    EXPECT_EQ(m_pView->Form().m_cbSource.GetCurSel(), 2) << "Player";
    EXPECT_TRUE(TakeQueue().empty());

    // With the link marked disconnected, a list naming source 2 changes nothing.
    m_pView->Link().m_bConnected = 0;
    ItemListValues[0] = 2;
    m_pView->SendMessage(WM_ITEM_LIST, 0, 30);
    EXPECT_EQ(pc_source_set[0], 5) << "offline the report is ignored";
}

// The master level by source: sources with a level byte store it; source 4 has none.
struct SourceLevelCase
{
    const char* name;
    // The level byte is the index in the source set that holds the source's level, the source
    // number plus 2; m_bQueues says whether the change stores, switches on and sends.
    int m_nSource;
    int m_nLevel;
    int m_nLevelByte; // -1: none
    bool m_bQueues;
};

class SourceLevel : public ViewFixture, public ::testing::WithParamInterface<SourceLevelCase>
{
};

TEST_P(SourceLevel, LevelStoredSwitchesOnAndQueuesTheSource)
{
    const SourceLevelCase& c = GetParam();
    GoOnline();
    // Every level byte starts at 20, and the switch and pending flag start at 0, so a case that
    // changes nothing leaves all of them untouched.
    pc_source_set[0] = BYTE(c.m_nSource);
    for (int b = 2; b <= 7; ++b)
        pc_source_set[b] = 20;
    system_data[SYSTEM_MASTER_SWITCH] = 0;
    AdvancedPending = 0;
    const std::vector<BYTE> before(pc_source_set, pc_source_set + 8);

    m_pView->Form().m_GainDlg.SetValue(c.m_nLevel);
    m_pView->SendMessage(WM_GAIN_CHANGED, 0, c.m_nLevel);

    std::vector<BYTE> expected = before;
    // Source 4 has no byte, so even when it queues the set stays as it was.
    if (c.m_nLevelByte >= 0 && c.m_bQueues)
        expected[c.m_nLevelByte] = BYTE(c.m_nLevel);
    EXPECT_EQ(std::vector<BYTE>(pc_source_set, pc_source_set + 8), expected);
    EXPECT_EQ(system_data[SYSTEM_MASTER_SWITCH], c.m_bQueues ? 1 : 0);
    EXPECT_EQ(AdvancedPending.load(), c.m_bQueues ? 1 : 0);
    const auto frames = TakeQueue();
    if (c.m_bQueues) {
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].m_nType, TYPE_SYSTEM);
        EXPECT_EQ(frames[0].m_nItem, SYS_SOURCE);
    } else {
        EXPECT_TRUE(frames.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceLevel,
                         ::testing::Values(SourceLevelCase{"Spdif", 0, 33, 2, true},
                                           SourceLevelCase{"HiLevel", 1, 40, 3, true},
                                           SourceLevelCase{"Player", 5, 50, 7, true},
                                           SourceLevelCase{"SameLevelNothing", 3, 20, 5, false},
                                           SourceLevelCase{"Source4LevelZeroNothing", 4, 0, -1, false},
                                           SourceLevelCase{"Source4OtherLevelSwitchesOn", 4, 10, -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewHandlers, ChoosingASourceQueuesTheWholeSourceSetOnlyWhenConnected)
{
    pc_source_set[0] = 0;
    pc_source_set[7] = 44;
    m_pView->Form().m_cbSource.SetCurSel(2);
    m_pView->SendMessage(WM_DROPLIST_SELECT, CMainFormControls::SourceListId, 2);
    // List index 2 picks source 5, and the strip reads its level from byte 7.
    EXPECT_EQ(pc_source_set[0], 5);
    EXPECT_EQ(CurInputSource, 5);
    EXPECT_EQ(m_pView->Form().m_GainDlg.GetValue(), 44) << "the strip shows the player's level";
    EXPECT_TRUE(TakeQueue().empty()) << "offline nothing is sent";

    GoOnline();
    m_pView->Form().m_cbSource.SetCurSel(4);
    // Online, index 4 picks source 1, and one system frame carries all eight bytes of the set
    // after the header.
    m_pView->SendMessage(WM_DROPLIST_SELECT, CMainFormControls::SourceListId, 4);
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].m_nType, TYPE_SYSTEM);
    EXPECT_EQ(frames[0].m_nItem, SYS_SOURCE);
    ASSERT_GE(frames[0].m_bytes.size(), size_t(FRAME_HEADER_LEN + 8));
    EXPECT_TRUE(std::equal(pc_source_set, pc_source_set + 8, frames[0].m_bytes.begin() + FRAME_HEADER_LEN))
        << "the payload is the whole source set";
    EXPECT_EQ(frames[0].m_bytes[FRAME_HEADER_LEN], 1) << "Hi.Level";

    // The same index again is the current source, so nothing is queued.
    m_pView->SendMessage(WM_DROPLIST_SELECT, CMainFormControls::SourceListId, 4);
    EXPECT_TRUE(TakeQueue().empty()) << "the source already selected sends nothing";
}

TEST_F(ViewHandlers, SourceFourLeavesTheSelectorWhereItWas)
{
    // After source 3, source 4 leaves the list at the index source 3 set.
    m_pView->SelectInputSource(3, FALSE);
    m_pView->SelectInputSource(4, FALSE);
    EXPECT_EQ(m_pView->Form().m_cbSource.GetCurSel(), 3);
}

TEST_F(ViewHandlers, DelayUnitChangesEveryStripAndThePageAndSendsNothing)
{
    GoOnline();
    const int delay = Out(4).GetDelay();
    // Each unit in turn reaches every output strip and the output page; the delay value and the
    // queue stay untouched.
    for (int unit : {2, 1, 0}) {
        m_pView->Form().m_cbDelayUnit.SetCurSel(unit);
        m_pView->SendMessage(WM_DROPLIST_SELECT, CMainFormControls::DelayUnitListId, unit);
        for (const COutRoute_Dlg& strip : m_pView->Form().m_OutRouteDlg)
            EXPECT_EQ(strip.GetDelayUnit(), unit);
        EXPECT_EQ(m_pView->Form().m_OutputDlg.GetDelayUnit(), unit);
    }
    EXPECT_EQ(Out(4).GetDelay(), delay);
    EXPECT_TRUE(TakeQueue().empty());
}

// Pasting onto a tweeter: the crossover keeps the lowest frequencies out, and the block goes out
// with the output held off around it.
TEST_F(ViewHandlers, PasteOntoATweeterQueuesHoldBlockRelease)
{
    GoOnline();
    // Role 1 makes channel 2 a tweeter; channel 0's crossover is set with high-pass 10, slope 8
    // and low-pass 15.
    Out(2).SetSpeakerRole(1);
    CrossoverRec open = Out(0).GetCrossover();
    open.m_nHpfFreq = 10;
    open.m_byHpfSlope = 8;
    open.m_nLpfFreq = 15;
    Out(0).SetCrossover(open);
    // The master switch is on, so the release frame turns the output back on.
    system_data[SYSTEM_MASTER_SWITCH] = 1;

    m_pView->PasteChannelSettings(0, 2);

    const CrossoverRec pasted = Out(2).GetCrossover();
    // After the paste onto the tweeter, the crossover reads high-pass 20, low-pass 20000 and slope
    // 1.
    EXPECT_EQ(pasted.m_nHpfFreq, 20);
    EXPECT_EQ(pasted.m_nLpfFreq, 20000);
    EXPECT_EQ(pasted.m_byHpfSlope, 1);
    const auto frames = TakeQueue();
    // The frames run in order: output off, the channel's block, output on.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].m_nType, TYPE_SYSTEM);
    EXPECT_EQ(frames[0].m_nItem, SYS_ADVANCED);
    EXPECT_EQ(frames[0].m_bytes[FRAME_HEADER_LEN + 6], 0) << "output off while the block goes";
    EXPECT_EQ(frames[1].m_nType, TYPE_OUTPUT);
    EXPECT_EQ(frames[1].m_nItem, 2);
    EXPECT_EQ(frames[2].m_nItem, SYS_ADVANCED);
    EXPECT_EQ(frames[2].m_bytes[FRAME_HEADER_LEN + 6], 1) << "and back on after it";
}

TEST_F(ViewHandlers, OfflineSendsQueueNothing)
{
    // Without going online, none of these sends, copies or pastes puts a frame in the queue.
    m_pView->SendSystemCommand(SYS_SOURCE, 0);
    m_pView->SendPresetNameResetCurrent(1);
    m_pView->SendCurrentPresetNo();
    m_pView->CopyChannelSettings(0, 1);
    m_pView->PasteChannelSettings(0, 1);
    EXPECT_TRUE(TakeQueue().empty());
}

// The exit button ends the worker and runs the clean-up; the window's going later does not again.
TEST_F(ViewHandlers, ShutdownRunsOnceAndEndsTheWorker)
{
    // The worker must be running so the exit has a worker to end.
    ASSERT_TRUE(m_pView->Link().StartTransfer(FALSE));
    ASSERT_TRUE(WaitFor([this] { return m_pView->Link().IsIoRunning() != 0; }));

    // The exit command runs the clean-up once, ends the worker, empties the source list, clears
    // the progress window pointer and hides the frame.
    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_EXIT, 0);
    EXPECT_EQ(m_pView->m_nCleanups, 1);
    EXPECT_EQ(m_pView->IsShutDown(), TRUE);
    EXPECT_EQ(m_pView->Link().IsIoRunning(), 0);
    EXPECT_EQ(m_pView->Form().m_cbSource.GetCount(), 0);
    EXPECT_EQ(ProgressDlgPtr, nullptr);
    EXPECT_FALSE(m_pFrame->GetSafeHwnd()->isVisible()) << "the main window closed";

    // The window going after the exit must not run the clean-up a second time.
    m_pView->OnDestroy();
    EXPECT_EQ(m_pView->m_nCleanups, 1);
}

TEST_F(ViewHandlers, WindowGoingWithoutExitRunsTheCleanupOnce)
{
    m_pView->OnDestroy();
    // A second destroy without an exit still counts one clean-up.
    m_pView->OnDestroy();
    EXPECT_EQ(m_pView->m_nCleanups, 1);
}

} // namespace
