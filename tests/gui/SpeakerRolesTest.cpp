// The view's speaker roles, output map and left/right link: a strip's role choice with its mix,
// crossover and frames, the device's roles read back and repaired, emptying and restoring the map,
// and the L/R link both ways. The last test runs the real view against the simulated device.

#include "tests/gui/ViewHarness.h"

#include "link/ProgressSink.h"
#include "model/Filter.h"
#include "model/SourceMatrix.h"
#include "model/SpeakerRoles.h"
#include "model/TextFields.h"
#include "pages/input/All_Link_Dlg.h"
#include "pages/input/ReMap_Dlg.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/Menu.h"
#include "protocol/FrameBuilders.h"
#include "protocol/ImageLayout.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimFrame.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/ViewOnRig.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>

namespace {

using casenames::PrintTo;
using viewharness::QueuedFrame;
using viewharness::ViewFixture;
using viewharness::WaitFor;

constexpr int MasterByte = 6;

// --- the default mix of each role ------------------------------------------------------------

struct MixCase
{
    const char* name;
    std::vector<int> roles;
    std::set<int> sources; // the sources that sound; every other one is 0
    BYTE level;
};

const MixCase MixCases[] = {
    {"None", {0}, {}, 0},
    {"FrontLeft", {1, 2, 3, 4, 5, 6}, {1, 11, 13, 15}, 100},
    {"FrontRight", {7, 8, 9, 10, 11, 12}, {2, 12, 14, 16}, 100},
    {"RearLeft", {13, 14, 15}, {3, 11, 13, 15}, 100},
    {"RearRight", {16, 17, 18}, {4, 12, 14, 16}, 100},
    {"Centre", {19, 20, 21}, {1, 2, 11, 12, 13, 14, 15, 16}, 50},
    {"SubLeft", {22}, {1, 11, 13, 15}, 100},
    {"SubRight", {23}, {2, 12, 14, 16}, 100},
    {"SubBoth", {24}, {1, 2, 11, 12, 13, 14, 15, 16}, 100},
    {"UnknownRoles", {25, 200, 255}, {}, 0},
};

const MixCase& MixOf(int role)
{
    for (const MixCase& c : MixCases)
        if (std::find(c.roles.begin(), c.roles.end(), role) != c.roles.end())
            return c;
    ADD_FAILURE() << "no mix case for role " << role;
    return MixCases[0];
}

void ExpectMix(CKTV_OutData& out, int role)
{
    const MixCase& expected = MixOf(role);
    for (int source = 1; source <= 16; ++source)
        EXPECT_EQ(out.GetMixLevel(source), expected.sources.count(source) ? expected.level : 0)
            << "source " << source << " of role " << role;
}

class RoleMixTest : public ViewFixture, public ::testing::WithParamInterface<MixCase>
{
};

TEST_P(RoleMixTest, SetsTheSixteenLevelsOfTheRole)
{
    GoOnline();
    for (int role : GetParam().roles) {
        for (int source = 1; source <= 16; ++source)
            Out(3).SetMixLevel(source, 7);
        m_pView->Roles().ApplyRoleMix(3, role);
        ExpectMix(Out(3), role);

        // The same levels again change nothing, so nothing is marked for sending.
        Out(3).SetMixAPending(0);
        Out(3).SetMixBPending(0);
        m_pView->Roles().ApplyRoleMix(3, role);
        EXPECT_FALSE(Out(3).IsMixAPending()) << role;
        EXPECT_FALSE(Out(3).IsMixBPending()) << role;
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, RoleMixTest, ::testing::ValuesIn(MixCases), casenames::CaseName());

// --- a role chosen on a strip ------------------------------------------------------------------

class SpeakerRoles : public ViewFixture
{
protected:
    void SetRoles(std::initializer_list<int> roles)
    {
        int ch = 0;
        for (int role : roles) {
            SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = BYTE(role);
            system_spk_type[ch] = BYTE(role);
            Out(ch).SetSpeakerRole(BYTE(role));
            ++ch;
        }
        ResetSpeakerRoleStates();
        std::copy_n(system_spk_type, 12, SpeakerRoleState + SPEAKER_ROLE_OF_CHANNEL);
        RecomputeSpeakerRoles();
    }

    // The modal dialogs as a user would answer them: the chooser's choice or the copy direction,
    // then OK; the message box with OK.
    void AnswerDialogs(int choice, int answer = IDOK)
    {
        const MessageBoxHandler old = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_boxTexts.push_back(text);
            return IDOK;
        });
        if (!m_bBoxHooked)
            m_oldBox = old;
        m_bBoxHooked = true;
        CDialog::SetModalHook([this, choice, answer](CDialog& dialog) {
            m_modalKinds.push_back(typeid(dialog).name());
            if (auto* box = dynamic_cast<CMessageDlg*>(&dialog)) {
                m_boxTexts.push_back(box->GetTextControl().GetWindowText());
                return IDOK;
            }
            if (auto* remap = dynamic_cast<CReMap_Dlg*>(&dialog))
                remap->m_nChoice = choice;
            if (auto* link = dynamic_cast<CAll_Link_Dlg*>(&dialog))
                link->m_nDirection = choice;
            return answer;
        });
    }

