/*
 * Defines the device-wide scan flags and the marks the model's rules use to raise them. The
 * channel marks set one bit per output in a mask and ignore channels outside OUT_CHANNEL_COUNT.
 * The hold mark only moves the hold from none to due, and ClearRuleSends and ResetScanFlags put
 * the flags back to their starting values.
 */
#include "model/PendingFlags.h"

#include "protocol/ImageLayout.h"

std::atomic<int> AdvancedPending = 0;
std::atomic<int> SourcePending = 0;
std::atomic<int> PresetNameResetPending = 0;
std::atomic<int> MixBeforeCrossover = 0;
std::atomic<int> PresetModified = 0;
std::atomic<int> LastReadPresetNo = 0;
std::atomic<int> MasterHoldPending = MASTER_HOLD_NONE;
std::atomic<int> RoleItemsPending = 0;
std::atomic<int> CrossoverCommitPending = 0;
std::atomic<int> OutputBlockPending = 0;
std::atomic<int> LiveSetSerial = 0;

namespace {

bool IsOutput(int ch)
{
    return ch >= 0 && ch < OUT_CHANNEL_COUNT;
}

} // namespace

void MarkMasterHold()
{
    int none = MASTER_HOLD_NONE;
    // compare_exchange leaves a hold already due or on as it is, so a hold under way is not
    // restarted.
    MasterHoldPending.compare_exchange_strong(none, MASTER_HOLD_DUE);
}

void MarkRoleItems()
{
    RoleItemsPending = ROLE_ITEM_FIRST | ROLE_ITEM_SECOND;
}

void MarkCrossoverCommit(int ch)
{
    // |= on the atomic is a single atomic OR, so marks for different channels never overwrite one
    // another.
    if (IsOutput(ch))
        CrossoverCommitPending |= 1 << ch;
}

void MarkOutputBlock(int ch)
{
    if (IsOutput(ch))
        OutputBlockPending |= 1 << ch;
}

void MarkNewLiveSet()
{
    ++LiveSetSerial;
}

void ClearRuleSends()
{
    MasterHoldPending = MASTER_HOLD_NONE;
    RoleItemsPending = 0;
    CrossoverCommitPending = 0;
    OutputBlockPending = 0;
}

void ResetScanFlags()
{
    AdvancedPending = 0;
    SourcePending = 0;
    PresetNameResetPending = 0;
    MixBeforeCrossover = 0;
    PresetModified = 0;
    LastReadPresetNo = 0;
    // LiveSetSerial is not reset, so a rename notice that carries an earlier count still compares
    // as earlier.
    ClearRuleSends();
}
