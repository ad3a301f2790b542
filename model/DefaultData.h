#pragma once
// The start-up values of the parameter set: the live image, the machine preset names, the
// device-wide arrays, the speaker-role tables and the shared state. Until a device has been read,
// everything the user sees comes from here. The factory output table also restores the output
// blocks when the device-data lock is reset.

#include "model/DataDefine.h"
#include "model/SpeakerRoles.h"

#include <array>
#include <string>

// The twelve factory output blocks.
using OutChannelBlockBytes = std::array<BYTE, OutChannelBlock::SIZE>;
extern const std::array<OutChannelBlockBytes, OUT_CHANNEL_COUNT> FactoryOutputTable;

// Default speaker roles of outputs 1..12, and the role table as it stood with them.
extern const std::array<int, OUT_CHANNEL_COUNT> DefaultSpeakerRoles;
extern BYTE SpeakerRoleDefaults[SPEAKER_ROLE_TABLE_SIZE];

// The system items read after the device tag check, in order; the last one is the tag itself.
constexpr int SYSTEM_READ_COUNT = 7;
extern int SystemReadList[SYSTEM_READ_COUNT];

// Texts of the live preset's name.
inline constexpr char DefaultPresetName[] = "Custom";
inline constexpr char ProductName[] = "VYJ-W58T";
extern std::string LastSentPresetName; // the last default name the scan wrote into the image

// Fills all of the above once, before the model tree and any window exist.
void InitDefaultData();
