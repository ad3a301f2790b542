// The roads a change of roles takes on the real main window and model: a role chosen on a strip
// sends the device exactly what the model's own call sends (the car plan picks channels, never
// roles, so the model's call is the other road there is), and the output map restored shows the
// car plan's button of every role an output holds.

#include "tests/gui/ViewHarness.h"

#include "model/DefaultData.h"
#include "model/ImagePackets.h"
#include "model/SpeakerRoles.h"
#include "pages/output/CarPlan.h"
#include "pages/input/ReMap_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "tests/core/CaseNames.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;
using viewharness::QueuedFrame;
using viewharness::ViewFixture;

using Frame = std::vector<BYTE>;

Frame BytesOf(const CSendData& packet)
{
    return Frame(packet.GetBuf(), packet.GetBuf() + packet.GetLen());
}

struct RoadCase
{
    const char* name;
    int channel;
    int role;
    int connected;
};

// Output 5 takes a role no output has; output 1 gives its role up; output 12 becomes the one
// subwoofer; output 7 moves from the rear tweeter to the centre one; and the same choice offline.
const RoadCase RoadCases[] = {
    {"FreeRole", 4, 4, 1},    {"NoRole", 0, SPEAKER_ROLE_NONE, 1}, {"Subwoofer", 11, 24, 1},
    {"Tweeter", 6, 19, 1},    {"Offline", 4, 4, 0},
};

class RoleRoads : public ViewFixture, public ::testing::WithParamInterface<RoadCase>
{
protected:
    // What the device gets after one road, in order, from the start-up data: the send queue, then
    // the pending scan until it has nothing left but the status poll; and the role entries' states.
    struct Outcome
    {
        std::vector<Frame> m_frames;
        std::vector<BYTE> m_entries;
    };

    Outcome Run(const std::function<void()>& road)
    {
        StartOver();
        road();
        Outcome outcome;
        for (const QueuedFrame& frame : TakeQueue())
            outcome.m_frames.push_back(frame.m_bytes);
        const Frame poll = BytesOf(*MakeParamPacket(TYPE_ITEM_POLL, 0, 0));
        for (Frame frame = BytesOf(*m_pData->NextPendingPacket()); frame != poll;
             frame = BytesOf(*m_pData->NextPendingPacket())) {
            outcome.m_frames.push_back(frame);
            if (outcome.m_frames.size() > MaxFrames) {
                ADD_FAILURE() << "the scan never runs dry";
                break;
            }
        }
        outcome.m_entries.assign(SpeakerRoleState, SpeakerRoleState + SPEAKER_ROLE_TABLE_SIZE);
        return outcome;
    }

    // The start-up data in the images, the tables and the model, nothing marked, connected or not.
    void StartOver()
    {
        m_pData->ClearAllPending(0);
        ResetScanFlags();
        ResetDeviceArrays();
        LastSentPresetName.clear();
        InitDefaultData();
        m_pData->LoadFromImage(ParamImage, 0);
        m_pView->Link().m_bConnected = GetParam().connected;
        OnlineFlag = GetParam().connected;
    }

    static constexpr size_t MaxFrames = 200;
};

TEST_P(RoleRoads, AStripAndTheModelSendTheSameFrames)
{
    const RoadCase& c = GetParam();
    const Outcome strip = Run([&] { m_pView->SendMessage(WM_STRIP_ROLE, WPARAM(c.channel), c.role); });
    const Outcome model = Run([&] { CSpeakerRoles(*m_pData).ChooseRole(c.channel, c.role, c.connected); });

    EXPECT_EQ(strip.m_frames, model.m_frames);
    EXPECT_EQ(strip.m_entries, model.m_entries);
    EXPECT_EQ(strip.m_frames.empty(), !c.connected) << "online the role goes out, offline nothing does";
    EXPECT_EQ(ChannelSpeakerRole(c.channel), c.role);
}

INSTANTIATE_TEST_SUITE_P(Choices, RoleRoads, ::testing::ValuesIn(RoadCases), casenames::CaseName());

// Outputs 1 and 2 hold each other's default roles; restoring the map gives each its own back, and
// the car plan shows both buttons, each standing for its output.
class MapRestore : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ShowOutputPage();
        std::swap(system_spk_type[0], system_spk_type[1]);
        ResetSpeakerRoleStates();
        std::copy_n(system_spk_type, SPEAKER_ROLE_CHANNELS, SpeakerRoleState + SPEAKER_ROLE_OF_CHANNEL);
        RecomputeSpeakerRoles();
        ASSERT_TRUE(m_pView->Form().m_OutputDlg.RefreshPage());
        m_oldModal = CDialog::SetModalHook([](CDialog& dialog) {
            if (auto* chooser = dynamic_cast<CReMap_Dlg*>(&dialog))
                chooser->m_nChoice = CReMap_Dlg::ChoiceDefault;
            return IDOK;
        });
    }

    void TearDown() override
    {
        CDialog::SetModalHook(m_oldModal);
        ViewFixture::TearDown();
    }

    CBtnPng& PlanButton(int role)
    {
        return m_pView->Form().m_OutputDlg.CarPlan().m_btnRoles[CCarPlan::RoleButtonId(role) - COutputDlg::IDC_ROLE_FIRST];
    }

    CDialog::ModalHook m_oldModal;
};

TEST_F(MapRestore, ShowsTheButtonOfEveryRoleHeld)
{
    ASSERT_TRUE(PlanButton(DefaultSpeakerRoles[0]).IsWindowVisible());
    ASSERT_EQ(PlanButton(DefaultSpeakerRoles[0]).GetUserValue(), 1) << "output 2 holds output 1's role";

    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_MAP_RESET);

    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        const int role = DefaultSpeakerRoles[ch];
        ASSERT_EQ(ChannelSpeakerRole(ch), role) << ch;
        EXPECT_TRUE(PlanButton(role).IsWindowVisible()) << "output " << ch + 1 << ", role " << role;
        EXPECT_EQ(PlanButton(role).GetUserValue(), ch) << "output " << ch + 1 << ", role " << role;
    }
}

} // namespace
