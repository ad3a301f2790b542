#pragma once
// Program state, scan flags: the send-pending flags of the device-wide items, beside the
// per-channel flags the channel objects keep, and what the pending-change scan remembers. The view
// sets the pending flags (to OnlineFlag, so nothing is marked while offline); the pending-change
// scan on the I/O worker tests and clears them.
//
//   variable                written by                  read by                  guarded by
//   AdvancedPending,
//   SourcePending,
//   PresetNameResetPending  UI (set), worker (clear)    worker (scan)            atomic
//   MixBeforeCrossover      UI                          worker (scan)            atomic
//   PresetModified          UI, worker (block builder)  UI, worker (scan)        atomic
//   LastReadPresetNo        UI, worker                  worker (builders)        atomic

#include <atomic>

// system_data must be sent.
extern std::atomic<int> AdvancedPending;
// pc_source_set must be sent.
extern std::atomic<int> SourcePending;
// The current machine preset number must be cleared and the live name sent.
extern std::atomic<int> PresetNameResetPending;
// The scan's order within an output: 0 crossover then mix levels, 1 mix levels then crossover.
extern std::atomic<int> MixBeforeCrossover;

// The live set has changed since it last matched a stored preset; the preset number of the last
// live read.
extern std::atomic<int> PresetModified;
extern std::atomic<int> LastReadPresetNo;

// Clears every scan flag.
void ResetScanFlags();
