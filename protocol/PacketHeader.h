#pragma once
// A frame under construction, and the packet it turns into once finished.

#include "protocol/FrameFormat.h"

#include <memory>

class CSendData;

// One frame under construction: the sync bytes and header come from the constructor, the caller
// fills the payload, FinishPacket turns it into a packet. Every builder works on a PacketHeader of
// its own, so building is safe from any thread.
struct PacketHeader
{
    // A header with address 1, parameter, link and reserved bytes 0, and a zero payload of
    // payloadLen bytes (held to 0..MAX_PAYLOAD_LEN).
    PacketHeader(BYTE command, int preset, int type, int item, int payloadLen);

    void SetParam(BYTE param) { m_byBytes[FRAME_PARAM] = param; }
    void SetLink(BYTE link) { m_byBytes[FRAME_LINK] = link; }
    BYTE* Payload() { return m_byBytes + FRAME_HEADER_LEN; }
    int PayloadLen() const;
    int FrameLen() const { return PayloadLen() + FRAME_OVERHEAD; }

    BYTE m_byBytes[FRAME_HEADER_LEN + MAX_PAYLOAD_LEN] = {};
};

// The packet of a finished frame: header and payload copied, then the check byte (XOR of frame
// bytes 4 .. len-3) and the end byte.
std::unique_ptr<CSendData> FinishPacket(const PacketHeader& header);
