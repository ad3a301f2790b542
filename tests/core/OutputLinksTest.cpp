// The links between output channels as the model keeps them: the link slots' first free entry and
// their reset with the program state, a paste onto another channel with a tweeter's floor and the
// block it sends, and what resetting the output map leaves.

#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "protocol/FrameFormat.h"
#include "tests/core/CaseNames.h"

#include "ModelTestSupport.h"

#include <string>
#include <vector>

namespace {

using casenames::PrintTo;

TEST(OutputLinksTest, FirstFreeLinkGroup)
{
    COutputLinks links;
    EXPECT_EQ(links.FirstFreeLinkGroup(), 0);
    links.SetGroupUsed(0, 1);
    links.SetGroupUsed(1, 3);
    links.SetGroupUsed(3, 1);
    EXPECT_EQ(links.FirstFreeLinkGroup(), 2);
    for (int slot = 0; slot < COutputLinks::TableSize; ++slot)
        links.SetGroupUsed(slot, 1);
    links.SetGroupUsed(11, 0);
    EXPECT_EQ(links.FirstFreeLinkGroup(), 11);
    links.SetGroupUsed(11, 2);
    EXPECT_EQ(links.FirstFreeLinkGroup(), 0) << "all in use gives 0";
}

// The start-up model, online as after the live read, the outputs sounding.
class OutputLinksModel : public COnlineModelTest
{
protected:
    void SetUp() override
    {
        COnlineModelTest::SetUp();
        system_data[SYSTEM_MASTER_SWITCH] = 1;
    }

    // The kinds of the rule sends the scan takes first: "system <item>" or "output <ch> block";
    // the master switch of each advanced item.
    std::vector<std::string> RuleSends()
    {
        std::vector<std::string> kinds;
        while (auto packet = m_pModel->NextRulePacket()) {
            const Bytes frame = FrameOf(packet);
            if (frame[FRAME_TYPE] == TYPE_SYSTEM)
                kinds.push_back("system " + std::to_string(frame[FRAME_ITEM]) +
                                (frame[FRAME_ITEM] == SYS_ADVANCED
                                     ? " switch " + std::to_string(frame[FRAME_HEADER_LEN + SYSTEM_MASTER_SWITCH])
                                     : ""));
            else
                kinds.push_back("output " + std::to_string(frame[FRAME_ITEM]) + " block");
        }
        return kinds;
    }


};

// A channel that stood in a slot, parked, edited: a fresh program knows none of it.
TEST_F(OutputLinksModel, TheProgramStateResetForgetsEverySlot)
{
    OutputLinks.PressLinkButton(3, FALSE, FALSE);
    OutputLinks.PressLinkButton(7, FALSE, FALSE);
    OutputLinks.PressLinkButton(7, FALSE, TRUE);
    OutputLinks.SetEdited(3, 1);
    ASSERT_EQ(OutputLinks.SlotOf(3), 0);
    ASSERT_EQ(OutputLinks.ChannelLink(7).m_nState, 1);

    ResetProgramState();

    for (int ch = 0; ch < COutputLinks::TableSize; ++ch) {
        EXPECT_EQ(OutputLinks.SlotOf(ch), -1) << ch;
        EXPECT_EQ(OutputLinks.ChannelLink(ch).m_nState, 0) << ch;
        EXPECT_EQ(OutputLinks.IsEdited(ch), 0) << ch;
        EXPECT_EQ(OutputLinks.IsGroupUsed(ch), 0) << ch;
        EXPECT_EQ(OutputLinks.GroupMask(ch), 0) << ch;
    }
}

struct PasteCase
{
    const char* name;
    int role;                           // of the output pasted onto
    int send;                           // the device is there
    int hpf, lpf, slope;                // the crossover it ends with
    std::vector<std::string> sends;     // what goes to the device
};

// The source's crossover lets everything through: 10 Hz to 15 Hz, high-pass off.
const PasteCase PasteCases[] = {
    {"OntoATweeter", 1, TRUE, 20, 20000, 1, {"system 5 switch 0", "output 2 block", "system 5 switch 1"}},
    {"OntoAWoofer", 3, TRUE, 10, 15, 8, {"system 5 switch 0", "output 2 block", "system 5 switch 1"}},
    {"OntoATweeterOffline", 19, FALSE, 20, 20000, 1, {}},
};

class ChannelPaste : public OutputLinksModel, public ::testing::WithParamInterface<PasteCase>
{
};

TEST_P(ChannelPaste, TakesTheSourceHoldsATweetersFloorAndSendsTheBlockWhileSilent)
{
    const PasteCase& c = GetParam();
    Out(2).SetSpeakerRole(BYTE(c.role));
    CrossoverRec open = Out(0).GetCrossover();
    open.m_nHpfFreq = 10;
    open.m_byHpfSlope = 8;
    open.m_nLpfFreq = 15;
    Out(0).SetCrossover(open);
    Out(0).GetBand(5)->SetGainStep(222);

    OutputLinks.PasteChannelSettings(*m_pModel, 0, 2, c.send);

    EXPECT_EQ(Out(2).GetBand(5)->GetGainStep(), 222);
    const CrossoverRec pasted = Out(2).GetCrossover();
    EXPECT_EQ(pasted.m_nHpfFreq, c.hpf);
    EXPECT_EQ(pasted.m_nLpfFreq, c.lpf);
    EXPECT_EQ(pasted.m_byHpfSlope, c.slope);
    EXPECT_EQ(RuleSends(), c.sends);
}

INSTANTIATE_TEST_SUITE_P(Pastes, ChannelPaste, ::testing::ValuesIn(PasteCases), casenames::CaseName());

struct MapCase
{
    const char* name;
    bool restore;
};

class OutputMapReset : public OutputLinksModel, public ::testing::WithParamInterface<MapCase>
{
};

// Either way every output ends alone, the lock marker goes, output 1 takes the program's name
// and both role items go to the device, nothing else ahead of the scan's own groups.
TEST_P(OutputMapReset, LeavesEveryOutputAloneUnlockedAndSendsTheRoles)
{
    SetLinkLeader(3, 2);
    SetLinkLeader(9, 8);
    LRLinkActive = 1;
    ParamImage[OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_SET;

    if (GetParam().restore)
        OutputLinks.RestoreOutputMap(*m_pModel);
    else
        OutputLinks.EmptyOutputMap(*m_pModel);

    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        EXPECT_FALSE(IsChannelLinked(ch)) << ch;
        EXPECT_EQ(ChannelSpeakerRole(ch), GetParam().restore ? DefaultSpeakerRoles[ch] : 0) << ch;
    }
    EXPECT_EQ(LRLinkActive, 0);
    EXPECT_EQ(ParamImage[OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER], 0);
    EXPECT_EQ(Out(0).GetName(), AppTitle);
    EXPECT_TRUE(Out(0).IsNamePending());
    EXPECT_EQ(RuleSends(), (std::vector<std::string>{"system " + std::to_string(SYS_SPEAKER_ROLES_1),
                                                     "system " + std::to_string(SYS_SPEAKER_ROLES_2)}));
}

INSTANTIATE_TEST_SUITE_P(Choices, OutputMapReset,
                         ::testing::Values(MapCase{"Empty", false}, MapCase{"Restore", true}), casenames::CaseName());

} // namespace
