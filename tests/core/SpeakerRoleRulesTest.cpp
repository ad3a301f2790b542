// The rules a change of roles follows through the model and the pending scan: a role chosen goes
// out first, between the outputs going silent and sounding again, with its crossover set at once;
// what is marked meanwhile joins the silence; a connection drops what was marked; and roles read
// from the device are written back only when the device held one twice.

#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "protocol/FrameFormat.h"
#include "tests/core/CaseNames.h"

#include "ModelTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;

// A frame as the device reads its kind: "system <item>", "output <ch> slot <slot>" or
// "output <ch> block".
std::string KindOf(const Bytes& frame)
{
    const int length = frame[FRAME_LENGTH] | (frame[FRAME_LENGTH + 1] << 8);
    if (frame[FRAME_TYPE] == TYPE_SYSTEM)
        return "system " + std::to_string(frame[FRAME_ITEM]);
    if (frame[FRAME_TYPE] == TYPE_OUTPUT && length == OutChannelBlock::SIZE)
        return "output " + std::to_string(frame[FRAME_ITEM]) + " block";
    return "output " + std::to_string(frame[FRAME_ITEM]) + " slot " + std::to_string(frame[FRAME_PARAM]);
}

std::string Advanced = "system " + std::to_string(SYS_ADVANCED);
std::string Roles1 = "system " + std::to_string(SYS_SPEAKER_ROLES_1);
std::string Roles2 = "system " + std::to_string(SYS_SPEAKER_ROLES_2);

std::string SlotOf(int ch, int slot)
{
    return "output " + std::to_string(ch) + " slot " + std::to_string(slot);
}

// The start-up model, online as after the live read, the outputs sounding.
class SpeakerRoleRules : public COnlineModelTest
{
protected:
    void SetUp() override
    {
        COnlineModelTest::SetUp();
        system_data[SYSTEM_MASTER_SWITCH] = 1;
    }

    // The rule sends the scan takes first, until none is left.
    std::vector<Bytes> RuleFrames()
    {
        std::vector<Bytes> frames;
        while (auto packet = m_pModel->NextRulePacket())
            frames.push_back(FrameOf(packet));
        return frames;
    }

    static std::vector<std::string> Kinds(const std::vector<Bytes>& frames)
    {
        std::vector<std::string> kinds;
        for (const Bytes& frame : frames)
            kinds.push_back(KindOf(frame));
        return kinds;
    }

    CSpeakerRoles Roles() { return CSpeakerRoles(*m_pModel); }

};

// Output 5, a front left woofer, becomes the front right mid-tweeter (600 Hz to 20 kHz, the right
// sources): its crossover goes as set, not one octave at a time, and the switch the user set is
// what the silence ends with.
TEST_F(SpeakerRoleRules, ARoleChosenGoesFirstInsideTheSilenceWithItsCrossoverAtOnce)
{
    ASSERT_TRUE(Roles().ChooseRole(4, 10, TRUE));

    const std::vector<Bytes> frames = RuleFrames();
    ASSERT_EQ(Kinds(frames), (std::vector<std::string>{Advanced, Roles1, Roles2,
                                                        SlotOf(4, OutChannelBlock::SLOT_CROSSOVER), Advanced}));
    EXPECT_EQ(frames[0][FRAME_HEADER_LEN + SYSTEM_MASTER_SWITCH], 0) << "silent";
    EXPECT_EQ(frames[1][FRAME_HEADER_LEN + 4], 10) << "output 5's role in the first item";
    const CrossoverRec sent = CrossoverRec::FromSlot(&frames[3][FRAME_HEADER_LEN]);
    EXPECT_EQ(sent.m_nHpfFreq, 600);
    EXPECT_EQ(sent.m_nLpfFreq, 20000);
    EXPECT_EQ(frames[4][FRAME_HEADER_LEN + SYSTEM_MASTER_SWITCH], 1) << "sounding again";
    EXPECT_EQ(system_data[SYSTEM_MASTER_SWITCH], 1);

    // After them the scan goes on with the output's own groups; the crossover is not sent twice.
    std::vector<std::string> rest;
    for (auto packet = m_pModel->NextPendingPacket(); FrameOf(packet) != PollFrame; packet = m_pModel->NextPendingPacket())
        rest.push_back(KindOf(FrameOf(packet)));
    EXPECT_EQ(std::count(rest.begin(), rest.end(), SlotOf(4, OutChannelBlock::SLOT_MAIN)), 1) << "the role byte";
    EXPECT_EQ(std::count(rest.begin(), rest.end(), SlotOf(4, OutChannelBlock::SLOT_CROSSOVER)), 0);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), SlotOf(4, OutChannelBlock::SLOT_MIX_A)), 1) << "the role's mix";
    EXPECT_EQ(std::count(rest.begin(), rest.end(), SlotOf(4, OutChannelBlock::SLOT_MIX_B)), 1);
}

