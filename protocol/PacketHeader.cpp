/*
 * Builds a frame's fixed header with a clamped two-byte payload length, and turns a filled header
 * into a packet by copying it and appending an XOR check byte and the end byte.
 */
#include "protocol/PacketHeader.h"

#include "protocol/ImageLayout.h"
#include "protocol/SendData.h"

#include <algorithm>
#include <cstring>

PacketHeader::PacketHeader(BYTE command, int preset, int type, int item, int payloadLen)
{
    // A negative length becomes 0 and an oversized one becomes MAX_PAYLOAD_LEN, so Payload() never
    // reaches past m_byBytes.
    const int len = std::clamp(payloadLen, 0, MAX_PAYLOAD_LEN);
    m_byBytes[0] = m_byBytes[1] = m_byBytes[2] = FRAME_SYNC;
    m_byBytes[3] = FRAME_START;
    m_byBytes[FRAME_COMMAND] = command;
    m_byBytes[FRAME_ADDRESS] = DEVICE_ADDRESS;
    m_byBytes[FRAME_PRESET] = static_cast<BYTE>(preset);
    m_byBytes[FRAME_TYPE] = static_cast<BYTE>(type);
    m_byBytes[FRAME_ITEM] = static_cast<BYTE>(item);
    PutInt16(m_byBytes + FRAME_LENGTH, len);
}

int PacketHeader::PayloadLen() const
{
    // Reads the length low byte first, the order the constructor wrote it with PutInt16.
    return m_byBytes[FRAME_LENGTH] | (m_byBytes[FRAME_LENGTH + 1] << 8);
}

std::unique_ptr<CSendData> FinishPacket(const PacketHeader& header)
{
    auto packet = std::make_unique<CSendData>();
    const int len = header.FrameLen();
    BYTE* buf = packet->AllocFrame(len);
    // Copies everything but the last two bytes, which are the check byte and the end byte written
    // below.
    std::memcpy(buf, header.m_byBytes, static_cast<size_t>(len - 2));
    BYTE check = 0;
    // The XOR starts at the command byte, so the three sync bytes and the start byte never count
    // toward the check.
    for (int i = FRAME_COMMAND; i <= len - 3; ++i)
        check ^= buf[i];
    buf[len - 2] = check;
    buf[len - 1] = FRAME_END;
    return packet;
}
