/*
 * Splits the program's byte stream into frames. Feed passes each byte to Take, which waits for
 * three or more sync bytes and a start byte, then collects bytes until the length field's count is
 * reached. Decode then turns the collected bytes into a frame, and Reset clears the buffer for the
 * next one. The state carries across Feed calls, so a frame may arrive in pieces.
 */
#include "tests/devicesim/SimFramer.h"

std::vector<CSimFrame> CSimFramer::Feed(const std::uint8_t* data, std::size_t n)
{
    std::vector<CSimFrame> frames;
    for (std::size_t i = 0; i < n; ++i)
    {
        if (Take(data[i]))
        {
            frames.push_back(Decode());
            Reset();
        }
    }
    return frames;
}

void CSimFramer::Reset()
{
    m_frame.clear();
    m_nSync = 0;
}

bool CSimFramer::Take(std::uint8_t byte)
{
    if (m_frame.empty())
    {
        // For example, 72 72 72 72 EE starts a frame because the count is 4, while 72 72 EE does
        // not and sets the count back to 0.
        if (byte == SIM_START && m_nSync >= 3)
            m_frame = {SIM_SYNC, SIM_SYNC, SIM_SYNC, SIM_START};
        m_nSync = byte == SIM_SYNC ? m_nSync + 1 : 0;
        return false;
    }
    m_frame.push_back(byte);
    if (m_frame.size() < std::size_t(SIM_HEADER_BYTES))
        return false;
    // A length of 0 completes the frame at 16 bytes, and a length of 300 at 316; a false length
    // takes in the bytes that follow as payload.
    std::size_t length = m_frame[12] | (m_frame[13] << 8);
    return m_frame.size() == length + SIM_FRAME_OVERHEAD;
}

CSimFrame CSimFramer::Decode() const
{
    CSimFrame frame;
    frame.m_byCmd = m_frame[4];
    frame.m_byAddress = m_frame[5];
    frame.m_byPreset = m_frame[6];
    frame.m_byType = m_frame[7];
    frame.m_byItem = m_frame[8];
    frame.m_byParam = m_frame[9];
    frame.m_byLink = m_frame[10];
    frame.m_byReserved = m_frame[11];
    frame.m_payload.assign(m_frame.begin() + SIM_HEADER_BYTES, m_frame.end() - 2);
    frame.m_raw = m_frame;
    // A frame with a wrong end or check byte is still returned, with m_bIntact false.
    frame.m_bIntact = m_frame.back() == SIM_END && m_frame[m_frame.size() - 2] == CSimFrame::CheckOf(m_frame);
    return frame;
}