    CWnd* RoleButton(int ch) { return &m_pView->Form().m_OutRouteDlg[ch].m_btnRole; }

    void ExpectRoleButtonsEnabled(bool enabled)
    {
        for (int ch = 0; ch < 12; ++ch)
            EXPECT_EQ(bool(RoleButton(ch)->IsWindowEnabled()), enabled) << ch;
    }

    static std::vector<std::pair<int, int>> Kinds(const std::vector<QueuedFrame>& frames)
    {
        std::vector<std::pair<int, int>> kinds;
        for (const QueuedFrame& f : frames)
            kinds.push_back({f.m_nType, f.m_nItem});
        return kinds;
    }

    void TearDown() override
    {
        if (m_bBoxHooked)
            SetMessageBoxHandler(m_oldBox);
        ViewFixture::TearDown();
    }

    MessageBoxHandler m_oldBox;
    bool m_bBoxHooked = false;
};

// Role 4 (free by default) on output 5 while connected: the device gets the two role items and
// the channel's crossover between the master switch going off and coming back.
TEST_F(SpeakerRoles, RoleChosenWhileConnectedQueuesRolesAndCrossoverInsideTheMasterHold)
{
    GoOnline();
    system_data[MasterByte] = 1;
    CurOutChannel = 4;
    MixBeforeCrossover = 1;

    m_pView->SendMessage(WM_STRIP_ROLE, 4, 4);

    const std::vector<QueuedFrame> frames = TakeQueue();
    ASSERT_EQ(Kinds(frames), (std::vector<std::pair<int, int>>{{TYPE_SYSTEM, SYS_ADVANCED},
                                                               {TYPE_SYSTEM, SYS_SPEAKER_ROLES_1},
                                                               {TYPE_SYSTEM, SYS_SPEAKER_ROLES_2},
                                                               {TYPE_OUTPUT, 4},
                                                               {TYPE_SYSTEM, SYS_ADVANCED}}));
    EXPECT_EQ(frames[0].m_bytes[FRAME_HEADER_LEN + MasterByte], 0) << "silent while the role changes";
    EXPECT_EQ(frames[1].m_bytes[FRAME_HEADER_LEN + 4], 4) << "output 5's role in the first item";
    EXPECT_EQ(frames[3].m_bytes[FRAME_PARAM], OutChannelBlock::SLOT_CROSSOVER);
    EXPECT_EQ(frames[4].m_bytes[FRAME_HEADER_LEN + MasterByte], 1) << "and the switch back";
    EXPECT_EQ(system_data[MasterByte], 1);

    EXPECT_EQ(ChannelSpeakerRole(4), 4);
    EXPECT_EQ(system_spk_type[4], 4);
    EXPECT_EQ(Out(4).GetSpeakerRole(), 4);
    EXPECT_EQ(MixBeforeCrossover, 0);
    EXPECT_EQ(m_pView->Form().m_OutRouteDlg[4].GetRoleText(), SpeakerRoleName(4).English);
    ExpectMix(Out(4), 4);
    EXPECT_TRUE(Out(4).IsMainPending()) << "the block's own role byte follows";
}

// Every channel's roles and crossovers go as they stand, none reloaded from its role.
TEST_F(SpeakerRoles, AllRolesGoWithEveryCrossoverAsItStands)
{
    GoOnline();
    CrossoverRec own = Out(7).GetCrossover();
    own.m_nHpfFreq = 123;
    Out(7).SetCrossover(own);

    m_pView->Roles().SendSpeakerRole(0, 1);

    std::vector<std::pair<int, int>> expected = {{TYPE_SYSTEM, SYS_ADVANCED},
                                                 {TYPE_SYSTEM, SYS_SPEAKER_ROLES_1},
                                                 {TYPE_SYSTEM, SYS_SPEAKER_ROLES_2}};
    for (int ch = 0; ch < 12; ++ch)
        expected.push_back({TYPE_OUTPUT, ch});
    expected.push_back({TYPE_SYSTEM, SYS_ADVANCED});
    EXPECT_EQ(Kinds(TakeQueue()), expected);
    EXPECT_EQ(Out(7).GetCrossover().m_nHpfFreq, 123);
    m_pView->Link().m_bConnected = 0;
    m_pView->Roles().SendSpeakerRole(0, 1);
    EXPECT_TRUE(TakeQueue().empty());
}

