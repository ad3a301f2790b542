// The car plan of the output page on the real main window and model: a speaker-position button
// shows while a channel holds its role, stands for that channel and picks it with a real click;
// the plan lights the current channel whichever way it was chosen; the check after a preset
// load; the crossover reload after a role change; and the plan's place on the page, clear of
// every other control, in both languages.

#include "ViewHarness.h"

#include "model/Filter.h"
#include "model/ValueTables.h"
#include "protocol/FrameFormat.h"
#include "model/SpeakerRoles.h"
#include "pages/output/OutputDlg.h"
#include "platform/MessageBoxHook.h"
#include "res/MainMenus.h"
#include "res/SkinStore.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/PostedSettle.h"

#include <QDir>
#include <QTest>

using namespace viewharness;

namespace {

using casenames::PrintTo;

class RoleButtons : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_pView->SelectPage(1, TRUE);
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            SetRole(ch, 0);
    }

    COutputDlg& Page() { return m_pView->Form().m_OutputDlg; }
    COutBandColumns& Bands() { return Page().Bands(); }
    CCrossoverPanel& Crossover() { return Page().Crossover(); }
    CCarPlan& CarPlan() { return Page().CarPlan(); }
    CBtnPng& Button(UINT id) { return CarPlan().m_btnRoles[id - COutputDlg::IDC_ROLE_FIRST]; }
    // The role in the shared table and in the channel object, as the view keeps them.
    void SetRole(int ch, int role)
    {
        SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = BYTE(role);
        Out(ch).SetSpeakerRole(BYTE(role));
    }
    void Refresh() { ASSERT_TRUE(Page().RefreshPage()); }
    std::vector<UINT> ShownButtons()
    {
        std::vector<UINT> shown;
        for (UINT id = 4600; id <= 4623; ++id)
            if (Button(id).IsWindowVisible())
                shown.push_back(id);
        return shown;
    }
    void Click(UINT id)
    {
        QTest::mouseClick(Button(id).GetSafeHwnd(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    }
    // The strips the view shows selected, by channel.
    std::vector<int> SelectedStrips()
    {
        std::vector<int> selected;
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            if (m_pView->Form().m_OutRouteDlg[std::size_t(ch)].IsSelected())
                selected.push_back(ch);
        return selected;
    }
};

// The button of each role, as the car plan assigns them.
struct RoleCase
{
    const char* name;
    int role;
    UINT button;
};

const RoleCase RoleCases[] = {
    {"FrontLeftTweeter", 1, 4605},    {"FrontLeftMid", 2, 4604},         {"FrontLeftWoofer", 3, 4603},
    {"FrontLeftMidTweeter", 4, 4606}, {"FrontLeftMidWoofer", 5, 4607},   {"FrontLeftFull", 6, 4608},
    {"FrontRightTweeter", 7, 4611},   {"FrontRightMid", 8, 4610},        {"FrontRightWoofer", 9, 4609},
    {"FrontRightMidTweeter", 10, 4612}, {"FrontRightMidWoofer", 11, 4613}, {"FrontRightFull", 12, 4614},
    {"RearLeftTweeter", 13, 4616},    {"RearLeftWoofer", 14, 4615},      {"RearLeftFull", 15, 4619},
    {"RearRightTweeter", 16, 4618},   {"RearRightWoofer", 17, 4617},     {"RearRightFull", 18, 4620},
    {"CentreTweeter", 19, 4601},      {"CentreWoofer", 20, 4600},        {"CentreFull", 21, 4602},
    {"LeftSub", 22, 4621},            {"RightSub", 23, 4622},            {"Sub", 24, 4623},
};

class RoleButtonOfRole : public RoleButtons, public testing::WithParamInterface<RoleCase>
{
};

TEST_P(RoleButtonOfRole, ShowsForItsChannelAloneCheckedWhileCurrent)
{
    const RoleCase& c = GetParam();
    SetRole(6, c.role);
    CurOutChannel = 2;
    Refresh();
    EXPECT_EQ(ShownButtons(), std::vector<UINT>{c.button});
    EXPECT_EQ(Button(c.button).GetUserValue(), 6);
    EXPECT_EQ(Button(c.button).GetCheck(), 0) << "channel 7 is not the current one";

    CurOutChannel = 6;
    Refresh();
    EXPECT_EQ(Button(c.button).GetCheck(), 1);

    Page().RedrawRoleButtons(c.role, 0);
    EXPECT_EQ(Button(c.button).GetCheck(), 0);
    Page().HideRoleButton(c.role);
    EXPECT_TRUE(ShownButtons().empty());
    Page().ShowRoleButton(c.role, TRUE, 9);
    EXPECT_EQ(ShownButtons(), std::vector<UINT>{c.button});
    EXPECT_EQ(Button(c.button).GetUserValue(), 9);
    EXPECT_EQ(Button(c.button).GetCheck(), 1);
}

INSTANTIATE_TEST_SUITE_P(Roles, RoleButtonOfRole, testing::ValuesIn(RoleCases), casenames::CaseName());

TEST_F(RoleButtons, NoRoleHidesEveryButtonAndRolesOutsideThePlanChangeNothing)
{
    Refresh();
    EXPECT_TRUE(ShownButtons().empty());

    SetRole(0, 1);
    Refresh();
    for (int role : {-1, 0, 25, 200}) {
        SCOPED_TRACE(role);
        Page().ShowRoleButton(role, TRUE, 3);
        Page().RedrawRoleButtons(role, 1);
        Page().HideRoleButton(role);
        EXPECT_EQ(ShownButtons(), std::vector<UINT>{4605});
        EXPECT_EQ(Button(4605).GetUserValue(), 0);
    }
}

TEST_F(RoleButtons, OfTwoChannelsWithOneRoleTheHigherOwnsTheButton)
{
    SetRole(3, 7);
    SetRole(8, 7);
    CurOutChannel = 3;
    Refresh();
    EXPECT_EQ(Button(4611).GetUserValue(), 8);
    EXPECT_EQ(Button(4611).GetCheck(), 0);
}

TEST_F(RoleButtons, AButtonNamesItsChannelAndRoleInTheCurrentLanguage)
{
    SetRole(4, 22);
    Refresh();
    const TextPair& name = SpeakerRoleName(22);
    EXPECT_EQ(Button(4621).GetSafeHwnd()->toolTip().toStdString(), std::string("CH5 ") + name.English);
    UiChinese = 1;
    m_pView->ApplyFormLanguage();
    EXPECT_EQ(Button(4621).GetSafeHwnd()->toolTip().toStdString(), std::string("CH5 ") + name.Chinese);
}

TEST_F(RoleButtons, ClickMakesTheChannelCurrentReloadsThePageAndSelectsItsGroupsStrips)
{
    SetRole(1, 1);
    SetRole(4, 9);
    LinkGroup[10] = LinkGroup[4].load();
    SetRole(10, 3);
    Out(4).GetBand(6)->SetGainStep(250);
    m_pView->SendMessage(WM_STRIP_SELECT, 1, 0);
    Refresh();
    ASSERT_EQ(SelectedStrips(), std::vector<int>{1});
    ASSERT_EQ(Button(4605).GetCheck(), 1);

    Click(4609);
    ASSERT_TRUE(WaitFor([] { return CurOutChannel == 4; }));
    EXPECT_EQ(Bands().m_bands[6].m_spinGain.GetValue(), 250) << "the page shows channel 5";
    EXPECT_EQ(SelectedStrips(), (std::vector<int>{4, 10}));
    EXPECT_EQ(Button(4605).GetCheck(), 0) << "the old channel's button";
    EXPECT_EQ(Button(4609).GetCheck(), 1);
    EXPECT_EQ(Button(4603).GetCheck(), 0) << "a group member's button is not checked by a click";
}

TEST_F(RoleButtons, ClickOnTheCurrentChannelsButtonDoesNothing)
{
    SetRole(5, 12);
    CurOutChannel = 5;
    Refresh();
    Out(5).GetBand(0)->SetGainStep(300);
    Click(4614);
    ASSERT_TRUE(CPostedSettle::Wait());
    EXPECT_EQ(CurOutChannel, 5);
    EXPECT_NE(Bands().m_bands[0].m_spinGain.GetValue(), 300) << "no reload";
}

// Channels 1 and 2 are linked and channel 1 was selected on its strip, which checks both buttons.
struct LinkedClickCase
{
    const char* name;
    int roleOfSecond;
    UINT button;
    int currentAfter;
};

class RoleButtonOfLinkedChannel : public RoleButtons, public testing::WithParamInterface<LinkedClickCase>
{
};

TEST_P(RoleButtonOfLinkedChannel, CheckedSubwooferStaysAsItIsOtherButtonsPickTheirChannel)
{
    const LinkedClickCase& c = GetParam();
    SetRole(0, 2);
    SetRole(1, c.roleOfSecond);
    LinkGroup[1] = LinkGroup[0].load();
    CurOutChannel = 5;
    Refresh();
    m_pView->SendMessage(WM_STRIP_SELECT, 0, 0);
    ASSERT_EQ(Button(c.button).GetCheck(), 1);

    Click(c.button);
    if (c.currentAfter == 0) {
        ASSERT_TRUE(CPostedSettle::Wait());
    }
    EXPECT_TRUE(WaitFor([&] { return CurOutChannel == c.currentAfter; }));
}

const LinkedClickCase LinkedClickCases[] = {
    {"Subwoofer", 24, 4623, 0},
    {"FrontLeftTweeter", 1, 4605, 1},
};

INSTANTIATE_TEST_SUITE_P(Roles, RoleButtonOfLinkedChannel, testing::ValuesIn(LinkedClickCases), casenames::CaseName());

TEST_F(RoleButtons, CheckAfterPresetLoadFollowsTheLinkAndTheRoles)
{
    // The L&R link off: nothing at all.
    CurOutChannel = 3;
    Page().CheckRoleView();
    EXPECT_EQ(CurOutChannel, 3);

    // On, without any role: the link goes off and the selector's spare button is unchecked.
    LRLinkLit = 1;
    Page().m_dlgDelay.m_btnSpare.SetCheck(1);
    Page().CheckRoleView();
    EXPECT_EQ(LRLinkLit, 0);
    EXPECT_EQ(Page().m_dlgDelay.m_btnSpare.GetCheck(), 0);
    EXPECT_EQ(CurOutChannel, 3);

    // On, with roles on channels 5 and 8 and none on the current one: channel 5 takes over.
    LRLinkLit = 1;
    SetRole(7, 1);
    SetRole(4, 7);
    Out(4).GetBand(2)->SetGainStep(111);
    Page().CheckRoleView();
    EXPECT_EQ(CurOutChannel, 4);
    EXPECT_EQ(LRLinkLit, 1);
    EXPECT_EQ(Bands().m_bands[2].m_spinGain.GetValue(), 111) << "the page shows channel 5";

    // The current channel holds a role: it stays.
    CurOutChannel = 7;
    Page().CheckRoleView();
    EXPECT_EQ(CurOutChannel, 7);
}

TEST_F(RoleButtons, CrossoverReloadShowsTheRolesDefaultCrossoverInEveryControl)
{
    CurOutChannel = 2;
    Refresh();
    CKTV_OutData& out = Out(2);
    out.GetHPF()->SetFreq(2500, FALSE);
    out.GetHPF()->SetSlope(0, FALSE);
    out.GetHPF()->SetAlign(1, FALSE);
    out.GetLPF()->SetFreq(9000, FALSE);
    out.GetLPF()->SetSlope(8, FALSE);
    out.GetLPF()->SetAlign(2, FALSE);
    Page().RefreshCrossover();

    EXPECT_EQ(Crossover().m_spinHpf.GetValue(), 2500);
    EXPECT_EQ(Crossover().m_editHpf.GetWindowText(), "2500Hz");
    EXPECT_EQ(Crossover().m_sliderHpf.GetPos(), XoverFreqIndex(2500)) << "the thumb follows the field";
    EXPECT_EQ(Crossover().m_btnHpfSlope.GetCurSel(), 0);
    EXPECT_FALSE(Crossover().m_btnHpfAlign.IsWindowEnabled()) << "6 dB/Oct has no alignment";
    EXPECT_EQ(Crossover().m_spinLpf.GetValue(), 9000);
    EXPECT_EQ(Crossover().m_sliderLpf.GetPos(), XoverFreqIndex(9000));
    EXPECT_EQ(Crossover().m_btnLpfSlope.GetCurSel(), 8);
    EXPECT_TRUE(Crossover().m_btnLpfAlign.IsWindowEnabled()) << "OFF keeps the alignment free";
    EXPECT_EQ(Crossover().m_btnLpfAlign.GetCurSel(), 2);

    out.GetHPF()->SetSlope(3, FALSE);
    Page().RefreshCrossover();
    EXPECT_TRUE(Crossover().m_btnHpfAlign.IsWindowEnabled());
    EXPECT_EQ(Crossover().m_btnHpfAlign.GetWindowText(), "Bessel") << "the chosen text comes back";
}

TEST_F(RoleButtons, HighPassSlopeListHoldsNineItemsForEveryRoleAndLanguage)
{
    CurOutChannel = 0;
    for (int chinese : {0, 1}) {
        UiChinese = chinese;
        for (int role = 0; role <= 24; ++role) {
            SetRole(0, role);
            Out(0).ApplySpeakerRole(BYTE(role));
            Page().RefreshCrossover();
            ASSERT_EQ(Crossover().m_btnHpfSlope.GetCount(), 9) << "role " << role;
        }
        Crossover().m_btnHpfSlope.SetCurSel(8);
        EXPECT_EQ(Crossover().m_btnHpfSlope.GetWindowText(), chinese ? "关闭" : "OFF");
    }
}

TEST_F(RoleButtons, RefusedCrossoverFrequencyAsksOnceAndLeavesTheRestAlone)
{
    CurOutChannel = 2;
    Refresh();
    GoOnline();
    TakeQueue();
    Out(2).GetHPF()->SetFreq(25000, FALSE);
    Out(2).GetHPF()->SetSlope(5, FALSE);
    std::vector<std::string> asked;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, UINT, int) {
        asked.push_back(text);
        return IDYES;
    });
    Page().RefreshCrossover();
    SetMessageBoxHandler(previous);
    EXPECT_EQ(asked.size(), 1u);
    const std::vector<QueuedFrame> frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u) << "the device is told which preset to restore";
    EXPECT_EQ(frames[0].m_nItem, SYS_LOADED_PRESET);
    EXPECT_NE(Crossover().m_btnHpfSlope.GetCurSel(), 5) << "the lists stay as they were";
}

