/*
 * Maps each output's speaker role to one of six families and rebuilds the family records from the
 * twelve roles of outputs 0..11. A family's combine choice survives a rebuild only while the
 * family still has two members or more. ToggleCombine flips that choice, and Reset returns every
 * record to its empty defaults.
 */
#include "model/ChannelLayout.h"

CChannelLayout ChannelLayout;

namespace {

// The tweeter and woofer roles of the two front families.
constexpr int FrontTweeter[2] = {1, 7};
// Indexed by family minus FrontLeft: entry 0 is FrontLeft's and entry 1 is FrontRight's, which
// relies on FrontRight following FrontLeft in the enum.
constexpr int FrontWoofer[2] = {3, 9};

} // namespace

int CChannelLayout::FamilyOfRole(int role)
{
    if (role >= 1 && role <= 5)
        return FrontLeft;
    if (role >= 7 && role <= 11)
        return FrontRight;
    switch (role) {
    case 13: case 14: return RearLeft;
    case 16: case 17: return RearRight;
    case 19: case 20: return Centre;
    case 22: case 23: return Subwoofers;
    default: return -1;
    }
}

void CChannelLayout::Rebuild(const BYTE roles[12])
{
    for (int f = 0; f < FamilyCount; ++f) {
        SpeakerFamilyRec& family = m_families[f];
        int count = 0;
        bool tweeter = false;
        bool woofer = false;
        for (int k = 0; k < 12; ++k) {
            const bool member = FamilyOfRole(roles[k]) == f;
            family.m_nMembers[k] = member ? k : -1;
            if (!member)
                continue;
            ++count;
            if (f == FrontLeft || f == FrontRight) {
                tweeter = tweeter || roles[k] == FrontTweeter[f - FrontLeft];
                woofer = woofer || roles[k] == FrontWoofer[f - FrontLeft];
            }
        }
        // Example: a combined family (1) that keeps three members stays 1, one left with a single
        // member drops to -1, and a family that reaches two members starts at 0.
        family.m_nCombine = count < 2 ? -1 : (family.m_nCombine == 1 ? 1 : 0);
        family.m_nLayoutCode = 0;
        // With three members or more the code is 4; with two it is 3 without the tweeter role, 2
        // with tweeter and woofer, and 1 with the tweeter and another role.
        if ((f == FrontLeft || f == FrontRight) && count >= 2)
            family.m_nLayoutCode = count >= 3 ? 4 : (!tweeter ? 3 : (woofer ? 2 : 1));
    }
}

void CChannelLayout::ToggleCombine(int family)
{
    if (family < 0 || family >= FamilyCount || m_families[family].m_nCombine < 0)
        return;
    m_families[family].m_nCombine = m_families[family].m_nCombine == 1 ? 0 : 1;
}

void CChannelLayout::Reset()
{
    for (SpeakerFamilyRec& family : m_families)
        family = SpeakerFamilyRec();
}
