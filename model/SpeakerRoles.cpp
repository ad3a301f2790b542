#include "model/SpeakerRoles.h"

#include "model/BandSlots.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/FilterResponse.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/PendingFlags.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <mutex>
#include <utility>

BYTE SpeakerRoleState[SPEAKER_ROLE_TABLE_SIZE] = {};
ChannelPairRec ChannelPairs[CHANNEL_PAIR_COUNT];
ChannelPairRec OrderedChannelPairs[CHANNEL_PAIR_COUNT];

namespace {

// First codes of the families.
constexpr int FRONT_LEFT = 1;
constexpr int FRONT_RIGHT = 7;
constexpr int FRONT_WAYS = 6; // tweeter, midrange, woofer, mid-tweeter, mid-woofer, full
constexpr int REAR_LEFT = 13;
constexpr int REAR_RIGHT = 16;
constexpr int CENTRE = 19;
constexpr int SUBWOOFER = 22;
constexpr int LAST_ROLE = 24;

// The ways of a front side, as offsets from its first code.
constexpr int WAY_T = 0;
constexpr int WAY_M = 1;
constexpr int WAY_W = 2;
constexpr int WAY_MT = 3;
constexpr int WAY_MW = 4;
constexpr int WAY_FULL = 5;

// Crossover limits a tweeter channel is held to: the lowest high-pass, the low-pass a tweeter
// opens to when its low-pass lies below that, and the slope that takes the place of "off".
constexpr int TWEETER_MIN_HPF = 20;
constexpr int TWEETER_LPF_RESET = 20000;
constexpr BYTE TWEETER_MIN_SLOPE = 1;

constexpr TextPair NoText{"", ""};
constexpr TextPair Front{"前置", "Front"};
constexpr TextPair Rear{"后置", "Rear"};
constexpr TextPair Centre{"中置", "Center"};
constexpr TextPair Sub{"超低", "Subwoofer"};
constexpr TextPair Left{"左", "Left"};
constexpr TextPair Right{"右", "Right"};
constexpr TextPair Tweeter{"高频", "Tweeter"};
constexpr TextPair Midrange{"中频", "Midrange"};
constexpr TextPair Woofer{"低频", "Woofer"};
constexpr TextPair MidTweeter{"中高频", "Midrange Tweeter"};
constexpr TextPair MidWoofer{"中低频", "Midrange Woofer"};
constexpr TextPair Full{"全频", "Full"};

constexpr TextPair RoleNames[SPEAKER_ROLE_COUNT] = {
    {"空", "NULL"},
    {"前置左高频", "FL-Tweeter"},   {"前置左中频", "FL-Midrange"}, {"前置左低频", "FL-Woofer"},
    {"前置左中高频", "FL-M && T"},  {"前置左中低频", "FL-M && WF"}, {"前置左全频", "FL-Full"},
    {"前置右高频", "FR-Tweeter"},   {"前置右中频", "FR-Midrange"}, {"前置右低频", "FR-Woofer"},
    {"前置右中高频", "FR-M && T"},  {"前置右中低频", "FR-M && WF"}, {"前置右全频", "FR-Full"},
    {"后置左高频", "RL-Tweeter"},   {"后置左低频", "RL-Woofer"},   {"后置左全频", "RL-Full"},
    {"后置右高频", "RR-Tweeter"},   {"后置右低频", "RR-Woofer"},   {"后置右全频", "RR-Full"},
    {"中置高频", "C-Tweeter"},      {"中置低频", "C-Woofer"},      {"中置全频", "C-Full"},
    {"左超低频", "L-Subwoofer"},    {"右超低频", "R-Subwoofer"},   {"超低频", "Subwoofer"},
};

constexpr SpeakerRoleMenuPlace RoleMenu[SPEAKER_ROLE_COUNT] = {
    {NoText, NoText, {"空", "NULL"}},
    {Front, Left, Tweeter},  {Front, Left, Midrange},  {Front, Left, Woofer},
    {Front, Left, MidTweeter}, {Front, Left, MidWoofer}, {Front, Left, Full},
    {Front, Right, Tweeter}, {Front, Right, Midrange}, {Front, Right, Woofer},
    {Front, Right, MidTweeter}, {Front, Right, MidWoofer}, {Front, Right, Full},
    {Rear, Left, Tweeter},   {Rear, Left, Woofer},     {Rear, Left, Full},
    {Rear, Right, Tweeter},  {Rear, Right, Woofer},    {Rear, Right, Full},
    {Centre, NoText, Tweeter}, {Centre, NoText, Woofer}, {Centre, NoText, Full},
    {Sub, NoText, {"左超低", "L-Subwoofer"}}, {Sub, NoText, {"右超低", "R-Subwoofer"}},
    {Sub, NoText, {"超低", "Subwoofer"}},
};

BYTE& State(int entry)
{
    return SpeakerRoleState[entry];
}

bool InUse(int entry)
{
    return State(entry) == ROLE_IN_USE;
}

// Free unless in use.
void Release(int entry)
{
    if (!InUse(entry))
        State(entry) = ROLE_FREE;
}

// Free unless in use when the condition holds, else blocked.
void ReleaseIf(int entry, bool condition)
{
    if (condition)
        Release(entry);
    else
        State(entry) = ROLE_BLOCKED;
}

// No front channel of either side has this way.
bool NoFrontWay(int way)
{
    return !InUse(FRONT_LEFT + way) && !InUse(FRONT_RIGHT + way);
}

bool NoFront()
{
    for (int way = WAY_T; way < WAY_FULL; ++way)
        if (!NoFrontWay(way))
            return false;
    return true;
}

bool NoRear()
{
    return !InUse(REAR_LEFT) && !InUse(REAR_LEFT + 1) && !InUse(REAR_RIGHT) && !InUse(REAR_RIGHT + 1);
}

// The other side follows: what one side blocks the other blocks; what one side uses stays free
// for its partner on the other side.
void Mirror(int from, int to, int count)
{
    for (int k = 0; k < count; ++k)
        if (!InUse(to + k))
            State(to + k) = InUse(from + k) ? ROLE_FREE : State(from + k);
}

int FrontBase(int role)
{
    return role < FRONT_RIGHT ? FRONT_LEFT : FRONT_RIGHT;
}

int OtherFrontBase(int base)
{
    return base == FRONT_LEFT ? FRONT_RIGHT : FRONT_LEFT;
}

// What choosing one front way does to each way of its side.
enum WayRule { TAKE, BLOCK, FREE, FREE_NO_MW, FREE_NO_M_W, FREE_NO_MT, FREE_NO_M_T };
constexpr WayRule FrontSelectRules[FRONT_WAYS][FRONT_WAYS] = {
    {TAKE, FREE_NO_MW, FREE_NO_MW, BLOCK, FREE_NO_M_W, BLOCK},  // tweeter
    {FREE, TAKE, FREE, BLOCK, BLOCK, BLOCK},                     // midrange
    {FREE_NO_MT, FREE_NO_MT, TAKE, FREE_NO_M_T, BLOCK, BLOCK},  // woofer
    {BLOCK, BLOCK, FREE, TAKE, BLOCK, BLOCK},                    // mid-tweeter
    {FREE, BLOCK, BLOCK, BLOCK, TAKE, BLOCK},                    // mid-woofer
    {BLOCK, BLOCK, BLOCK, BLOCK, BLOCK, TAKE},                   // full
};

void ApplyWayRule(int entry, WayRule rule)
{
    switch (rule) {
    case TAKE: State(entry) = ROLE_IN_USE; break;
    case BLOCK: State(entry) = ROLE_BLOCKED; break;
    case FREE: Release(entry); break;
    case FREE_NO_MW: ReleaseIf(entry, NoFrontWay(WAY_MW)); break;
    case FREE_NO_M_W: ReleaseIf(entry, NoFrontWay(WAY_M) && NoFrontWay(WAY_W)); break;
    case FREE_NO_MT: ReleaseIf(entry, NoFrontWay(WAY_MT)); break;
    case FREE_NO_M_T: ReleaseIf(entry, NoFrontWay(WAY_M) && NoFrontWay(WAY_T)); break;
    }
}

void SelectFront(int role)
{
    const int base = FrontBase(role);
    for (int way = 0; way < FRONT_WAYS; ++way)
        ApplyWayRule(base + way, FrontSelectRules[role - base][way]);
    Mirror(base, OtherFrontBase(base), FRONT_WAYS);
}

void FreeFullUnlessFrontInUse(int base)
{
    State(base + WAY_FULL) = NoFront() ? ROLE_FREE : ROLE_BLOCKED;
}

// Once no side uses a combined way, its two parts are free, and so is the other combined way
// unless the single way it leaves out is in use.
void ReleaseAfterCombinedWay(int base, int combined, int partA, int partB, int single, int otherCombined)
{
    if (!NoFrontWay(combined))
        return;
    State(base + partA) = ROLE_FREE;
    State(base + partB) = ROLE_FREE;
    if (NoFrontWay(single))
        State(base + otherCombined) = ROLE_FREE;
}

// What giving up one single or combined front way frees on its side.
void ReleaseAfterFrontWay(int base, int way)
{
    switch (way) {
    case WAY_T:
        if (NoFrontWay(WAY_M) && NoFrontWay(WAY_T) && NoFrontWay(WAY_MW))
            State(base + WAY_MT) = ROLE_FREE;
        break;
    case WAY_M:
        // A free entry may be the partner of a way the other side uses; a combined way is free
        // only when neither side uses its other part.
        if (NoFrontWay(WAY_M)) {
            if (State(base + WAY_T) == ROLE_FREE && NoFrontWay(WAY_T))
                State(base + WAY_MT) = ROLE_FREE;
            if (State(base + WAY_W) == ROLE_FREE && NoFrontWay(WAY_W))
                State(base + WAY_MW) = ROLE_FREE;
        }
        break;
    case WAY_W:
        if (NoFrontWay(WAY_M) && NoFrontWay(WAY_W) && NoFrontWay(WAY_MT))
            State(base + WAY_MW) = ROLE_FREE;
        break;
    case WAY_MT:
        ReleaseAfterCombinedWay(base, WAY_MT, WAY_T, WAY_M, WAY_W, WAY_MW);
        break;
    case WAY_MW:
        ReleaseAfterCombinedWay(base, WAY_MW, WAY_M, WAY_W, WAY_T, WAY_MT);
        break;
    }
}

// Giving up a full-range front frees the side's other ways unless the other side is full range.
void DeselectFrontFull(int base)
{
    if (!InUse(OtherFrontBase(base) + WAY_FULL))
        for (int way = WAY_T; way < WAY_FULL; ++way)
            State(base + way) = ROLE_FREE;
    State(base + WAY_FULL) = ROLE_FREE;
}

void DeselectFront(int role)
{
    const int base = FrontBase(role);
    if (role - base == WAY_FULL) {
        DeselectFrontFull(base);
    } else {
        State(role) = ROLE_FREE;
        ReleaseAfterFrontWay(base, role - base);
        FreeFullUnlessFrontInUse(base);
    }
    Mirror(base, OtherFrontBase(base), FRONT_WAYS);
}

// Families of three: tweeter, woofer, full.
int TripleBase(int role)
{
    if (role < REAR_RIGHT)
        return REAR_LEFT;
    if (role < CENTRE)
        return REAR_RIGHT;
    return role < SUBWOOFER ? CENTRE : SUBWOOFER;
}

bool IsRear(int base)
{
    return base == REAR_LEFT || base == REAR_RIGHT;
}

void MirrorRear(int base)
{
    if (base == REAR_LEFT)
        Mirror(REAR_LEFT, REAR_RIGHT, 3);
    else if (base == REAR_RIGHT)
        Mirror(REAR_RIGHT, REAR_LEFT, 3);
}

void SelectTriple(int role)
{
    const int x = TripleBase(role);
    if (role == x + 2) {
        State(x) = ROLE_BLOCKED;
        State(x + 1) = ROLE_BLOCKED;
    } else {
        Release(role == x ? x + 1 : x);
        State(role) = ROLE_IN_USE;
    }
    State(x + 2) = role == x + 2 ? ROLE_IN_USE : ROLE_BLOCKED;
    MirrorRear(x);
}

void DeselectRear(int role, int x)
{
    if (role == x + 2) {
        const int otherFull = x == REAR_LEFT ? REAR_RIGHT + 2 : REAR_LEFT + 2;
        if (!InUse(otherFull)) {
            State(x) = ROLE_FREE;
            State(x + 1) = ROLE_FREE;
        }
        State(x + 2) = ROLE_FREE;
    } else {
        State(role) = ROLE_FREE;
        State(x + 2) = NoRear() ? ROLE_FREE : ROLE_BLOCKED;
    }
}

void DeselectSingle(int role, int x)
{
    if (role == x + 2) {
        State(x) = State(x + 1) = State(x + 2) = ROLE_FREE;
    } else {
        State(role) = ROLE_FREE;
        const int sibling = role == x ? x + 1 : x;
        State(x + 2) = InUse(sibling) ? ROLE_BLOCKED : ROLE_FREE;
    }
}

void DeselectTriple(int role)
{
    const int x = TripleBase(role);
    if (IsRear(x))
        DeselectRear(role, x);
    else
        DeselectSingle(role, x);
    MirrorRear(x);
}

// Entry 0 stays in use while some other channel still has no role.
void DeselectNoRole(int channel)
{
    State(SPEAKER_ROLE_NONE) = ROLE_FREE;
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch)
        if (ch != channel && ChannelSpeakerRole(ch) == SPEAKER_ROLE_NONE)
            State(SPEAKER_ROLE_NONE) = ROLE_IN_USE;
}

