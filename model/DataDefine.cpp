/*
 * Defines the device arrays and the link groups, maps preset numbers to images, answers link
 * queries by comparing group numbers, and resets everything. The byte arrays and lock marker
 * change under DataLock, while LinkGroup is read and written through atomics without it.
 */
#include "model/DataDefine.h"

#include <cstring>

BYTE ParamImage[PARAM_IMAGE_SIZE];
BYTE MachinePresets[MACHINE_PRESET_COUNT][PARAM_IMAGE_SIZE];

BYTE ExtBlockBytes[EXT_BLOCK_LEN];
BYTE pc_source_set[8];
BYTE system_data[8];
BYTE system_spk_type[16];
BYTE cur_password_data[8];
BYTE PresetWriteBytes[8];
BYTE ModeBytes[8];

// Every output starts in a group of its own: nothing linked.
std::atomic<int> LinkGroup[OUT_CHANNEL_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

int DataLocked = 0;
std::string LockPassword;
int JustUnlocked = 0;

std::recursive_mutex DataLock;

// Example: preset 3 gives MachinePresets[2]; -1 or 7 give nullptr, which callers must check before
// writing.
BYTE* PresetImage(int preset)
{
    if (preset == 0)
        return ParamImage;
    if (preset >= 1 && preset <= MACHINE_PRESET_COUNT)
        return MachinePresets[preset - 1];
    return nullptr;
}

bool IsChannelLinked(int ch)
{
    if (ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return false;
    // Each group is loaded separately and without DataLock, so a SetLinkLeader running at the same
    // time may be seen partway through this scan.
    const int group = LinkGroup[ch].load();
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (j != ch && LinkGroup[j].load() == group)
            return true;
    }
    return false;
}

bool AreChannelsLinked(int a, int b)
{
    if (a < 0 || a >= OUT_CHANNEL_COUNT || b < 0 || b >= OUT_CHANNEL_COUNT || a == b)
        return false;
    return LinkGroup[a].load() == LinkGroup[b].load();
}

void SetLinkLeader(int ch, int leader)
{
    // Both indices are only range-checked; the number stored is the leader's index, not the group
    // the leader itself holds.
    if (ch < 0 || ch >= OUT_CHANNEL_COUNT || leader < 0 || leader >= OUT_CHANNEL_COUNT)
        return;
    LinkGroup[ch] = leader;
}

void ResetDeviceArrays()
{
    // The recursive lock lets a caller that already holds DataLock call this; link groups go back
    // to each channel's own index, which means nothing is linked.
    std::lock_guard<std::recursive_mutex> guard(DataLock);
    std::memset(ParamImage, 0, sizeof ParamImage);
    std::memset(MachinePresets, 0, sizeof MachinePresets);
    std::memset(ExtBlockBytes, 0, sizeof ExtBlockBytes);
    std::memset(pc_source_set, 0, sizeof pc_source_set);
    std::memset(system_data, 0, sizeof system_data);
    std::memset(system_spk_type, 0, sizeof system_spk_type);
    std::memset(cur_password_data, 0, sizeof cur_password_data);
    std::memset(PresetWriteBytes, 0, sizeof PresetWriteBytes);
    std::memset(ModeBytes, 0, sizeof ModeBytes);
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        LinkGroup[ch] = ch;
    DataLocked = 0;
    LockPassword.clear();
    JustUnlocked = 0;
}
