#include "model/PendingFlags.h"

std::atomic<int> AdvancedPending = 0;
std::atomic<int> SourcePending = 0;
std::atomic<int> PresetNameResetPending = 0;
std::atomic<int> MixBeforeCrossover = 0;
