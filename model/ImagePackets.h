#pragma once
// The packets that carry what the model holds: slots and blocks of the images and the device-wide
// arrays. Each copies its bytes under DataLock and hands them to the protocol's builders, so a
// packet never carries a half-stored block; each answers null where the builder would.

#include "platform/WinTypes.h"

#include <memory>

class CSendData;

// A write of one slot of the live image: type 3 (music input) or 4 (output); type 7 is the
// item-list poll.
std::unique_ptr<CSendData> MakeParamPacket(int type, int channel, int param);
// A whole-block write of a music input (type 3) or an output (type 4) into device preset `preset`,
// taken from the live image (fromLive) or else from machine preset `preset` (fromStore).
std::unique_ptr<CSendData> MakeBlockPacket(int preset, int type, int channel, BOOL fromLive, BOOL fromStore);
// A write of one system item from its array.
std::unique_ptr<CSendData> MakeSystemPacket(int item, int preset);
// The advanced item of the live set with the master switch off, system_data itself untouched:
// the outputs silent while something is written under them.
std::unique_ptr<CSendData> MakeSilencedAdvancedPacket();
