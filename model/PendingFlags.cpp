#include "model/PendingFlags.h"

std::atomic<int> AdvancedPending = 0;
std::atomic<int> SourcePending = 0;
std::atomic<int> PresetNameResetPending = 0;
std::atomic<int> MixBeforeCrossover = 0;
std::atomic<int> PresetModified = 0;
std::atomic<int> LastReadPresetNo = 0;

void ResetScanFlags()
{
    AdvancedPending = 0;
    SourcePending = 0;
    PresetNameResetPending = 0;
    MixBeforeCrossover = 0;
    PresetModified = 0;
    LastReadPresetNo = 0;
}