bool IsFrontRole(int role)
{
    return role >= FRONT_LEFT && role < REAR_LEFT;
}

// Pairs of partner roles in channel order into table; true when any was found.
bool FillPairs(ChannelPairRec* table)
{
    for (int k = 0; k < CHANNEL_PAIR_COUNT; ++k)
        table[k].m_nUsed = 0;
    bool found = false;
    for (int i = 0; i < SPEAKER_ROLE_CHANNELS - 1; ++i) {
        const int partner = PartnerRole(ChannelSpeakerRole(i));
        if (partner == SPEAKER_ROLE_NONE)
            continue;
        for (int j = i + 1; j < SPEAKER_ROLE_CHANNELS; ++j) {
            if (ChannelSpeakerRole(j) != partner)
                continue;
            for (int k = 0; k < CHANNEL_PAIR_COUNT; ++k) {
                if (!table[k].m_nUsed) {
                    table[k] = {i, j, 1};
                    found = true;
                    break;
                }
            }
            break;
        }
    }
    return found;
}

void EnforceTweeterCrossover(int ch)
{
    BYTE* slot = ParamImage + OutBlockOffset(ch) + OutChannelBlock::CROSSOVER;
    CrossoverRec xo = CrossoverRec::FromSlot(slot);
    ApplyTweeterFloor(xo);
    xo.ToSlot(slot);
}

} // namespace

