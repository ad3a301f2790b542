#pragma once
// A frame of the device protocol written out from the wire format alone, never from the program's
// own builders, for the tests that check what the program sends or feed it what the device sends:
// sync, start, command, address 1, preset, type, channel or item, parameter, link flag, reserved,
// the payload length (16-bit little-endian; announcedLen instead when given), payload, XOR check
// of command .. last payload byte, end byte.

#include "platform/WinTypes.h"

#include <vector>

struct WireFields
{
    BYTE command = 0;
    int preset = 0;
    int type = 0;
    int item = 0;
    int param = 0;
    int link = 0;
    int announcedLen = -1;
};

inline std::vector<BYTE> WireFrame(const WireFields& f, const std::vector<BYTE>& payload)
{
    const int len = f.announcedLen < 0 ? static_cast<int>(payload.size()) : f.announcedLen;
    std::vector<BYTE> frame = {0x72, 0x72, 0x72, 0xEE, f.command, 0x01, BYTE(f.preset), BYTE(f.type), BYTE(f.item),
                               BYTE(f.param), BYTE(f.link), 0x00, BYTE(len & 0xFF), BYTE(len >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    BYTE check = 0;
    for (size_t i = 4; i < frame.size(); ++i)
        check ^= frame[i];
    frame.push_back(check);
    frame.push_back(0xAA);
    return frame;
}
