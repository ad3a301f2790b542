/*
 * Holds one outgoing frame's bytes and splits them into HID reports. TakeNextChunk advances an
 * atomic send position, which the last-of checks and the write-item query read.
 */
#include "protocol/SendData.h"

#include "protocol/FrameFormat.h"

#include <algorithm>
#include <cstring>

BYTE* CSendData::AllocFrame(int len)
{
    // A negative length gives an empty frame; each call replaces the buffer and restarts sending
    // from byte 0.
    m_nLen = std::max(len, 0);
    m_pBuf = std::make_unique<BYTE[]>(static_cast<size_t>(m_nLen));
    m_nSendPos = 0;
    return m_pBuf.get();
}

int CSendData::SystemItemWritten() const
{
    const BYTE* frame = m_pBuf.get();
    // The length check comes first, so command, type and item are only read from a full header.
    if (!frame || m_nLen < FRAME_HEADER_LEN || frame[FRAME_COMMAND] != CMD_WRITE || frame[FRAME_TYPE] != TYPE_SYSTEM)
        return -1;
    return frame[FRAME_ITEM];
}

void CSendData::SetSendPos(int pos)
{
    m_nSendPos = std::clamp(pos, 0, m_nLen);
}

BOOL CSendData::TakeNextChunk(BYTE (&report)[HidReportBytes])
{
    const int pos = m_nSendPos;
    // FALSE once every byte has gone out, which ends the sender's loop.
    if (pos >= m_nLen)
        return FALSE;
    std::memset(report, 0, sizeof report);
    // Report byte 0 stays zero and data starts at byte 1. The final chunk is shorter and
    // zero-padded.
    const int count = std::min(HidReportDataBytes, m_nLen - pos);
    std::memcpy(report + 1, m_pBuf.get() + pos, static_cast<size_t>(count));
    m_nSendPos = pos + count;
    return TRUE;
}

int CSendData::LastOfReadReached(int interfaceType) const
{
    return (interfaceType != 0 || m_nSendPos == m_nLen) ? m_bLastOfRead : 0;
}

int CSendData::LastOfWriteReached(int interfaceType) const
{
    return (interfaceType != 0 || m_nSendPos >= m_nLen) ? m_bLastOfWrite : 0;
}

bool CSendData::TakeClearanceAsk()
{
    // Only a held frame moves to asked, so a second call, or a call on a frame never held, returns
    // false.
    int held = ClearanceHeld;
    return m_nClearance.compare_exchange_strong(held, ClearanceAsked);
}