// A crossover frequency beyond its field is asked about once per reload, however many steps of
// the reload set the crossover controls.
TEST_F(RoleButtons, AReloadAsksOnceAboutACrossoverBeyondItsField)
{
    CurOutChannel = 2;
    Out(2).GetHPF()->SetFreq(25000, FALSE);
    std::vector<std::string> asked;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, UINT, int) {
        asked.push_back(text);
        return IDNO;
    });
    const BOOL refreshed = Page().RefreshPage();
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(refreshed) << "No clamps the field and the reload goes on";
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Crossover().m_spinHpf.GetValue(), 20000);
    EXPECT_EQ(Out(2).GetHPF()->GetFreq(), 25000) << "the model keeps its value";
}

// The page holds its painting while a click reloads it; a reload cut short by a refused value
// lets it paint again all the same.
TEST_F(RoleButtons, AClickOnAChannelWithARefusedValueLeavesThePagePainting)
{
    SetRole(6, 20);
    CurOutChannel = 1;
    Refresh();
    Out(6).GetBand(4)->SetGainStep(330);
    std::vector<std::string> asked;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, UINT, int) {
        asked.push_back(text);
        return IDYES;
    });
    Click(4600);
    EXPECT_TRUE(WaitFor([] { return CurOutChannel == 6; }));
    SetMessageBoxHandler(previous);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Page().GetSafeHwnd()->updatesEnabled());
    EXPECT_TRUE(Page().IsWindowVisible());
}