// The role's default crossover is what the channel takes, online or not; offline nothing queues.
TEST_F(SpeakerRoles, RoleChosenOfflineChangesTheModelAndQueuesNothing)
{
    CKTV_OutData reference;
    reference.BuildBands(30, 32, 0, 20, 20000);
    reference.ApplySpeakerRole(22);

    m_pView->SendMessage(WM_STRIP_ROLE, 4, 0);
    EXPECT_EQ(MixBeforeCrossover, 1);
    m_pView->SendMessage(WM_STRIP_ROLE, 4, 22);

    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(ChannelSpeakerRole(4), 22);
    EXPECT_EQ(Out(4).GetHPF()->GetFreq(), reference.GetHPF()->GetFreq());
    EXPECT_EQ(Out(4).GetLPF()->GetFreq(), reference.GetLPF()->GetFreq());
    ExpectMix(Out(4), 22);
}

struct BadRoleCase
{
    const char* name;
    WPARAM channel;
    LPARAM role;
};

class SpeakerRolesBadMessage : public SpeakerRoles, public ::testing::WithParamInterface<BadRoleCase>
{
};

// A message naming no output or no role is dropped: nothing is written past the role table and
// nothing reaches the device.
TEST_P(SpeakerRolesBadMessage, IsDroppedWithoutAnyChange)
{
    GoOnline();
    BYTE before[SPEAKER_ROLE_TABLE_SIZE];
    std::copy(std::begin(SpeakerRoleState), std::end(SpeakerRoleState), before);
    BYTE spkBefore[16];
    std::copy(std::begin(system_spk_type), std::end(system_spk_type), spkBefore);

    m_pView->SendMessage(WM_STRIP_ROLE, GetParam().channel, GetParam().role);

    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), SpeakerRoleState));
    EXPECT_TRUE(std::equal(std::begin(spkBefore), std::end(spkBefore), system_spk_type));
    EXPECT_TRUE(TakeQueue().empty());
}

INSTANTIATE_TEST_SUITE_P(Messages, SpeakerRolesBadMessage,
                         ::testing::Values(BadRoleCase{"ChannelPastTheLast", 12, 4},
                                           BadRoleCase{"NegativeChannel", WPARAM(-1), 4},
                                           BadRoleCase{"RolePastTheLast", 3, 25},
                                           BadRoleCase{"NegativeRole", 3, -1}),
                         casenames::CaseName());

// --- roles read from the device ----------------------------------------------------------------

struct ReadCase
{
    const char* name;
    WPARAM item;                       // 0: outputs 1..8 arrived, 1: all twelve
    std::vector<int> roles;            // system_spk_type as the device sent it
    std::vector<int> expected;         // the roles kept
    std::vector<int> expectedItems;    // the system items queued, in order
};

class SystemBlockRead : public SpeakerRoles, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(SystemBlockRead, RepairsDuplicatesSendsThemBackAndQueuesTheNameLast)
{
    GoOnline();
    LRLinkLit = 1;
    system_data[4] = 9;
    const ReadCase& c = GetParam();
    std::copy(c.roles.begin(), c.roles.end(), system_spk_type);

    m_pView->SendMessage(WM_SYSTEM_BLOCK_READ, c.item);

