#pragma once
// Building the frames the program sends from bytes the caller hands over. The builders know where
// each unit's block lies and how long each system item is; they read no program state, so they are
// safe from any thread. Each answers a new packet, or null when asked for a unit, slot, item or
// preset that does not exist.

#include "platform/WinTypes.h"

#include <memory>
#include <optional>

class CSendData;

// Where the block of one music input (type 3) or output (type 4) lies in an image.
struct BlockPlace
{
    int m_nOffset;
    int m_nSize;
    int m_nSlots;
};
std::optional<BlockPlace> FindBlock(int type, int channel);

// What a preset number, an output slot and a system item allow.
bool IsPresetNumber(int preset);          // 0 live, 1..6 machine presets
bool SlotCarriesLink(int param);          // output slots whose edits reach linked channels too
int SystemPayloadLen(int item);           // payload of a system item the program writes; 0 for others

// Writes: one slot of the live image, one whole block into device preset `preset`, one system item.
// The link byte is 1 when the edit applies to the channel's linked outputs too.
std::unique_ptr<CSendData> MakeSlotWrite(int type, int channel, int param, BYTE link, const BYTE* slot);
std::unique_ptr<CSendData> MakeBlockWrite(int preset, int type, int channel, BYTE link, const BYTE* block);
std::unique_ptr<CSendData> MakeSystemWrite(int item, int preset, const BYTE* payload);

// Reads. A whole-block read; with recall set for preset 1..6 the device makes that block live.
std::unique_ptr<CSendData> MakeReadRequest(int preset, int type, int channel, BOOL recall);
// A read of one system item.
std::unique_ptr<CSendData> MakeSystemReadRequest(int item, int preset);