// A user's session with real mouse and keys: channel 3 picked on the car plan, a band gain typed,
// another band dragged on the graph, the high-pass slope chosen. Online the two bands and the
// crossover of channel 3, and nothing else, wait for the worker, which sends the crossover first
// and then the bands in band order; offline the model changes and nothing waits.
class RoleButtonSession : public RoleButtons, public testing::WithParamInterface<bool>
{
protected:
    // What the worker's scans would send now, as (channel, slot) of the output frames; once
    // nothing waits, a scan gives the poll.
    std::vector<std::pair<int, int>> OutputFrames()
    {
        std::vector<std::pair<int, int>> frames;
        for (int scan = 0; scan < 64; ++scan) {
            const std::unique_ptr<CSendData> packet = m_pData->NextPendingPacket();
            if (packet && packet->GetBuf()[FRAME_TYPE] == TYPE_OUTPUT)
                frames.emplace_back(packet->GetBuf()[FRAME_ITEM], packet->GetBuf()[FRAME_PARAM]);
        }
        return frames;
    }
};

TEST_P(RoleButtonSession, PickTypeAndDragReachOnlyThePickedChannel)
{
    const bool online = GetParam();
    constexpr int Picked = 2;
    m_pFrame->GetSafeHwnd()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame->GetSafeHwnd()));
    SetRole(Picked, 3);
    CFilter* dragged = Out(Picked).GetBand(17);
    dragged->SetGainStep(230);
    CurOutChannel = 0;
    Refresh();
    if (online)
        GoOnline();
    OutputFrames();

    Click(4603);
    ASSERT_TRUE(WaitFor([] { return CurOutChannel == Picked; }));

    QWidget* field = Bands().m_bands[6].m_editGain.GetSafeHwnd();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "4.0");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Out(Picked).GetBand(6)->GetGainStep() == 240; }));

    Page().m_graph.Redraw(17);
    QWidget* graph = Page().m_graph.GetSafeHwnd();
    const GraphPoint c = dragged->GetHandleRect().CenterPoint();
    const QPoint grab(c.x, c.y);
    QTest::mouseMove(graph, grab + QPoint(25, 25));
    QTest::mouseMove(graph, grab);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(graph, grab + QPoint(0, -30));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, grab + QPoint(0, -30));
    ASSERT_TRUE(WaitFor([&] { return dragged->GetGainStep() > 230; }));
    EXPECT_TRUE(WaitFor([&] { return Bands().m_bands[17].m_spinGain.GetValue() == dragged->GetGainStep(); }));

    const int slope = Out(Picked).GetHPF()->GetSlope() == 4 ? 5 : 4;
    ChooseFromDropList(Crossover().m_btnHpfSlope, slope);
    EXPECT_EQ(Out(Picked).GetHPF()->GetSlope(), slope);

    const std::vector<std::pair<int, int>> outputFrames = OutputFrames();
    const std::vector<std::pair<int, int>> expected = {{Picked, Out(Picked).GetHPF()->GetSlotId()},
                                                       {Picked, Out(Picked).GetBand(6)->GetSlotId()},
                                                       {Picked, dragged->GetSlotId()}};
    if (online)
        EXPECT_EQ(outputFrames, expected);
    else
        EXPECT_TRUE(outputFrames.empty());
    EXPECT_TRUE(TakeQueue().empty()) << "edits wait for the worker; the page queues nothing itself";
}

