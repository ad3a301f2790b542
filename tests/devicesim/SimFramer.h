#pragma once
// Finds frames in the byte stream the program sends: it hunts for three or more 0x72 bytes and
// then 0xEE (anything before, such as HID zero padding or a firmware preamble, is skipped), reads the
// header, then as many bytes as the length field announces. Frames with a wrong check or end
// byte are still handed out, marked, so the device can refuse them and tests can see them.

#include "tests/devicesim/SimFrame.h"

#include <cstddef>

class CSimFramer
{
public:
    // The frames that the next bytes of the stream complete, in order.
    std::vector<CSimFrame> Feed(const std::uint8_t* data, std::size_t n);
    void Reset();

private:
    // Adds one byte; TRUE when it completed the frame in m_frame.
    bool Take(std::uint8_t byte);
    CSimFrame Decode() const;

    SimBytes m_frame;
    int m_nSync = 0;
};