    for (size_t ch = 0; ch < c.expected.size(); ++ch) {
        EXPECT_EQ(ChannelSpeakerRole(int(ch)), c.expected[ch]) << ch;
        EXPECT_EQ(system_spk_type[ch], c.expected[ch]) << ch;
        EXPECT_EQ(Out(int(ch)).GetSpeakerRole(), c.expected[ch]) << ch;
        EXPECT_EQ(m_pView->Form().m_OutRouteDlg[ch].GetRoleText(), SpeakerRoleName(c.expected[ch]).English) << ch;
    }
    const std::vector<QueuedFrame> frames = TakeQueue();
    std::vector<int> items;
    for (const QueuedFrame& f : frames) {
        EXPECT_EQ(f.m_nType, TYPE_SYSTEM);
        items.push_back(f.m_nItem);
    }
    EXPECT_EQ(items, c.expectedItems);
    if (items.size() == 2u) {
        const size_t first = c.item ? 8 : 0;
        for (size_t ch = first; ch < std::min<size_t>(first + 8, 12); ++ch)
            EXPECT_EQ(frames[0].m_bytes[FRAME_HEADER_LEN + ch - first], c.expected[ch]) << ch;
    }
    EXPECT_EQ(LRLinkLit, 0);
    EXPECT_EQ(system_data[4], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SystemBlockRead,
    ::testing::Values(
        // Outputs 9 to 12 keep the roles the program knows for them (14, 17, 22, 23 by default).
        ReadCase{"FirstItemClean", 0, {1, 7, 2, 8, 3, 9, 13, 16}, {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23},
                 {SYS_NAME}},
        ReadCase{"FirstItemTwice", 0, {1, 7, 1, 8, 3, 9, 13, 1}, {1, 7, 0, 8, 3, 9, 13, 0, 14, 17, 22, 23},
                 {SYS_SPEAKER_ROLES_1, SYS_NAME}},
        ReadCase{"SecondItemTwice", 1, {1, 7, 2, 8, 3, 9, 13, 16, 14, 2, 22, 23},
                 {1, 7, 2, 8, 3, 9, 13, 16, 14, 0, 22, 23}, {SYS_SPEAKER_ROLES_2, SYS_NAME}}),
    casenames::CaseName());

// The role items' notice takes the device's source choice from the mode byte: 255, or any byte
// that names no choice, is off.
TEST_F(SpeakerRoles, TheSystemBlockReadTakesTheSourceChoiceFromTheModeByte)
{
    const std::pair<BYTE, int> cases[] = {{0, 0}, {2, 2}, {5, 5}, {6, 6}, {200, 6}, {255, 6}};
    for (const auto& [byte, choice] : cases) {
        SCOPED_TRACE(int(byte));
        SourceMatrix.m_nChoice = (choice + 1) % CSourceMatrix::ChoiceCount;
        ModeBytes[CSourceMatrix::ModeByte] = byte;
        m_pView->SendMessage(WM_SYSTEM_BLOCK_READ, 0);
        EXPECT_EQ(SourceMatrix.m_nChoice, choice);
    }
}

// --- the two role items as the worker reads them --------------------------------------------------

// The worker's engine stores each role item and posts its message, then reads on: the first item's
// message may be handled before the second item is in, or after. The program knows the default
// roles before the read.
struct RoleItemsCase
{
    const char* name;
    std::vector<int> device;        // the twelve roles the device holds
    std::vector<int> expected;      // the roles kept
    std::vector<int> expectedItems; // the system items queued, in order
};

const RoleItemsCase RoleItemsCases[] = {
    // The first item holds the roles the program knew for outputs 9 to 12.
    {"NoneTwice", {14, 17, 22, 23, 1, 7, 2, 8, 13, 16, 3, 9}, {14, 17, 22, 23, 1, 7, 2, 8, 13, 16, 3, 9},
     {SYS_NAME, SYS_NAME}},
    {"TwiceAcrossTheItems", {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 7}, {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 0},
     {SYS_NAME, SYS_SPEAKER_ROLES_2, SYS_NAME}},
    {"TwiceInTheFirstItem", {1, 7, 1, 8, 3, 9, 13, 16, 14, 17, 22, 23}, {1, 7, 0, 8, 3, 9, 13, 16, 14, 17, 22, 23},
     {SYS_SPEAKER_ROLES_1, SYS_NAME, SYS_NAME}},
    {"TwiceInEach", {1, 7, 1, 8, 3, 9, 13, 16, 14, 17, 17, 7}, {1, 7, 0, 8, 3, 9, 13, 16, 14, 17, 0, 0},
     {SYS_SPEAKER_ROLES_1, SYS_NAME, SYS_SPEAKER_ROLES_2, SYS_NAME}},
};

struct HandlingOrder
{
    const char* name;
    bool firstBeforeSecondItem; // the first item's message is handled before the second item is in
};

const HandlingOrder HandlingOrders[] = {{"FirstHandledAtOnce", true}, {"FirstHandledLate", false}};

class RoleItemsRead : public SpeakerRoles,
                      public ::testing::WithParamInterface<std::tuple<RoleItemsCase, HandlingOrder>>
{
protected:
    // The device's answer to the read of one role item, taken off the wire by the engine.
    void Receive(int item, const std::vector<int>& roles)
    {
        CSimFrame reply;
        reply.m_byCmd = SIM_DATA;
        reply.m_byType = TYPE_SYSTEM;
        reply.m_byItem = std::uint8_t(item);
        const size_t first = item == SYS_SPEAKER_ROLES_1 ? 0 : 8;
        for (size_t k = first; k < first + 8; ++k)
            reply.m_payload.push_back(k < roles.size() ? std::uint8_t(roles[k]) : 0);
        const SimBytes bytes = reply.Encode();
        ASSERT_TRUE(m_pView->Link().m_KTVCommand.ParseBytes(bytes.data(), int(bytes.size())));
    }
};

TEST_P(RoleItemsRead, RepairAndWritesDependOnTheRolesReadNotOnWhenTheMessagesAreHandled)
{
    const auto& [c, order] = GetParam();
    GoOnline();
    m_pView->Link().m_KTVCommand.AddPacket(MakeSystemReadRequest(SYS_SPEAKER_ROLES_1, 0));
    m_pView->Link().m_KTVCommand.AddPacket(MakeSystemReadRequest(SYS_SPEAKER_ROLES_2, 0));

    Receive(SYS_SPEAKER_ROLES_1, c.device);
    if (order.firstBeforeSecondItem)
        QCoreApplication::sendPostedEvents();
    Receive(SYS_SPEAKER_ROLES_2, c.device);
    QCoreApplication::sendPostedEvents();

    for (size_t ch = 0; ch < c.expected.size(); ++ch) {
        EXPECT_EQ(ChannelSpeakerRole(int(ch)), c.expected[ch]) << ch;
        EXPECT_EQ(system_spk_type[ch], c.expected[ch]) << ch;
        EXPECT_EQ(Out(int(ch)).GetSpeakerRole(), c.expected[ch]) << ch;
    }
    std::vector<int> items;
    for (const QueuedFrame& f : TakeQueue()) {
        items.push_back(f.m_nItem);
        if (f.m_nItem != SYS_SPEAKER_ROLES_1 && f.m_nItem != SYS_SPEAKER_ROLES_2)
            continue;
        const size_t first = f.m_nItem == SYS_SPEAKER_ROLES_1 ? 0 : 8;
        for (size_t ch = first; ch < std::min<size_t>(first + 8, 12); ++ch)
            EXPECT_EQ(f.m_bytes[FRAME_HEADER_LEN + ch - first], c.expected[ch]) << "item " << f.m_nItem << " output " << ch;
    }
    EXPECT_EQ(items, c.expectedItems);
}

INSTANTIATE_TEST_SUITE_P(Reads, RoleItemsRead,
                         ::testing::Combine(::testing::ValuesIn(RoleItemsCases), ::testing::ValuesIn(HandlingOrders)),
                         [](const ::testing::TestParamInfo<std::tuple<RoleItemsCase, HandlingOrder>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A preset file's roles: a duplicate goes, and both items go back.
TEST_F(SpeakerRoles, PresetRolesAreRepairedAndBothItemsSent)
{
    GoOnline();
    const int roles[12] = {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 1};
    std::copy(std::begin(roles), std::end(roles), system_spk_type);
    LRLinkLit = 1;

    m_pView->Roles().ApplySpeakerRoles(TRUE);

    EXPECT_EQ(ChannelSpeakerRole(11), 0);
    EXPECT_EQ(system_spk_type[11], 0);
    EXPECT_EQ(Kinds(TakeQueue()), (std::vector<std::pair<int, int>>{{TYPE_SYSTEM, SYS_SPEAKER_ROLES_1},
                                                                     {TYPE_SYSTEM, SYS_SPEAKER_ROLES_2}}));
    EXPECT_EQ(LRLinkLit, 1) << "quiet leaves the link's light";
    m_pView->Roles().ApplySpeakerRoles(FALSE);
    EXPECT_EQ(LRLinkLit, 0);
    EXPECT_TRUE(TakeQueue().empty()) << "nothing left to repair";
}

// --- the output map ----------------------------------------------------------------------------

class OutputMap : public SpeakerRoles
{
protected:
    // A linked, locked state for the reset to clear.
    void SetUp() override
    {
        SpeakerRoles::SetUp();
        CurOutChannel = 2;
        LinkGroup[3] = 2;
        LRLinkActive = 1;
        LRLinkLit = 1;
        m_pView->Form().m_btnLRLink.SetCheck(1);
        ParamImage[OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_SET;
        for (COutRoute_Dlg& strip : m_pView->Form().m_OutRouteDlg)
            strip.SetSelected(TRUE);
        m_pView->Form().m_OutRouteDlg[2].SetSelected(FALSE);
        Out(0).SetName("Locked");
    }

    void ExpectResetCommon()
    {
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(LinkGroup[i], i) << i;
            EXPECT_EQ(m_pView->Form().m_OutRouteDlg[i].IsSelected(), i == CurOutChannel) << i;
        }
        EXPECT_EQ(LRLinkActive, 0);
        EXPECT_EQ(LRLinkLit, 0);
        EXPECT_EQ(m_pView->Form().m_btnLRLink.GetCheck(), 0);
        EXPECT_EQ(ParamImage[OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER], 0);
        EXPECT_FALSE(AnyChannelLocked());
        EXPECT_EQ(Out(0).GetName(), AppTitle);
        EXPECT_EQ(Kinds(TakeQueue()), (std::vector<std::pair<int, int>>{{TYPE_SYSTEM, SYS_SPEAKER_ROLES_1},
                                                                         {TYPE_SYSTEM, SYS_SPEAKER_ROLES_2}}))
            << "queued even without a device: a connection clears the queue";
    }
};

TEST_F(OutputMap, EmptyingTakesEveryRoleAndMixAndUnlinks)
{
    AnswerDialogs(CReMap_Dlg::ChoiceEmpty);
    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_MAP_RESET);

    ASSERT_EQ(m_modalKinds.size(), 1u);
    for (int ch = 0; ch < 12; ++ch) {
        EXPECT_EQ(ChannelSpeakerRole(ch), 0) << ch;
        EXPECT_EQ(system_spk_type[ch], 0) << ch;
        EXPECT_EQ(Out(ch).GetSpeakerRole(), 0) << ch;
        ExpectMix(Out(ch), 0);
    }
    EXPECT_EQ(MixBeforeCrossover, 1);
    ExpectResetCommon();
}

TEST_F(OutputMap, RestoringGivesEveryOutputItsDefaultRoleAndMix)
{
    AnswerDialogs(CReMap_Dlg::ChoiceEmpty);
    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_MAP_RESET);
    TakeQueue();
    LinkGroup[5] = 4;

    AnswerDialogs(CReMap_Dlg::ChoiceDefault);
    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_MAP_RESET);

