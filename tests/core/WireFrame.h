#pragma once
// A frame of the device protocol written out from the wire format alone, never from the program's
// own builders, for the tests that check what the program sends or feed it what the device sends:
// sync, start, command, address 1, preset, type, channel or item, parameter, link flag, reserved,
// the payload length (16-bit little-endian; announcedLen instead when given), payload, XOR check
// of command .. last payload byte, end byte.

#include "platform/WinTypes.h"

#include <algorithm>
#include <array>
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
    const std::array<BYTE, 14> header = {0x72, 0x72, 0x72, 0xEE, f.command, 0x01, BYTE(f.preset), BYTE(f.type),
                                         BYTE(f.item), BYTE(f.param), BYTE(f.link), 0x00, BYTE(len & 0xFF), BYTE(len >> 8)};
    std::vector<BYTE> frame(header.size() + payload.size() + 2);
    std::copy(header.begin(), header.end(), frame.begin());
    std::copy(payload.begin(), payload.end(), frame.begin() + header.size());
    BYTE check = 0;
    for (size_t i = 4; i < frame.size() - 2; ++i)
        check ^= frame[i];
    frame[frame.size() - 2] = check;
    frame.back() = 0xAA;
    return frame;
}
