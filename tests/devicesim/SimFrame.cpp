/*
 * Encodes one frame: sync and start bytes, the eight header fields and the little-endian payload
 * length, then the payload, the XOR check and the end byte. CheckOf serves encoded and received
 * frames alike.
 */
#include "tests/devicesim/SimFrame.h"

#include <algorithm>
#include <array>

SimBytes CSimFrame::Encode() const
{
    const std::array<std::uint8_t, SIM_HEADER_BYTES> header = {
        SIM_SYNC, SIM_SYNC, SIM_SYNC, SIM_START, m_byCmd, m_byAddress, m_byPreset, m_byType,
        m_byItem, m_byParam, m_byLink, m_byReserved,
        std::uint8_t(m_payload.size() & 0xFF), std::uint8_t(m_payload.size() >> 8)};
    SimBytes bytes(SIM_FRAME_OVERHEAD + m_payload.size());
    std::copy(header.begin(), header.end(), bytes.begin());
    std::copy(m_payload.begin(), m_payload.end(), bytes.begin() + SIM_HEADER_BYTES);
    bytes[bytes.size() - 2] = CheckOf(bytes);
    bytes.back() = SIM_END;
    return bytes;
}

std::uint8_t CSimFrame::CheckOf(const SimBytes& bytes)
{
    std::uint8_t check = 0;
    // For a 16-byte frame with no payload, i runs from 4 to 13: the command byte through both
    // length bytes.
    for (std::size_t i = 4; i + 2 < bytes.size(); ++i)
        check ^= bytes[i];
    return check;
}