    for (int ch = 0; ch < 12; ++ch) {
        const int role = DefaultSpeakerRoles[ch];
        EXPECT_EQ(ChannelSpeakerRole(ch), role) << ch;
        EXPECT_EQ(system_spk_type[ch], role) << ch;
        EXPECT_EQ(Out(ch).GetSpeakerRole(), role) << ch;
        EXPECT_EQ(m_pView->Form().m_OutRouteDlg[ch].GetRoleText(), SpeakerRoleName(role).English) << ch;
        ExpectMix(Out(ch), role);
    }
    EXPECT_EQ(MixBeforeCrossover, 0);
    ExpectResetCommon();
}

// The form's map button, clicked, runs the chooser.
TEST_F(OutputMap, CancelledChooserChangesNothing)
{
    AnswerDialogs(CReMap_Dlg::ChoiceCancel, IDCANCEL);
    QTest::mouseClick(m_pView->Form().m_btnMapReset.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(3, 3));

    EXPECT_EQ(m_modalKinds, std::vector<std::string>{typeid(CReMap_Dlg).name()});
    EXPECT_EQ(ChannelSpeakerRole(0), DefaultSpeakerRoles[0]);
    EXPECT_EQ(LinkGroup[3], 2);
    EXPECT_EQ(LRLinkActive, 1);
    EXPECT_EQ(ParamImage[OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER], OutChannelBlock::LOCK_MARKER_SET);
    EXPECT_EQ(Out(0).GetName(), "Locked");
    EXPECT_TRUE(TakeQueue().empty());
}