INSTANTIATE_TEST_SUITE_P(Link, RoleButtonSession, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Online" : "Offline"; });

// The plan lights the current channel's speaker whichever way the channel was chosen. The plan
// holds front-left tweeter (channel 1), front-right tweeter (channel 2) and front-left woofer
// (channel 5); channel 3 has no role. The channels' blocks carry role bytes of their own, as a
// recalled preset leaves them: the plan goes by the roles it shows, never by those bytes.
class PlanFollowsChannel;
using ChoiceRoad = void (PlanFollowsChannel::*)(int);

struct ChoiceCase
{
    const char* name;
    int from;
    ChoiceRoad road;
    int target;
    std::vector<UINT> lit;
};

class PlanFollowsChannel : public RoleButtons, public testing::WithParamInterface<ChoiceCase>
{
public:
    void ClickStrip(int ch)
    {
        QTest::mouseClick(Strip(ch), Qt::LeftButton, Qt::NoModifier, QPoint(10, 6));
    }
    void StripKey(int ch)
    {
        Strip(ch)->setFocus();
        QTest::keyClick(Strip(ch), Qt::Key_Space);
    }
    void ClickPlan(int ch) { Click(RoleButtonId(ChannelSpeakerRole(ch))); }
    void PlanKey(int ch)
    {
        QWidget* button = Button(RoleButtonId(ChannelSpeakerRole(ch))).GetSafeHwnd();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    // The L&R link switched on with the direction dialog confirmed: the link's pairs are found by
    // role, so the selection moves off a channel without one.
    void SwitchLRLinkOn(int)
    {
        m_nModalAnswer = IDOK;
        QTest::mouseClick(m_pView->Form().m_btnLRLink.GetSafeHwnd(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    // The check after a preset load with the L&R link lit.
    void CheckAfterPresetLoad(int)
    {
        LRLinkLit = 1;
        Page().CheckRoleView();
    }
    void SwitchLanguage(int) { m_pView->SendMessage(WM_COMMAND, ID_LANGUAGE, 0); }
    void ReadLive(int)
    {
        GoOnline();
        m_pView->SendMessage(WM_READ_LIVE_DONE, 0, 0);
    }

protected:
    void SetUp() override
    {
        RoleButtons::SetUp();
        ShowOutputPage();
        for (const auto& [ch, role] : {std::pair{0, 1}, {1, 7}, {4, 3}})
            m_pView->SendMessage(WM_STRIP_ROLE, WPARAM(ch), LPARAM(role));
        for (const auto& [ch, block] : {std::pair{0, 9}, {1, 0}, {2, 7}, {4, 21}})
            Out(ch).SetSpeakerRole(BYTE(block));
    }

    static UINT RoleButtonId(int role) { return CCarPlan::RoleButtonId(role); }
    QWidget* Strip(int ch) { return m_pView->Form().m_OutRouteDlg[std::size_t(ch)].m_btnSelect.GetSafeHwnd(); }
    // The shown buttons whose check flag is set.
    std::vector<UINT> CheckedButtons()
    {
        std::vector<UINT> lit;
        for (UINT id : ShownButtons())
            if (Button(id).GetCheck())
                lit.push_back(id);
        return lit;
    }
    // The shown buttons that show their pressed picture in the window as the user sees it.
    std::vector<UINT> LitOnScreen()
    {
        QWidget* frame = m_pFrame->GetSafeHwnd();
        const QImage screen = frame->grab().toImage();
        std::vector<UINT> lit;
        for (UINT id : ShownButtons()) {
            const QPoint centre = Button(id).GetSafeHwnd()->rect().center();
            const QPoint at = Button(id).GetSafeHwnd()->mapTo(frame, centre);
            const UINT pressed = PressedPicture(id);
            const QImage picture = CSkinStore::Instance().Image(pressed);
            if (screen.pixel(at) == picture.pixel(centre))
                lit.push_back(id);
        }
        return lit;
    }
    // The pressed pictures of the plan's three buttons.
    static UINT PressedPicture(UINT id)
    {
        switch (id) {
        case 4605: return 7102;
        case 4611: return 7112;
        case 4603: return 7108;
        default: return 0;
        }
    }
};

TEST_P(PlanFollowsChannel, LightsTheCurrentChannelsSpeaker)
{
    const ChoiceCase& c = GetParam();
    CurOutChannel = c.from;
    Refresh();
    (this->*c.road)(c.target);
    ASSERT_TRUE(WaitFor([&] { return CurOutChannel == c.target; })) << "now " << CurOutChannel;
    QCoreApplication::processEvents();
    EXPECT_EQ(CheckedButtons(), c.lit);
    EXPECT_EQ(LitOnScreen(), c.lit);
}

const ChoiceCase ChoiceCases[] = {
    {"StripButton", 4, &PlanFollowsChannel::ClickStrip, 1, {4611}},
    {"StripButtonOfAChannelWithoutRole", 4, &PlanFollowsChannel::ClickStrip, 2, {}},
    {"StripButtonByKey", 4, &PlanFollowsChannel::StripKey, 1, {4611}},
    {"PlanButton", 1, &PlanFollowsChannel::ClickPlan, 4, {4603}},
    {"PlanButtonByKey", 1, &PlanFollowsChannel::PlanKey, 4, {4603}},
    {"LRLinkOn", 2, &PlanFollowsChannel::SwitchLRLinkOn, 0, {4605, 4611}},
    {"PresetLoadCheck", 2, &PlanFollowsChannel::CheckAfterPresetLoad, 0, {4605}},
    {"LanguageSwitch", 1, &PlanFollowsChannel::SwitchLanguage, 1, {4611}},
    {"LiveRead", 1, &PlanFollowsChannel::ReadLive, 1, {4611}},
};

INSTANTIATE_TEST_SUITE_P(Roads, PlanFollowsChannel, testing::ValuesIn(ChoiceCases), casenames::CaseName());

// Every button of the plan, shown at once, and the column of the channel line toggles lie on the
// page and clear of every other control.
TEST_F(RoleButtons, ThePlanFitsThePageAndOverlapsNothingInBothLanguages)
{
    for (int role = 1; role <= 24; ++role)
        Page().ShowRoleButton(role, role == 9, role % 12);
    const QRect pageRect = Page().GetSafeHwnd()->rect();
    std::vector<QWidget*> controls;
    for (QObject* child : Page().GetSafeHwnd()->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->isVisible())
            controls.push_back(widget);
    for (UINT id = 4600; id <= 4623; ++id) {
        const QRect r = Button(id).GetSafeHwnd()->geometry();
        SCOPED_TRACE(id);
        EXPECT_TRUE(pageRect.contains(r));
        EXPECT_TRUE(r.width() == 34 || r.width() == 24 || r.width() == 30) << "the picture's size";
        for (QWidget* other : controls) {
            if (other == Button(id).GetSafeHwnd())
                continue;
            EXPECT_FALSE(r.intersects(other->geometry())) << "meets the control at " << other->x() << "," << other->y();
        }
    }
    // The column of the channel line toggles, beside the graph, holds its twelve toggles.
    QWidget* column = Page().m_dlgChannelLine.GetSafeHwnd();
    ASSERT_TRUE(column->isVisible());
    EXPECT_TRUE(pageRect.contains(column->geometry()));
    for (QWidget* other : controls) {
        if (other == column)
            continue;
        EXPECT_FALSE(column->geometry().intersects(other->geometry()))
            << "the toggles meet the control at " << other->x() << "," << other->y();
    }
    for (CBitButton& toggle : Page().m_dlgChannelLine.m_btnLine)
        EXPECT_TRUE(column->rect().contains(toggle.GetSafeHwnd()->geometry())) << toggle.GetDlgCtrlID();
    for (int chinese : {1, 0}) {
        UiChinese = chinese;
        m_pView->ApplyFormLanguage();
        const QByteArray dir = qgetenv("VYJ_GRAB_DIR");
        if (!dir.isEmpty())
            m_pFrame->GetSafeHwnd()->grab().save(
                QDir(QString::fromUtf8(dir)).filePath(QStringLiteral("car_plan_%1.png").arg(chinese ? "zh" : "en")));
    }
}

TEST_F(RoleButtons, PicturesTellIdleHotAndPressedApart)
{
    const UINT families[][3] = {{7100, 7101, 7102}, {7103, 7104, 7105}, {7106, 7107, 7108}, {7110, 7111, 7112},
                                {7113, 7114, 7115}, {7116, 7117, 7118}, {7120, 7121, 7122}, {7123, 7124, 7125},
                                {582, 583, 584},    {585, 586, 587},    {588, 589, 590}};
    CSkinStore& store = CSkinStore::Instance();
    for (const auto& ids : families) {
        SCOPED_TRACE(ids[0]);
        const QImage idle = store.Image(ids[0]), hot = store.Image(ids[1]), pressed = store.Image(ids[2]);
        ASSERT_FALSE(idle.isNull());
        EXPECT_EQ(hot.size(), idle.size());
        EXPECT_EQ(pressed.size(), idle.size());
        EXPECT_NE(idle, hot);
        EXPECT_NE(idle, pressed);
        EXPECT_NE(hot, pressed);
        EXPECT_EQ(qAlpha(idle.pixel(0, 0)), 0) << "the corners let the plan show through";
    }
}

} // namespace
