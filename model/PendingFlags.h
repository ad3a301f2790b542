#pragma once
// Send-pending flags of the device-wide items, beside the per-channel flags the channel objects
// keep. The view sets them (to OnlineFlag, so nothing is marked while offline); the
// pending-change scan on the I/O worker tests and clears them, hence atomic.

#include <atomic>

// system_data must be sent.
extern std::atomic<int> AdvancedPending;
// pc_source_set must be sent.
extern std::atomic<int> SourcePending;
// The current machine preset number must be cleared and the live name sent.
extern std::atomic<int> PresetNameResetPending;
// The scan's order within an output: 0 crossover then mix levels, 1 mix levels then crossover.
extern std::atomic<int> MixBeforeCrossover;