// --- the left/right link -----------------------------------------------------------------------

struct NoPairCase
{
    const char* name;
    int chinese;
    const char* text;
};

class LRLinkNoPair : public SpeakerRoles, public ::testing::WithParamInterface<NoPairCase>
{
};

TEST_P(LRLinkNoPair, SaysSoAndStaysOff)
{
    UiChinese = GetParam().chinese;
    SetRoles({1, 2, 3, 4, 13, 14, 15, 19, 20, 21, 22, 0});
    AnswerDialogs(CAll_Link_Dlg::LeftToRight);

    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_LR_LINK);

    EXPECT_EQ(m_boxTexts, std::vector<std::string>{GetParam().text});
    EXPECT_TRUE(m_modalKinds.empty()) << "no direction is asked";
    EXPECT_EQ(LRLinkActive, 0);
    EXPECT_EQ(LRLinkLit, 0);
    EXPECT_EQ(m_pView->Form().m_btnLRLink.GetCheck(), 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(LinkGroup[i], i);
}

INSTANTIATE_TEST_SUITE_P(Languages, LRLinkNoPair,
                         ::testing::Values(NoPairCase{"English", 0, "No link L&R output !"},
                                           NoPairCase{"Chinese", 1, "没有左右通道可以联调!"}),
                         casenames::CaseName());

struct DirectionCase
{
    const char* name;
    int direction;
};

class LRLinkDirection : public SpeakerRoles, public ::testing::WithParamInterface<DirectionCase>
{
};

