#pragma once
// Speaker roles of the output channels: the role codes with their names and menu places, the
// shared role table (the role of each output and the state of each role's menu entry), the rules
// that keep the entry states consistent as roles are taken and given up, the left/right pair
// finders and the crossover repair of tweeter channels; and CSpeakerRoles, the rules a change of
// roles follows through the rest of the model and out to the device.

#include "model/GlobalsTexts.h"
#include "platform/WinTypes.h"

class CKTV_Data;
struct CrossoverRec;

// Role codes: 0 none, then front left 1..6, front right 7..12, rear left 13..15, rear right
// 16..18, centre 19..21, subwoofer 22..24. Codes above 24 are ignored by every rule.
constexpr int SPEAKER_ROLE_NONE = 0;
constexpr int SPEAKER_ROLE_COUNT = 25;
constexpr int SPEAKER_ROLE_MENU_ID_BASE = 4100; // menu command of role r: base + r

// States of a role's menu entry.
constexpr BYTE ROLE_BLOCKED = 1; // greyed: may not be chosen with the roles in use
constexpr BYTE ROLE_IN_USE = 2;  // ticked and greyed: another channel has it
constexpr BYTE ROLE_FREE = 3;    // enabled

// SpeakerRoleState: bytes 0..24 entry states, 25 spare, 26..37 the roles of outputs 1..12.
constexpr int SPEAKER_ROLE_TABLE_SIZE = 38;
constexpr int SPEAKER_ROLE_OF_CHANNEL = 26;
constexpr int SPEAKER_ROLE_CHANNELS = 12;
// The device holds the roles in two items: the first carries outputs 1 to 8, the second all twelve.
constexpr int SPEAKER_ROLES_OF_FIRST_ITEM = 8;
extern BYTE SpeakerRoleState[SPEAKER_ROLE_TABLE_SIZE];

// One left/right output pair (channel indices 0..11).
struct ChannelPairRec
{
    int m_nChannel = 0;
    int m_nPartner = 0;
    int m_nUsed = 0;
};
constexpr int CHANNEL_PAIR_COUNT = 6;
extern ChannelPairRec ChannelPairs[CHANNEL_PAIR_COUNT];        // in channel order
extern ChannelPairRec OrderedChannelPairs[CHANNEL_PAIR_COUNT]; // left-role channel first

// Names and menu places of a role, both languages.
struct SpeakerRoleMenuPlace
{
    TextPair m_Popup; // "Front", "Rear", ...; empty for role 0, which sits in the popup itself
    TextPair m_Side;  // "Left" or "Right" within front and rear; empty elsewhere
    TextPair m_Entry; // the entry's own text
};
const TextPair& SpeakerRoleName(int role); // short name ("FL-Tweeter"); empty texts above 24
const SpeakerRoleMenuPlace& SpeakerRoleMenuEntry(int role); // role 0..24

// Role families.
bool IsTweeterRole(int role);
bool IsRightSideRole(int role);
int PartnerRole(int role); // the left/right partner, 0 when the role has none

// The role of output channel ch (0..11) as the table holds it.
int ChannelSpeakerRole(int ch);

// Entry-state rules.
void ResetSpeakerRoleStates();
void RecomputeSpeakerRoles();
void SelectSpeakerRole(int role, int channel);
void DeselectSpeakerRole(int role, int channel);

// Questions and repairs over the twelve roles.
bool AnyChannelHasRole();
// A role held twice among the first nChannels outputs stays on the first of them; true when any
// went.
bool RemoveDuplicateRoles(int nChannels = SPEAKER_ROLE_CHANNELS);
bool FindLRPairs();
bool FindOrderedLRPairs();

// A tweeter's crossover never lets the lowest frequencies through: the high-pass stays at 20 Hz or
// above (a low-pass left below it opens fully) and is never switched off. One record, or the
// crossover slot of every tweeter output in the live image.
void ApplyTweeterFloor(CrossoverRec& xo);
void EnforceTweeterHpf();

// The rules a change of roles follows beyond the entry states: a role chosen for an output, the
// roles the device or a preset file brings, and the output map emptied or restored. Each keeps the
// role table, the device's copy of the roles (system_spk_type) and the outputs' own roles,
// crossovers and mixes in step, and marks what must reach the device; nothing here builds or
// queues a frame, and the windows only ask and redraw.
class CSpeakerRoles
{
public:
    explicit CSpeakerRoles(CKTV_Data& data);

    // A role chosen for output ch: the entry states, the role table, the device's copy, the
    // output's role with its default crossover, its main group and its default mix. With bSend the
    // role items and the output's crossover go to the device while its outputs are silent. FALSE,
    // changing nothing, for an output or a role that does not exist.
    BOOL ChooseRole(int ch, int role, BOOL bSend);
    // Output ch takes its role's default crossover; with bAll no output's crossover changes. With
    // bSend the role items go with the crossover of ch, or with bAll of every output, the outputs
    // silent meanwhile.
    void SendSpeakerRole(int ch, BOOL bAll, BOOL bSend);

    // The default input mix of a role set on output ch, a level marked only where it changes.
    void ApplyRoleMix(int ch, int role);
    // Every output's role from the role table.
    void ApplyRolesToModel();

    // Roles as they arrived: from the device (the first item, or with bSecondItem the second) or
    // from a preset file. A role held twice stays on the first output that holds it; TRUE when one
    // went, and the device's copy must go back (the item read, or both for a preset).
    BOOL TakeDeviceRoles(BOOL bSecondItem);
    BOOL TakePresetRoles();

    // The output map: every output without a role and without a mix, or every output with its
    // default role and that role's mix. The role items go to the device either way; a connection
    // that starts drops them with everything else pending.
    void EmptyMap();
    void RestoreDefaultMap();

private:
    // Pieces of the rules.
    void ReleaseAllRoles();
    void Reassign(int ch, int role);
    void StoreChannelRole(int ch, int role);
    BOOL TakeRolesRead(int nChannels);

    CKTV_Data& m_data;
};
