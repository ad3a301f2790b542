/*
 * Checks the speaker-role table in SpeakerRoleState. Entries 0..24 each hold a state (in use, free
 * or blocked), and the bytes from SPEAKER_ROLE_OF_CHANNEL hold the role code of each of the 12
 * channels. Helpers write those channel bytes, drive the model through the same Deselect, write
 * and Select order the view uses, and compare the result with ExpectedEntries, which restates the
 * compatibility rules independently. Further cases cover duplicate removal, left/right pair
 * finding, tweeter high-pass repair and role names. Every test starts and ends with
 * ResetProgramState because all of this state is global.
 */
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/SpeakerRoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#include <random>
#include <string>

namespace {

using Roles = std::array<int, 12>;
using Entries = std::array<int, SPEAKER_ROLE_COUNT>;

// One role code per channel. The pair test below shows these pair channels 0-1, 2-3, 4-5, 6-7, 8-9
// and 10-11, one left and one right role each.
constexpr Roles DefaultRoles = {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23};

// Writes only the channel role bytes and leaves the entry states as they were; callers that need
// consistent entries use SetRolesAndRecompute.
void SetRoles(const Roles& roles)
{
    for (int ch = 0; ch < 12; ++ch)
        SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = BYTE(roles[ch]);
}

void SetRolesAndRecompute(const Roles& roles)
{
    // Clearing first keeps states left over from an earlier role set from surviving into the
    // recomputation.
    ResetSpeakerRoleStates();
    SetRoles(roles);
    RecomputeSpeakerRoles();
}

// Copies entries 0..SPEAKER_ROLE_COUNT-1 only, so the channel role bytes and anything past the
// entries are not compared.
Entries CurrentEntries()
{
    Entries e{};
    std::copy(SpeakerRoleState, SpeakerRoleState + SPEAKER_ROLE_COUNT, e.begin());
    return e;
}

// Turns each entry state into one digit ('0' + state), giving a 25-character string whose position
// n is entry n. This stays readable only while states are below 10.
std::string Describe(const Entries& e)
{
    std::string s;
    for (int v : e)
        s += char('0' + v);
    return s;
}

// Lists the channel role codes for failure messages.
std::string DescribeRoles()
{
    std::string s;
    for (int ch = 0; ch < 12; ++ch)
        s += std::to_string(ChannelSpeakerRole(ch)) + " ";
    return s;
}

// An independent statement of which roles can sound together. Front: tweeter, midrange, woofer,
// mid-tweeter, mid-woofer, full; the ways in use on both sides together must be compatible.
// Rear and centre: tweeter, woofer, full; subwoofer: left, right, mono.
bool FrontWaysCompatible(int a, int b)
{
    // Indexed by the way number within one side (role minus that side's first role). The table is
    // symmetric. Full (way 5) sits only with itself, and mid-tweeter (way 3) only with woofer (way
    // 2) or itself.
    static constexpr bool ok[6][6] = {
        {1, 1, 1, 0, 1, 0}, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0},
        {0, 0, 1, 1, 0, 0}, {1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1}};
    return a == b || ok[a][b];
}

bool TripleWaysCompatible(int a, int b)
{
    // Way 2 (full, or mono for the subwoofer) goes only with itself; ways 0 and 1 go with each
    // other.
    return a == b || (a != 2 && b != 2);
}