// Two pairs, the right channel listed first in one of them: each pair's target takes its
// source's bands and joins its group; the link goes on, and off again with the same command.
TEST_P(LRLinkDirection, LinksThePairsCopiesOneSideAndTurnsOffAgain)
{
    GoOnline();
    SetRoles({7, 1, 13, 16, 0, 0, 0, 0, 0, 0, 0, 0});
    CurOutChannel = 0;
    for (int ch = 0; ch < 4; ++ch)
        Out(ch).GetBand(0)->SetGainStep(210 + ch);
    for (int ch = 0; ch < 12; ++ch)
        RoleButton(ch)->EnableWindow(TRUE);
    AnswerDialogs(GetParam().direction);

    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_LR_LINK);

    // Left channels: output 2 (role 1) and output 3 (role 13); right: outputs 1 and 4.
    const int left[2] = {1, 2};
    const int right[2] = {0, 3};
    std::vector<int> targets;
    for (int k = 0; k < 2; ++k) {
        const int source = GetParam().direction == 0 ? left[k] : right[k];
        const int target = GetParam().direction == 0 ? right[k] : left[k];
        EXPECT_EQ(LinkGroup[target], LinkGroup[source]) << target;
        EXPECT_EQ(Out(target).GetBand(0)->GetGainStep(), 210 + source) << target;
        targets.push_back(target);
    }
    EXPECT_NE(LinkGroup[0], LinkGroup[2]);
    EXPECT_EQ(LRLinkActive, 1);
    EXPECT_EQ(LRLinkLit, 1);
    EXPECT_EQ(m_pView->Form().m_btnLRLink.GetCheck(), 1);
    ExpectRoleButtonsEnabled(false);
    std::vector<std::pair<int, int>> blocks;
    for (const QueuedFrame& f : TakeQueue())
        blocks.push_back({f.m_nType, f.m_nItem});
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(blocks, (std::vector<std::pair<int, int>>{{TYPE_OUTPUT, targets[0]}, {TYPE_OUTPUT, targets[1]}}))
        << "each target's whole block, in pair order";

    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_LR_LINK);

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(LinkGroup[i], i);
    EXPECT_EQ(LRLinkActive, 0);
    EXPECT_EQ(LRLinkLit, 0);
    EXPECT_EQ(m_pView->Form().m_btnLRLink.GetCheck(), 0);
    ExpectRoleButtonsEnabled(true);
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(m_modalKinds.size(), 1u) << "turning off asks nothing";
    EXPECT_TRUE(m_boxTexts.empty());
}

INSTANTIATE_TEST_SUITE_P(Directions, LRLinkDirection,
                         ::testing::Values(DirectionCase{"LeftToRight", CAll_Link_Dlg::LeftToRight},
                                           DirectionCase{"RightToLeft", CAll_Link_Dlg::RightToLeft}),
                         casenames::CaseName());

TEST_F(SpeakerRoles, CancelledDirectionLeavesTheLinkOff)
{
    GoOnline();
    AnswerDialogs(CAll_Link_Dlg::RightToLeft, IDCANCEL);
    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_LR_LINK);

    EXPECT_EQ(LRLinkActive, 0);
    EXPECT_EQ(LRLinkLit, 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(LinkGroup[i], i);
    EXPECT_TRUE(TakeQueue().empty());
}

// The pairs are found by role, so a current channel without one hands the selection on.
TEST_F(SpeakerRoles, LinkOnMovesTheSelectionOffAChannelWithoutRole)
{
    SetRoles({0, 0, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0});
    CurOutChannel = 0;
    AnswerDialogs(CAll_Link_Dlg::LeftToRight);

    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_LR_LINK);

    EXPECT_TRUE(WaitFor([] { return CurOutChannel == 3; }));
    EXPECT_EQ(LinkGroup[4], LinkGroup[3]);
}

// A live read drops the link: every output alone, the light off, the button released.
TEST_F(SpeakerRoles, RefreshAfterALoadLeavesEveryOutputAlone)
{
    AnswerDialogs(CAll_Link_Dlg::LeftToRight);
    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_LR_LINK);
    ASSERT_EQ(LRLinkActive, 1);
    RoleButton(0)->EnableWindow(FALSE);

    m_pView->Roles().RefreshLRLinkState();

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(LinkGroup[i], i);
    EXPECT_EQ(LRLinkActive, 0);
    EXPECT_EQ(LRLinkLit, 0);
    EXPECT_EQ(m_pView->Form().m_btnLRLink.GetCheck(), 0);
    EXPECT_TRUE(RoleButton(0)->IsWindowEnabled());
}

} // namespace

// --- end to end --------------------------------------------------------------------------------

// The real view connected over the fake HID backend to the simulated device: a role chosen for
// strip 5 through its role menu reaches the device's role item, and the channel's crossover and default mix reach its
// live image.
class SpeakerRoleDevice : public ::testing::Test, protected CSimRig
{
protected:
    static constexpr int Strip = 4;
    static constexpr int Role = 19; // a centre role: free by default, half of both sides