const TextPair& SpeakerRoleName(int role)
{
    return role >= 0 && role <= LAST_ROLE ? RoleNames[role] : NoText;
}

const SpeakerRoleMenuPlace& SpeakerRoleMenuEntry(int role)
{
    return RoleMenu[role >= 0 && role <= LAST_ROLE ? role : SPEAKER_ROLE_NONE];
}

bool IsTweeterRole(int role)
{
    return role == FRONT_LEFT + WAY_T || role == FRONT_RIGHT + WAY_T || role == REAR_LEFT ||
           role == REAR_RIGHT || role == CENTRE;
}

bool IsRightSideRole(int role)
{
    return (role >= FRONT_RIGHT && role < REAR_LEFT) || (role >= REAR_RIGHT && role < CENTRE) ||
           role == SUBWOOFER + 1;
}

int PartnerRole(int role)
{
    if (role >= FRONT_LEFT && role < FRONT_RIGHT)
        return role + FRONT_WAYS;
    if (role >= FRONT_RIGHT && role < REAR_LEFT)
        return role - FRONT_WAYS;
    if (role >= REAR_LEFT && role < REAR_RIGHT)
        return role + 3;
    if (role >= REAR_RIGHT && role < CENTRE)
        return role - 3;
    if (role == SUBWOOFER)
        return SUBWOOFER + 1;
    return role == SUBWOOFER + 1 ? SUBWOOFER : SPEAKER_ROLE_NONE;
}