// The entry states the current roles call for: in use, free when compatible with every way in
// use (a way the partner side uses stays free for this side), blocked otherwise.
Entries ExpectedEntries()
{
    // Codes at or above SPEAKER_ROLE_COUNT are skipped, matching the model ignoring codes above
    // 24.
    bool used[SPEAKER_ROLE_COUNT] = {};
    bool someoneWithout = false;
    for (int ch = 0; ch < 12; ++ch) {
        const int r = ChannelSpeakerRole(ch);
        if (r == 0)
            someoneWithout = true;
        else if (r < SPEAKER_ROLE_COUNT)
            used[r] = true;
    }
    Entries e{};
    // Entry 0 stands for "no role" and is in use exactly when some channel has none.
    e[0] = someoneWithout ? ROLE_IN_USE : ROLE_FREE;
    for (int r = 1; r < SPEAKER_ROLE_COUNT; ++r) {
        if (used[r]) {
            e[r] = ROLE_IN_USE;
            continue;
        }
        // Roles fall into groups: 1..6 and 7..12 are the two front sides with six ways each,
        // 13..15 and 16..18 are two three-way sides, 19..21 is one three-way group, and 22..24
        // another.
        const bool front = r <= 12;
        const int ways = front ? 6 : 3;
        int sides[2] = {1, 7};
        int sideCount = 2;
        if (r >= 13 && r <= 18) {
            sides[0] = 13;
            sides[1] = 16;
        } else if (r >= 19) {
            sides[0] = r <= 21 ? 19 : 22;
            sideCount = 1;
        }
        // Picks the first role of the side r belongs to. For example, r = 10 gives own = 7, so it
        // is way 3 on the second front side.
        const int own = (sideCount == 2 && r >= sides[1]) ? sides[1] : sides[0];
        bool compatible = true;
        // Both sides' used ways are checked, so a way the partner side uses blocks r unless it is
        // compatible. With the defaults, role 4 (way 3) meets way 0 in use and
        // FrontWaysCompatible(3, 0) is false, so entry 4 is blocked.
        for (int s = 0; s < sideCount; ++s)
            for (int w = 0; w < ways; ++w)
                if (used[sides[s] + w])
                    compatible = compatible && (front ? FrontWaysCompatible(r - own, w)
                                                      : TripleWaysCompatible(r - own, w));
        e[r] = compatible ? ROLE_FREE : ROLE_BLOCKED;
    }
    return e;
}

// The states a strip's role pop-up offers channel ch: computed as if it had no role, then put back.
Entries PopupEntries(int ch)
{
    const int role = ChannelSpeakerRole(ch);
    // Deselect runs while the channel byte still holds the old role, and Select runs after the
    // byte is rewritten; ChangeRole keeps the same order.
    DeselectSpeakerRole(role, ch);
    SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = 0;
    SelectSpeakerRole(0, 0);
    const Entries offered = CurrentEntries();
    DeselectSpeakerRole(0, ch);
    SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = BYTE(role);
    SelectSpeakerRole(role, 0);
    return offered;
}

// A role change as the view makes it.
void ChangeRole(int ch, int role)
{
    // The old role comes from the channel byte before it is overwritten; Select then gets the new
    // code with a zero second argument.
    DeselectSpeakerRole(ChannelSpeakerRole(ch), ch);
    SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = BYTE(role);
    SelectSpeakerRole(role, 0);
}

