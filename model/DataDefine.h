#pragma once
// Program state, device arrays: the device's parameter set as this program holds it. The live
// preset's image and the six machine presets' images, the device-wide byte arrays that travel as
// system items, the output link groups, the lock marker and its password, and DataLock, the one
// lock around them. Every value that reaches the device passes through these bytes.
//
//   variable            written by                      read by                      guarded by
//   ParamImage          UI (setters), worker (replies)  UI, worker (builders)        DataLock
//   MachinePresets      UI (preset files), worker       UI, worker (builders)        DataLock
//   ExtBlockBytes,
//   pc_source_set,
//   system_data,
//   system_spk_type,
//   cur_password_data,
//   PresetWriteBytes,
//   ModeBytes           UI, worker (replies)            UI, worker (builders)        DataLock
//   LinkGroup           UI                              UI, worker (builders)        atomic
//   DataLocked          UI                              UI, worker (block builder)   DataLock
//   LockPassword        UI                              UI, worker (block builder)   DataLock
//   JustUnlocked        UI                              UI, worker (block builder)   DataLock
//   DataLock            the recursive lock itself; taken before the engine's receiver and queue
//                       locks, never held while waiting for the worker.

#include "protocol/ImageLayout.h"

#include <atomic>
#include <mutex>
#include <string>

// The live preset's image and the six machine presets' images (preset n is MachinePresets[n - 1]).
extern BYTE ParamImage[PARAM_IMAGE_SIZE];
extern BYTE MachinePresets[MACHINE_PRESET_COUNT][PARAM_IMAGE_SIZE];

// The image of preset 0 (live) or 1..6 (machine preset); nullptr for any other number.
BYTE* PresetImage(int preset);

// Device-wide byte arrays, carried by system items.
extern BYTE ExtBlockBytes[EXT_BLOCK_LEN];
extern BYTE pc_source_set[8];
extern BYTE system_data[8];
extern BYTE system_spk_type[16];
extern BYTE cur_password_data[8];
extern BYTE PresetWriteBytes[8];
extern BYTE ModeBytes[8];
// The byte of system_data that holds the master output switch (0 silent).
constexpr int SYSTEM_MASTER_SWITCH = 6;

// Output link groups: outputs with equal numbers are linked.
extern std::atomic<int> LinkGroup[OUT_CHANNEL_COUNT];
// True when another output channel shares the group of output channel ch.
bool IsChannelLinked(int ch);
// True when output channels a and b are distinct and share a link group.
bool AreChannelsLinked(int a, int b);
// Output channel ch follows output channel leader (its own index: linked with none); channels
// outside 0..11 change nothing.
void SetLinkLeader(int ch, int leader);

// The data lock marker and the password a locked first output block carries; JustUnlocked is 1
// from an unlock by password until the next lock or reset.
extern int DataLocked;
extern std::string LockPassword;
extern int JustUnlocked;

// The one lock around the images, the arrays and building and queueing packets; the holder may
// take it again.
extern std::recursive_mutex DataLock;

// Puts every device array back to its start-up state (all zero, nothing linked, unlocked).
void ResetDeviceArrays();
