#pragma once
// Program state, scan flags: the send-pending flags of the device-wide items, beside the
// per-channel flags the channel objects keep, and what the pending-change scan remembers. The view
// sets the pending flags (to OnlineFlag, so nothing is marked while offline); the pending-change
// scan on the I/O worker tests and clears them. The model's rules (speaker roles, the output map,
// the left/right link, a paste onto another channel) mark the rule sends, which the scan takes
// first: the outputs silenced, the role items, crossovers set at once and whole output blocks,
// then the outputs back.
//
//   variable                written by                  read by                  guarded by
//   AdvancedPending,
//   SourcePending,
//   PresetNameResetPending  UI (set), worker (clear)    worker (scan)            atomic
//   MasterHoldPending,
//   RoleItemsPending,
//   CrossoverCommitPending,
//   OutputBlockPending      UI (set), worker (clear)    worker (scan)            atomic; set together
//                                                                                under DataLock
//   MixBeforeCrossover      UI                          worker (scan)            atomic
//   PresetModified          UI, worker (block builder)  UI, worker (scan)        atomic
//   LiveSetSerial           UI (under DataLock)         UI, worker (scan)        atomic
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

// The rule sends. The outputs go silent around them: MASTER_HOLD_DUE before the first is sent,
// MASTER_HOLD_ON until the last is out. The role items (ROLE_ITEM_FIRST, ROLE_ITEM_SECOND); the
// output channels (bit ch) whose crossover goes at its set frequencies at once, and those whose
// whole block goes.
constexpr int MASTER_HOLD_NONE = 0;
constexpr int MASTER_HOLD_DUE = 1;
constexpr int MASTER_HOLD_ON = 2;
constexpr int ROLE_ITEM_FIRST = 1;
constexpr int ROLE_ITEM_SECOND = 2;
extern std::atomic<int> MasterHoldPending;
extern std::atomic<int> RoleItemsPending;
extern std::atomic<int> CrossoverCommitPending;
extern std::atomic<int> OutputBlockPending;
// Marks for the rule sends, each under DataLock with the others of one rule. A hold asked for while
// the outputs are already silent keeps them silent for what is marked with it.
void MarkMasterHold();
void MarkRoleItems();
void MarkCrossoverCommit(int ch);
void MarkOutputBlock(int ch);
// Nothing of the rule sends left: on connecting and disconnecting.
void ClearRuleSends();

// The live set has changed since it last matched a stored preset; the preset number of the last
// live read.
extern std::atomic<int> PresetModified;
extern std::atomic<int> LastReadPresetNo;

// Counts the whole sets that took the live set's place (stored, recalled or loaded from a file).
// The scan's rename notice carries the count of its time, so the view knows a notice from before
// a later set, whose name that set brought, and leaves it.
extern std::atomic<int> LiveSetSerial;
// A whole set takes the live set's place; callers hold DataLock.
void MarkNewLiveSet();

// Clears every scan flag.
void ResetScanFlags();