int ChannelSpeakerRole(int ch)
{
    return SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch];
}

void ResetSpeakerRoleStates()
{
    for (BYTE& b : SpeakerRoleState)
        b = ROLE_FREE;
}

void RecomputeSpeakerRoles()
{
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch)
        SelectSpeakerRole(ChannelSpeakerRole(ch), ch);
}

void SelectSpeakerRole(int role, int)
{
    if (role == SPEAKER_ROLE_NONE)
        State(SPEAKER_ROLE_NONE) = ROLE_IN_USE;
    else if (IsFrontRole(role))
        SelectFront(role);
    else if (role > 0 && role <= LAST_ROLE)
        SelectTriple(role);
}

void DeselectSpeakerRole(int role, int channel)
{
    if (role == SPEAKER_ROLE_NONE)
        DeselectNoRole(channel);
    else if (IsFrontRole(role))
        DeselectFront(role);
    else if (role > 0 && role <= LAST_ROLE)
        DeselectTriple(role);
}

bool AnyChannelHasRole()
{
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch)
        if (ChannelSpeakerRole(ch) != SPEAKER_ROLE_NONE)
            return true;
    return false;
}

bool RemoveDuplicateRoles(int nChannels)
{
    const int count = std::clamp(nChannels, 0, SPEAKER_ROLE_CHANNELS);
    bool cleared = false;
    for (int i = 0; i < count - 1; ++i) {
        const int role = ChannelSpeakerRole(i);
        if (role == SPEAKER_ROLE_NONE)
            continue;
        for (int j = i + 1; j < count; ++j) {
            if (ChannelSpeakerRole(j) == role) {
                SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + j] = SPEAKER_ROLE_NONE;
                cleared = true;
            }
        }
    }
    return cleared;
}

