#include "tests/devicesim/SimFrame.h"

SimBytes CSimFrame::Encode() const
{
    SimBytes bytes = {SIM_SYNC, SIM_SYNC, SIM_SYNC, SIM_START, m_byCmd, m_byAddress, m_byPreset, m_byType,
                      m_byItem, m_byParam, m_byLink, m_byReserved,
                      std::uint8_t(m_payload.size() & 0xFF), std::uint8_t(m_payload.size() >> 8)};
    bytes.insert(bytes.end(), m_payload.begin(), m_payload.end());
    bytes.push_back(0);
    bytes.push_back(SIM_END);
    bytes[bytes.size() - 2] = CheckOf(bytes);
    return bytes;
}

std::uint8_t CSimFrame::CheckOf(const SimBytes& bytes)
{
    std::uint8_t check = 0;
    for (std::size_t i = 4; i + 2 < bytes.size(); ++i)
        check ^= bytes[i];
    return check;
}