class SpeakerRolesTest : public ::testing::Test
{
protected:
    // Resetting both before and after keeps one test's global roles from leaking into the next.
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(SpeakerRolesTest, DefaultRolesGiveTheirEntryStates)
{
    // The digits form a fixed snapshot; the next line checks the same state against the
    // independent rules.
    SetRolesAndRecompute(DefaultRoles);
    //                      0123456789012345678901234
    EXPECT_EQ(Describe(CurrentEntries()), "3222111222111221221333221");
    EXPECT_EQ(CurrentEntries(), ExpectedEntries());
}

TEST_F(SpeakerRolesTest, SingleChangesFromAKnownStart)
{
    struct Case
    {
        const char* name;
        Roles start;
        int channel;
        int role;
        // A 25-digit string in Describe's form, one digit per entry.
        const char* entries; // states of entries 0..24 afterwards
    };
    // Traced example for the centre case: from no roles, channel 2 takes role 20, which is way 1
    // of group 19..21. TripleWaysCompatible(2, 1) fails, so 21 is blocked, while 19 (way 0) stays
    // free.
    const Case cases[] = {
        {"front left full blocks both front sides", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 6,
         "2111112111113333333333333"},
        {"giving up left full keeps right full's blocks", {6, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0,
         "2111113111112333333333333"},
        {"midrange leaves the partner's tweeter free", {1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0,
         "2233131333131333333333333"},
        {"rear full blocks rear tweeter and woofer on both sides", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         4, 15, "2333333333333112113333333"},
        {"centre woofer keeps tweeter free, blocks full", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 20,
         "2333333333333333333321333"},
        {"giving up a subwoofer frees mono once both are gone", {22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0,
         "2333333333333333333333333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a recomputed table so only the single ChangeRole is under test.
        SetRolesAndRecompute(c.start);
        ChangeRole(c.channel, c.role);
        EXPECT_EQ(Describe(CurrentEntries()), c.entries);
    }
}

TEST_F(SpeakerRolesTest, EntryZeroFollowsChannelsWithoutRole)
{
    // Default roles give every channel a role, so entry 0 starts free.
    Roles roles = DefaultRoles;
    SetRolesAndRecompute(roles);
    EXPECT_EQ(SpeakerRoleState[0], ROLE_FREE);
    ChangeRole(4, 0);
    EXPECT_EQ(SpeakerRoleState[0], ROLE_IN_USE);
    // Channels 4 and 5 both lose their role; giving channel 4 one back must leave entry 0 in use,
    // because channel 5 still lacks one.
    ChangeRole(5, 0);
    ChangeRole(4, 3);
    EXPECT_EQ(SpeakerRoleState[0], ROLE_IN_USE) << "channel 6 still has none";
    ChangeRole(5, 9);
    EXPECT_EQ(SpeakerRoleState[0], ROLE_FREE);
}

// Random role changes made the way the strips make them (a role offered free by the pop-up, the
// channel's own role or none) keep every entry where the roles in use put it, never let two
// channels share a role, and agree with a recomputation from scratch.
TEST_F(SpeakerRolesTest, RandomRoleChangesKeepEntriesConsistent)
{
    // A fixed seed makes every failing sequence repeatable.
    std::mt19937 random(20240611);
    for (int run = 0; run < 300; ++run) {
        // Odd runs start from the defaults, even runs from all channels without a role.
        SetRolesAndRecompute(run % 2 ? DefaultRoles : Roles{});
        for (int step = 0; step < 60; ++step) {
            const int ch = int(random() % 12);
            const Entries offered = PopupEntries(ch);
            std::vector<int> choices;
            for (int r = 0; r < SPEAKER_ROLE_COUNT; ++r)
                if (r == 0 || r == ChannelSpeakerRole(ch) || offered[r] == ROLE_FREE)
                    choices.push_back(r);
            ChangeRole(ch, choices[random() % choices.size()]);

            const Entries incremental = CurrentEntries();
            // The incrementally updated table must match the rules applied to the current roles.
            ASSERT_EQ(Describe(incremental), Describe(ExpectedEntries())) << "roles " << DescribeRoles();
            BYTE copy[SPEAKER_ROLE_TABLE_SIZE];
            std::memcpy(copy, SpeakerRoleState, sizeof copy);
            // A false result means no two channels ended up sharing a role.
            ASSERT_FALSE(RemoveDuplicateRoles()) << "roles " << DescribeRoles();
            // Only the 12 channel bytes are restored after the reset, so RecomputeSpeakerRoles
            // rebuilds every entry from the roles alone for comparison with the incremental
            // result.
            ResetSpeakerRoleStates();
            std::memcpy(SpeakerRoleState + SPEAKER_ROLE_OF_CHANNEL, copy + SPEAKER_ROLE_OF_CHANNEL, 12);
            RecomputeSpeakerRoles();
            ASSERT_EQ(Describe(CurrentEntries()), Describe(incremental)) << "roles " << DescribeRoles();
        }
    }
}

TEST_F(SpeakerRolesTest, CodesAbove24AreIgnored)
{
    SetRolesAndRecompute(DefaultRoles);
    const Entries before = CurrentEntries();
    for (int role : {25, 30, 200, 255}) {
        // Codes beyond the entries must neither select nor deselect anything.
        SelectSpeakerRole(role, 0);
        DeselectSpeakerRole(role, 3);
    }
    EXPECT_EQ(CurrentEntries(), before);
    // The recomputation skips codes 255 and 25 on channels 0 and 1, and role 1 from channel 2
    // still marks entry 1.
    SetRolesAndRecompute({255, 25, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(SpeakerRoleState[1], ROLE_IN_USE);
    EXPECT_EQ(SpeakerRoleState[25], ROLE_FREE) << "the spare byte is only touched by the reset";
}

TEST_F(SpeakerRolesTest, RemoveDuplicateRolesKeepsTheFirst)
{
    struct Case
    {
        Roles roles;
        bool changed;
        Roles after;
        // With fewer than 12, only the first channels are scanned, so a role shared only with a
        // later channel is not treated as a duplicate.
        int channels = 12; // the outputs looked at
    };
    const Case cases[] = {
        {{0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0}, true, {0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {DefaultRoles, false, DefaultRoles},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{5, 1, 5, 1, 5, 0, 0, 0, 0, 0, 0, 24}, true, {5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 24}, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0}},
        // Only the first eight: a role they share with a later output stays on both.
        {{0, 0, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0}, false, {0, 0, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0}, 8},
        {{5, 0, 0, 0, 0, 0, 0, 5, 5, 0, 0, 0}, true, {5, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0}, 8},
    };
    for (const Case& c : cases) {
        // Only channel bytes are set; the check looks at channel roles, not entry states.
        SetRoles(c.roles);
        EXPECT_EQ(RemoveDuplicateRoles(c.channels), c.changed) << DescribeRoles();
        for (int ch = 0; ch < 12; ++ch)
            EXPECT_EQ(ChannelSpeakerRole(ch), c.after[ch]) << "channel " << ch;
    }
}

TEST_F(SpeakerRolesTest, AnyChannelHasRole)
{
    SetRoles({});
    EXPECT_FALSE(AnyChannelHasRole());
    SetRoles({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21});
    EXPECT_TRUE(AnyChannelHasRole());
}

TEST_F(SpeakerRolesTest, PairFindersPairPartnersInChannelOrder)
{
    struct Pair
    {
        int channel, partner;
    };
    struct Case
    {
        const char* name;
        Roles roles;
        std::vector<Pair> pairs;   // ChannelPairs, in table order
        std::vector<Pair> ordered; // OrderedChannelPairs
    };
    const Case cases[] = {
        {"left then right", {1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {{0, 1}}, {{0, 1}}},
        {"right then left", {7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {{0, 1}}, {{1, 0}}},
        {"partner on the last channel", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17}, {}, {}},
        {"last channel found as partner", {0, 0, 0, 14, 0, 0, 0, 0, 0, 0, 0, 17}, {{3, 11}}, {{3, 11}}},
        {"subwoofers and full range", {23, 12, 0, 22, 6, 0, 0, 0, 0, 0, 0, 0}, {{0, 3}, {1, 4}}, {{3, 0}, {4, 1}}},
        {"no partner for centre or mono sub", {19, 20, 21, 24, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {}},
        {"defaults", DefaultRoles, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}},
         {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}}},
        {"a seventh pair is dropped", {1, 7, 1, 7, 1, 7, 1, 7, 1, 7, 1, 7},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}, {{0, 1}, {2, 1}, {2, 3}, {4, 3}, {4, 5}, {6, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRoles(c.roles);
        EXPECT_EQ(FindLRPairs(), !c.pairs.empty());
        EXPECT_EQ(FindOrderedLRPairs(), !c.ordered.empty());
        // Records past the expected count must be unused in both tables.
        for (int k = 0; k < CHANNEL_PAIR_COUNT; ++k) {
            const bool expectUsed = k < int(c.pairs.size());
            ASSERT_EQ(ChannelPairs[k].m_nUsed != 0, expectUsed) << "record " << k;
            ASSERT_EQ(OrderedChannelPairs[k].m_nUsed != 0, expectUsed) << "record " << k;
            if (!expectUsed)
                continue;
            EXPECT_EQ(ChannelPairs[k].m_nChannel, c.pairs[k].channel);
            EXPECT_EQ(ChannelPairs[k].m_nPartner, c.pairs[k].partner);
            EXPECT_EQ(OrderedChannelPairs[k].m_nChannel, c.ordered[k].channel);
            EXPECT_EQ(OrderedChannelPairs[k].m_nPartner, c.ordered[k].partner);
        }
    }
}

TEST_F(SpeakerRolesTest, TweeterCrossoverRepair)
{
    struct Case
    {
        const char* name;
        int role;
        CrossoverRec before;
        CrossoverRec after;
    };
    // Fields run high-pass frequency, alignment and slope, then low-pass frequency, alignment and
    // slope. Across the cases, a tweeter high-pass below 20 is raised to 20, a low-pass then left
    // below it goes to 20000, and a high-pass already in range leaves the record alone.
    const Case cases[] = {
        {"high-pass too low, low-pass below it", 1, {10, 2, 1, 15, 2, 1}, {20, 2, 1, 20000, 2, 1}},
        {"high-pass too low, low-pass above", 16, {0, 0, 3, 5000, 2, 1}, {20, 0, 3, 5000, 2, 1}},
        {"high-pass off", 19, {2000, 1, 8, 20000, 2, 8}, {2000, 1, 1, 20000, 2, 8}},
        {"in range, low-pass below high-pass is left alone", 13, {3000, 1, 2, 1000, 1, 2}, {3000, 1, 2, 1000, 1, 2}},
        {"negative high-pass", 7, {-5, 2, 8, 10, 2, 1}, {20, 2, 1, 20000, 2, 1}},
        {"woofer untouched", 3, {10, 2, 8, 15, 2, 1}, {10, 2, 8, 15, 2, 1}},
        {"no role untouched", 0, {10, 2, 8, 15, 2, 1}, {10, 2, 8, 15, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int ch = 5;
        Roles roles{};
        roles[ch] = c.role;
        SetRoles(roles);
        // The crossover record sits at a fixed offset inside channel 5's output block in
        // ParamImage.
        BYTE* slot = ParamImage + OutBlockOffset(ch) + OutChannelBlock::CROSSOVER;
        c.before.ToSlot(slot);
        BYTE neighbour[OutChannelBlock::SIZE];
        // The next block is saved so the repair can be shown to write only inside channel 5's
        // block.
        std::memcpy(neighbour, ParamImage + OutBlockOffset(ch + 1), sizeof neighbour);
        EnforceTweeterHpf();
        const CrossoverRec got = CrossoverRec::FromSlot(slot);
        EXPECT_EQ(got.m_nHpfFreq, c.after.m_nHpfFreq);
        EXPECT_EQ(got.m_byHpfAlign, c.after.m_byHpfAlign);
        EXPECT_EQ(got.m_byHpfSlope, c.after.m_byHpfSlope);
        EXPECT_EQ(got.m_nLpfFreq, c.after.m_nLpfFreq);
        EXPECT_EQ(got.m_byLpfAlign, c.after.m_byLpfAlign);
        EXPECT_EQ(got.m_byLpfSlope, c.after.m_byLpfSlope);
        EXPECT_EQ(std::memcmp(neighbour, ParamImage + OutBlockOffset(ch + 1), sizeof neighbour), 0);
    }
}

TEST_F(SpeakerRolesTest, RoleFamiliesAgreeWithTheirNamesAndMenu)
{
    for (int r = 0; r < SPEAKER_ROLE_COUNT; ++r) {
        SCOPED_TRACE(r);
        const SpeakerRoleMenuPlace& place = SpeakerRoleMenuEntry(r);
        const std::string english = SpeakerRoleName(r).English;
        // A nonzero partner must point back to r and sit on the other side.
        const int partner = PartnerRole(r);
        if (partner) {
            EXPECT_EQ(PartnerRole(partner), r);
            EXPECT_NE(IsRightSideRole(r), IsRightSideRole(partner));
        }
        if (r >= 1 && r <= 21) {
            EXPECT_EQ(IsTweeterRole(r), std::string(place.m_Entry.English) == "Tweeter");
        }
        if (r >= 1 && r <= 18) {
            EXPECT_STREQ(place.m_Side.English, IsRightSideRole(r) ? "Right" : "Left");
            // For roles 1..18, the short name's first two characters are the pop-up label's
            // initial followed by the side's initial.
            EXPECT_EQ(english.substr(0, 2), std::string(place.m_Popup.English).substr(0, 1) + place.m_Side.English[0]);
        }
    }
    // Codes outside the table give empty names rather than failing.
    EXPECT_STREQ(SpeakerRoleName(25).English, "");
    EXPECT_STREQ(SpeakerRoleName(-1).Chinese, "");
    EXPECT_STREQ(SpeakerRoleName(4).English, "FL-M && T"); // "&&" shows one ampersand on a button
}

} // namespace