    void SetUp() override
    {
        UiChinese = 0;
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_notices.push_back(text);
            return IDNO;
        });
        // The device holds the program's own defaults, so the read brings nothing strange.
        HoldProgramsSet(m_model);
        PlugUsb();
    }

    void TearDown() override
    {
        if (m_pView)
            m_pView->Shutdown();
        m_pView.reset();
        SetMessageBoxHandler(m_oldBox);
    }

    void StartView() { StartViewOnRig(m_pView, *this, m_document, false); }

    BYTE DeviceOutputByte(int slot, int k) const
    {
        return m_device.Image(0)[CSimDevice::OutputBlockAt + Strip * CSimDevice::OutputBlockBytes +
                                 slot * CSimDevice::SlotBytes + k];
    }

    // The user opens strip 5's role menu and picks the role; the menu is answered through its
    // chooser hook, as a pop-up cannot be clicked offscreen.
    void ChooseRoleOnStrip()
    {
        bool opened = false;
        const CMenu::TrackHook old = CMenu::SetTrackHook([&opened](CMenu&, QPoint) {
            opened = true;
            return SPEAKER_ROLE_MENU_ID_BASE + UINT(Role);
        });
        m_pView->ShowWindow(SW_SHOW);
        ASSERT_TRUE(WaitFor([this] { return m_pView->IsWindowEnabled(); })) << "the progress window has let go of the form";
        QTest::mouseClick(m_pView->Form().m_OutRouteDlg[Strip].m_btnRole.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(10, 6));
        EXPECT_TRUE(WaitFor([&opened] { return opened; })) << "the role menu opened";
        CMenu::SetTrackHook(old);
    }

    SimBytes DeviceSlot(int slot) const
    {
        SimBytes bytes;
        for (int k = 0; k < CSimDevice::SlotBytes; ++k)
            bytes.push_back(DeviceOutputByte(slot, k));
        return bytes;
    }

    static SimBytes LiveSlot(int slot)
    {
        std::lock_guard lock(DataLock);
        const BYTE* at = ParamImage + OutBlockOffset(Strip) + slot * SLOT_SIZE;
        return SimBytes(at, at + SLOT_SIZE);
    }

    // The document and its model, which the view shows.
    CTRN470Doc m_document;
    CKTV_Data& m_model = m_document.Data();
    std::vector<std::string> m_notices;
    MessageBoxHandler m_oldBox;
    std::unique_ptr<CTRN470View> m_pView;
};

// The device's mode item is read after its role items: once online the program holds the source
// choice the device reported, not the one the mode byte held before the read.
TEST_F(SpeakerRoleDevice, ConnectingTakesTheSourceChoiceTheDeviceReports)
{
    SimBytes mode = m_device.Item(SYS_MODE);
    mode.resize(std::max<size_t>(mode.size(), 8));
    mode[CSourceMatrix::ModeByte] = 1;
    m_device.SetItem(SYS_MODE, mode);
    ModeBytes[CSourceMatrix::ModeByte] = 5;
    StartView();
    ASSERT_TRUE(WaitFor([] { return OnlineFlag == 1 && TransferActive == 0; }));
    EXPECT_EQ(ModeBytes[CSourceMatrix::ModeByte], 1);
    EXPECT_EQ(SourceMatrix.m_nChoice, 1);
}

TEST_F(SpeakerRoleDevice, RoleChosenOnStripFiveLandsInTheDevice)
{
    StartView();
    ASSERT_TRUE(WaitFor([] { return OnlineFlag == 1 && TransferActive == 0; }));
    ASSERT_TRUE(WaitFor([this] { return m_pView->Link().m_KTVCommand.GetCount() == 0; }));
    const SimBytes crossoverBefore = DeviceSlot(OutChannelBlock::SLOT_CROSSOVER);

    ChooseRoleOnStrip();

    const MixCase& mix = MixOf(Role);
    const auto mixLanded = [&] {
        for (int source = 1; source <= 16; ++source) {
            const int slot = source <= 8 ? OutChannelBlock::SLOT_MIX_A : OutChannelBlock::SLOT_MIX_B;
            if (DeviceOutputByte(slot, (source - 1) % 8) != (mix.sources.count(source) ? mix.level : 0))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(WaitFor([&] { return m_device.Item(SYS_SPEAKER_ROLES_1)[Strip] == Role; }));
    EXPECT_TRUE(WaitFor([&] { return DeviceOutputByte(OutChannelBlock::SLOT_MAIN, 7) == Role; }))
        << "the block's own role byte";
    EXPECT_TRUE(WaitFor(mixLanded));
    EXPECT_TRUE(WaitFor([&] { return DeviceSlot(OutChannelBlock::SLOT_CROSSOVER) == LiveSlot(OutChannelBlock::SLOT_CROSSOVER); }));
    EXPECT_NE(DeviceSlot(OutChannelBlock::SLOT_CROSSOVER), crossoverBefore) << "the role's crossover differs";
    EXPECT_EQ(m_device.Item(SYS_SPEAKER_ROLES_2), SimBytes(system_spk_type + 8, system_spk_type + 16));
    EXPECT_EQ(m_notices, std::vector<std::string>{});
}
