/*
 * Take switches between hunting for the sync-and-start pattern and collecting the header, then the
 * rest, into m_byFrame. It stops as soon as a frame is held, so the caller checks it with IsIntact
 * and calls Reset before passing in the remaining bytes.
 */
#include "link/ReplyFramer.h"

#include <algorithm>
#include <cstring>

// TakeLength refuses any payload above MAX_PAYLOAD_LEN, so with this check Collect never writes
// past the buffer.
static_assert(REPLY_MAX_LEN <= CReplyFramer::FRAME_BUF_LEN);

namespace {

constexpr int SYNC_BYTES = 3;
// The header up to and including the payload length.
constexpr int HEADER_LEN = REPLY_PAYLOAD;

} // namespace

int CReplyFramer::Take(const BYTE* data, int n)
{
    int used = 0;
    while (used < n && !HasFrame())
        used += m_bSynced ? Collect(data + used, n - used) : Hunt(data + used, n - used);
    return used;
}

int CReplyFramer::Hunt(const BYTE* data, int n)
{
    for (int i = 0; i < n; ++i) {
        if (data[i] == FRAME_SYNC) {
            ++m_nSyncCount;
            continue;
        }
        // Only exactly three sync bytes count: after four, the count is 4 and the start byte is
        // taken as noise, clearing the count.
        const bool start = data[i] == FRAME_START && m_nSyncCount == SYNC_BYTES;
        m_nSyncCount = 0;
        if (start) {
            m_bSynced = true;
            m_byFrame[0] = FRAME_START;
            m_nRxLen = 1;
            m_nFrameLen = 0;
            return i + 1;
        }
    }
    return n;
}

int CReplyFramer::Collect(const BYTE* data, int n)
{
    // Before the length is known, only the header is collected; after that, the rest of the
    // announced frame, never more than this chunk holds.
    const int wanted = (m_nFrameLen > 0 ? m_nFrameLen : HEADER_LEN) - m_nRxLen;
    const int count = std::min(wanted, n);
    std::memcpy(m_byFrame + m_nRxLen, data, static_cast<size_t>(count));
    m_nRxLen += count;
    if (m_nFrameLen == 0 && m_nRxLen == HEADER_LEN)
        TakeLength();
    return count;
}

void CReplyFramer::TakeLength()
{
    // The length is little-endian: bytes 0x10 and 0x01 give 272.
    const int payloadLen = PayloadLen();
    if (payloadLen > MAX_PAYLOAD_LEN)
        Reset();
    else
        m_nFrameLen = payloadLen + REPLY_OVERHEAD;
}

int CReplyFramer::PayloadLen() const
{
    return m_byFrame[REPLY_LENGTH] | (m_byFrame[REPLY_LENGTH + 1] << 8);
}

bool CReplyFramer::IsIntact() const
{
    if (!HasFrame() || m_byFrame[m_nFrameLen - 1] != FRAME_END)
        return false;
    BYTE check = 0;
    // The check is the XOR of every byte from the command through the one before the check byte;
    // the last two bytes are the check and the end byte.
    for (int i = REPLY_COMMAND; i <= m_nFrameLen - 3; ++i)
        check ^= m_byFrame[i];
    return check == m_byFrame[m_nFrameLen - 2];
}

void CReplyFramer::Reset()
{
    m_bSynced = false;
    m_nRxLen = 0;
    m_nFrameLen = 0;
}