bool FindLRPairs()
{
    return FillPairs(ChannelPairs);
}

bool FindOrderedLRPairs()
{
    const bool found = FillPairs(OrderedChannelPairs);
    for (ChannelPairRec& pair : OrderedChannelPairs)
        if (pair.m_nUsed && IsRightSideRole(ChannelSpeakerRole(pair.m_nChannel)))
            std::swap(pair.m_nChannel, pair.m_nPartner);
    return found;
}

void ApplyTweeterFloor(CrossoverRec& xo)
{
    if (xo.m_nHpfFreq < TWEETER_MIN_HPF) {
        xo.m_nHpfFreq = TWEETER_MIN_HPF;
        if (xo.m_nLpfFreq < xo.m_nHpfFreq)
            xo.m_nLpfFreq = TWEETER_LPF_RESET;
    }
    if (xo.m_byHpfSlope == SLOPE_OFF)
        xo.m_byHpfSlope = TWEETER_MIN_SLOPE;
}

void EnforceTweeterHpf()
{
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch)
        if (IsTweeterRole(ChannelSpeakerRole(ch)))
            EnforceTweeterCrossover(ch);
}

// ---- CSpeakerRoles ----

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;
using MixLevels = std::array<BYTE, CKTV_OutData::MIX_SOURCES>;

