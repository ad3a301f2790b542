// The speaker families derived from the outputs' roles: members, combine flags and the front
// families' layout codes.

#include "model/ChannelLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case gives up to twelve output roles (entries left out are zero), the family to inspect,
// and the expected combine flag, layout code and member outputs in ascending order.
struct LayoutCase
{
    const char* name;
    BYTE roles[12];
    int family;
    int combine;
    int layoutCode;
    std::vector<int> members;
};

class ChannelLayoutFamilies : public ::testing::TestWithParam<LayoutCase>
{
};

// Members are checked by position: slot k of m_nMembers must hold k when output k belongs to the
// family and a negative value otherwise. The collected list must then equal c.members exactly.
TEST_P(ChannelLayoutFamilies, RolesGiveTheMembersFlagAndLayoutCode)
{
    const LayoutCase& c = GetParam();
    CChannelLayout layout;
    layout.Rebuild(c.roles);
    const SpeakerFamilyRec& rec = layout.m_families[c.family];
    EXPECT_EQ(rec.m_nCombine, c.combine);
    EXPECT_EQ(rec.m_nLayoutCode, c.layoutCode);
    std::vector<int> members;
    for (int k = 0; k < 12; ++k) {
        if (rec.m_nMembers[k] >= 0) {
            EXPECT_EQ(rec.m_nMembers[k], k);
            members.push_back(k);
        }
    }
    EXPECT_EQ(members, c.members);
}

// Example "ATweeterAlone": roles {1, 6} put output 0 in front left, but role 6 belongs to no
// family (see the last test). The family therefore has one member, a combine flag of -1 and layout
// code 0.
INSTANTIATE_TEST_SUITE_P(
    Roles, ChannelLayoutFamilies,
    ::testing::Values(
        LayoutCase{"TweeterAndMidrange", {1, 2}, CChannelLayout::FrontLeft, 0, 1, {0, 1}},
        LayoutCase{"TweeterAndWoofer", {3, 0, 1}, CChannelLayout::FrontLeft, 0, 2, {0, 2}},
        LayoutCase{"MidrangeAndWoofer", {0, 0, 0, 8, 9}, CChannelLayout::FrontRight, 0, 3, {3, 4}},
        LayoutCase{"ThreeWays", {7, 8, 9}, CChannelLayout::FrontRight, 0, 4, {0, 1, 2}},
        LayoutCase{"ATweeterAlone", {1, 6}, CChannelLayout::FrontLeft, -1, 0, {0}},
        LayoutCase{"CentrePair", {19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20}, CChannelLayout::Centre, 0, 0, {0, 11}},
        LayoutCase{"FullRangeCentreIsNoMember", {19, 21}, CChannelLayout::Centre, -1, 0, {0}},
        LayoutCase{"SubwooferPair", {22, 23, 24}, CChannelLayout::Subwoofers, 0, 0, {0, 1}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The flag is 1 after a toggle and survives a Rebuild with the same two members. A second toggle
// clears it to 0. Once the family shrinks to one member, Rebuild sets -1, and toggling leaves it
// at -1.
TEST(ChannelLayout, ACombinedFamilyStaysCombinedWhileItKeepsTwoMembers)
{
    CChannelLayout layout;
    const BYTE pair[12] = {13, 14};
    layout.Rebuild(pair);
    layout.ToggleCombine(CChannelLayout::RearLeft);
    EXPECT_EQ(layout.m_families[CChannelLayout::RearLeft].m_nCombine, 1);
    layout.Rebuild(pair);
    EXPECT_EQ(layout.m_families[CChannelLayout::RearLeft].m_nCombine, 1);
    layout.ToggleCombine(CChannelLayout::RearLeft);
    EXPECT_EQ(layout.m_families[CChannelLayout::RearLeft].m_nCombine, 0);

    // The flag is turned back on before the family shrinks, so the -1 that follows comes from
    // having a single member, not from the flag being off.
    layout.ToggleCombine(CChannelLayout::RearLeft);
    const BYTE alone[12] = {13};
    layout.Rebuild(alone);
    EXPECT_EQ(layout.m_families[CChannelLayout::RearLeft].m_nCombine, -1);
    layout.ToggleCombine(CChannelLayout::RearLeft);
    EXPECT_EQ(layout.m_families[CChannelLayout::RearLeft].m_nCombine, -1) << "a family of one never combines";
}

// Roles 5 and 11 sit just below the unassigned 6 and 12, as the last roles of front left and front
// right.
TEST(ChannelLayout, RolesOutsideTheFamiliesBelongToNone)
{
    for (int role : {0, 6, 12, 15, 18, 21, 24, 25})
        EXPECT_EQ(CChannelLayout::FamilyOfRole(role), -1) << role;
    EXPECT_EQ(CChannelLayout::FamilyOfRole(5), CChannelLayout::FrontLeft);
    EXPECT_EQ(CChannelLayout::FamilyOfRole(11), CChannelLayout::FrontRight);
}

} // namespace
