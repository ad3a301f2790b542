#pragma once
// The speaker families of the output channels, derived from their speaker roles: which channels
// hold a role of each family, whether the family's delays step together (its combine flag), and,
// for the two front families, which ways they hold. UI thread only.

#include "platform/WinTypes.h"

// One family: its combine flag (-1 fewer than two members, 0 two or more, 1 combined), its
// layout code (front families only: 1 tweeter and midrange, 2 tweeter and woofer, 3 without
// tweeter, 4 three ways; 0 otherwise) and its member table (entry k is k when output k holds a
// role of the family, else -1).
struct SpeakerFamilyRec
{
    int m_nCombine = -1;
    int m_nLayoutCode = 0;
    int m_nMembers[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

class CChannelLayout
{
public:
    enum Family
    {
        Centre,     // roles 19, 20
        FrontLeft,  // roles 1..5
        FrontRight, // roles 7..11
        RearLeft,   // roles 13, 14
        RearRight,  // roles 16, 17
        Subwoofers, // roles 22, 23
        FamilyCount
    };

    // The family of a role, or -1 for a role that belongs to none (a full-range role, the mono
    // subwoofer, no role).
    static int FamilyOfRole(int role);

    // Takes the members from the roles of outputs 0..11; a combined family stays combined while it
    // keeps two members or more.
    void Rebuild(const BYTE roles[12]);
    // The user's combine toggle: 0 and 1 alternate; a family of fewer than two is left alone.
    void ToggleCombine(int family);
    void Reset();

    SpeakerFamilyRec m_families[FamilyCount];
};

// The families of the live roles (SpeakerRoleState bytes 26..37).
extern CChannelLayout ChannelLayout;