constexpr BYTE MIX_FULL = 100;
constexpr BYTE MIX_HALF = 50;

bool IsOutput(int ch)
{
    return ch >= 0 && ch < SPEAKER_ROLE_CHANNELS;
}

// Left roles take the left sources, right roles the right ones, centres half of both and the
// subwoofers their side or both. A role the program does not know mixes nothing.
MixLevels RoleMixLevels(int role)
{
    MixLevels levels{};
    const auto set = [&levels](std::initializer_list<int> sources, BYTE level) {
        for (int source : sources)
            levels[source - 1] = level;
    };
    if (role >= FRONT_LEFT && role < FRONT_RIGHT)
        set({1, 11, 13, 15}, MIX_FULL);
    else if (role >= FRONT_RIGHT && role < REAR_LEFT)
        set({2, 12, 14, 16}, MIX_FULL);
    else if (role >= REAR_LEFT && role < REAR_RIGHT)
        set({3, 11, 13, 15}, MIX_FULL);
    else if (role >= REAR_RIGHT && role < CENTRE)
        set({4, 12, 14, 16}, MIX_FULL);
    else if (role >= CENTRE && role < SUBWOOFER)
        set({1, 2, 11, 12, 13, 14, 15, 16}, MIX_HALF);
    else if (role == SUBWOOFER)
        set({1, 11, 13, 15}, MIX_FULL);
    else if (role == SUBWOOFER + 1)
        set({2, 12, 14, 16}, MIX_FULL);
    else if (role == LAST_ROLE)
        set({1, 2, 11, 12, 13, 14, 15, 16}, MIX_FULL);
    return levels;
}

// The role table's roles into the device's copy, outputs 0 to nChannels - 1.
void CopyRolesToDevice(int nChannels)
{
    std::copy_n(SpeakerRoleState + SPEAKER_ROLE_OF_CHANNEL, nChannels, system_spk_type);
}

} // namespace

CSpeakerRoles::CSpeakerRoles(CKTV_Data& data) : m_data(data)
{
}

BOOL CSpeakerRoles::ChooseRole(int ch, int role, BOOL bSend)
{
    if (!IsOutput(ch) || role < 0 || role >= SPEAKER_ROLE_COUNT)
        return FALSE;
    DataGuard guard(DataLock);
    MixBeforeCrossover = role == SPEAKER_ROLE_NONE ? 1 : 0;
    Reassign(ch, role);
    system_spk_type[ch] = BYTE(role);
    SendSpeakerRole(ch, FALSE, bSend);
    ApplyRoleMix(ch, role);
    return TRUE;
}

// The device takes a new role with its crossover while its outputs are silent.
void CSpeakerRoles::SendSpeakerRole(int ch, BOOL bAll, BOOL bSend)
{
    DataGuard guard(DataLock);
    if (!bAll) {
        if (!IsOutput(ch))
            return;
        StoreChannelRole(ch, ChannelSpeakerRole(ch));
    }
    if (!bSend)
        return;
    MarkMasterHold();
    MarkRoleItems();
    for (int out = 0; out < SPEAKER_ROLE_CHANNELS; ++out)
        if (bAll || out == ch)
            MarkCrossoverCommit(out);
}

void CSpeakerRoles::ApplyRoleMix(int ch, int role)
{
    CKTV_OutData* output = IsOutput(ch) ? m_data.GetOutData(ch) : nullptr;
    if (!output)
        return;
    const MixLevels levels = RoleMixLevels(role);
    for (int source = 1; source <= CKTV_OutData::MIX_SOURCES; ++source)
        output->SetMixLevel(source, levels[source - 1]);
}

void CSpeakerRoles::ApplyRolesToModel()
{
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch)
        m_data.GetOutData(ch)->SetSpeakerRole(BYTE(ChannelSpeakerRole(ch)));
}