// A second output's role marked after the silence went out is sent inside the same silence.
TEST_F(SpeakerRoleRules, WhatIsMarkedWhileSilentJoinsTheSilence)
{
    Roles().ChooseRole(4, 4, TRUE);
    ASSERT_EQ(KindOf(FrameOf(m_pModel->NextRulePacket())), Advanced);

    Roles().SendSpeakerRole(7, FALSE, TRUE);

    EXPECT_EQ(Kinds(RuleFrames()),
              (std::vector<std::string>{Roles1, Roles2, SlotOf(4, OutChannelBlock::SLOT_CROSSOVER),
                                        SlotOf(7, OutChannelBlock::SLOT_CROSSOVER), Advanced}));
}

// Offline the map's role items are marked all the same; the connection that starts drops them with
// everything else pending, as the device's own roles are read then.
TEST_F(SpeakerRoleRules, AConnectionDropsWhatTheRulesMarked)
{
    OnlineFlag = 0;
    Roles().EmptyMap();
    Roles().SendSpeakerRole(0, TRUE, TRUE);

    m_pModel->ClearAllPending(0);

    EXPECT_TRUE(RuleFrames().empty());
    EXPECT_EQ(FrameOf(m_pModel->NextPendingPacket()), PollFrame);
}

struct ReadCase
{
    const char* name;
    BOOL second;               // the item read: the first (outputs 1 to 8) or the second
    std::vector<int> device;   // the twelve roles the device holds
    BOOL written;              // the item goes back
    std::vector<int> expected; // the roles kept
};

// Without a role held twice nothing goes back; the first item is repaired within its own eight
// outputs, the second over all twelve.
const ReadCase ReadCases[] = {
    {"FirstClean", FALSE, {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23}, FALSE, {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23}},
    {"FirstTwice", FALSE, {1, 7, 1, 8, 3, 9, 13, 16, 14, 17, 22, 23}, TRUE, {1, 7, 0, 8, 3, 9, 13, 16, 14, 17, 22, 23}},
    {"FirstTwiceAcrossTheItems", FALSE, {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 1}, FALSE,
     {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 1}},
    {"SecondClean", TRUE, {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23}, FALSE, {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23}},
    {"SecondTwiceAcrossTheItems", TRUE, {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 1}, TRUE,
     {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 0}},
    {"NoRoleTwiceIsNoRepair", TRUE, {0, 0, 2, 8, 3, 9, 13, 16, 14, 17, 0, 0}, FALSE, {0, 0, 2, 8, 3, 9, 13, 16, 14, 17, 0, 0}},
};

class DeviceRolesRead : public SpeakerRoleRules, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(DeviceRolesRead, WriteBackOnlyWhenARoleWasHeldTwice)
{
    const ReadCase& c = GetParam();
    std::copy(c.device.begin(), c.device.end(), system_spk_type);

    EXPECT_EQ(Roles().TakeDeviceRoles(c.second), c.written);

    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        EXPECT_EQ(ChannelSpeakerRole(ch), c.expected[ch]) << ch;
        EXPECT_EQ(system_spk_type[ch], c.expected[ch]) << "the device's copy, output " << ch + 1;
        EXPECT_EQ(Out(ch).GetSpeakerRole(), c.expected[ch]) << ch;
    }
    EXPECT_TRUE(RuleFrames().empty()) << "the view writes the item back, nothing else goes";
}

INSTANTIATE_TEST_SUITE_P(Reads, DeviceRolesRead, ::testing::ValuesIn(ReadCases), casenames::CaseName());

} // namespace