// The worker stores the second item and reads on, so when the first item is taken the second may
// or may not be in already: the first item is repaired within its own eight outputs, and the
// second over all twelve once the first has been. What is repaired and sent back so depends only
// on the roles read, never on when they are taken.
// The reset of the role table also resets the role bytes, so the roles of outputs 9 to 12 come
// back from what the program knows of them even when only the first item arrived: left at the
// reset's value they would read as a real role and reach the model.
BOOL CSpeakerRoles::TakeDeviceRoles(BOOL bSecondItem)
{
    DataGuard guard(DataLock);
    system_data[4] = 0;
    const BOOL repaired = TakeRolesRead(bSecondItem ? SPEAKER_ROLE_CHANNELS : SPEAKER_ROLES_OF_FIRST_ITEM);
    ApplyRolesToModel();
    RecomputeSpeakerRoles();
    return repaired;
}

BOOL CSpeakerRoles::TakePresetRoles()
{
    DataGuard guard(DataLock);
    const BOOL repaired = TakeRolesRead(SPEAKER_ROLE_CHANNELS);
    RecomputeSpeakerRoles();
    return repaired;
}

// Every role and mix goes and the scan sends mix levels before crossovers, so nothing sounds
// through a crossover that no longer fits.
void CSpeakerRoles::EmptyMap()
{
    DataGuard guard(DataLock);
    MixBeforeCrossover = 1;
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch)
        ApplyRoleMix(ch, SPEAKER_ROLE_NONE);
    ReleaseAllRoles();
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch) {
        Reassign(ch, SPEAKER_ROLE_NONE);
        StoreChannelRole(ch, SPEAKER_ROLE_NONE);
    }
    MarkRoleItems();
}

void CSpeakerRoles::RestoreDefaultMap()
{
    DataGuard guard(DataLock);
    MixBeforeCrossover = 0;
    ReleaseAllRoles();
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch) {
        const int role = SpeakerRoleDefaults[SPEAKER_ROLE_OF_CHANNEL + ch];
        Reassign(ch, role);
        StoreChannelRole(ch, role);
    }
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch)
        ApplyRoleMix(ch, ChannelSpeakerRole(ch));
    MarkRoleItems();
}

// Every output gives up its role first; the entry states then take each new role in turn.
void CSpeakerRoles::ReleaseAllRoles()
{
    for (int ch = 0; ch < SPEAKER_ROLE_CHANNELS; ++ch)
        DeselectSpeakerRole(ChannelSpeakerRole(ch), ch);
}

// The output gives up its role and takes the new one in the table and the entry states.
void CSpeakerRoles::Reassign(int ch, int role)
{
    DeselectSpeakerRole(ChannelSpeakerRole(ch), ch);
    SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = BYTE(role);
    SelectSpeakerRole(role, ch);
}

// The output's model takes the role with its default crossover, and the device's copy of the roles
// follows. The role is also a byte of the output's main group: marking that group sends it, or the
// device's block would keep the old role and give it back at the next read.
void CSpeakerRoles::StoreChannelRole(int ch, int role)
{
    CKTV_OutData* output = m_data.GetOutData(ch);
    output->ApplySpeakerRole(BYTE(role));
    output->SetMainPending(OnlineFlag);
    system_spk_type[ch] = BYTE(role);
}

// The device's copy into the role table (all twelve), a duplicate among the first nChannels
// removed and the repair copied back.
BOOL CSpeakerRoles::TakeRolesRead(int nChannels)
{
    ResetSpeakerRoleStates();
    std::copy_n(system_spk_type, SPEAKER_ROLE_CHANNELS, SpeakerRoleState + SPEAKER_ROLE_OF_CHANNEL);
    if (!RemoveDuplicateRoles(nChannels))
        return FALSE;
    CopyRolesToDevice(nChannels);
    return TRUE;
}
