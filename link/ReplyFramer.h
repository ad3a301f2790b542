#pragma once
// Finds the device's frames in the bytes the link receives. A frame starts with exactly three
// sync bytes and the start byte; the framer keeps what follows the start byte until the length
// the header announces is in, then holds the frame for the engine to check and dispatch. It never
// keeps more than the largest legal frame: a header announcing more is dropped and the hunt for
// the next start goes on with the bytes after it. The sync count carries over between chunks, so
// a frame start may be split over two reads.

#include "protocol/FrameFormat.h"

// Offsets within a received frame, which the framer keeps from its start byte on (three bytes
// later than the offsets of the whole frame).
constexpr int REPLY_SHIFT = FRAME_COMMAND - 1;
constexpr int REPLY_COMMAND = FRAME_COMMAND - REPLY_SHIFT;
constexpr int REPLY_PRESET = FRAME_PRESET - REPLY_SHIFT;
constexpr int REPLY_TYPE = FRAME_TYPE - REPLY_SHIFT;
constexpr int REPLY_ITEM = FRAME_ITEM - REPLY_SHIFT;
constexpr int REPLY_PARAM = FRAME_PARAM - REPLY_SHIFT;
constexpr int REPLY_LENGTH = FRAME_LENGTH - REPLY_SHIFT;
constexpr int REPLY_PAYLOAD = FRAME_HEADER_LEN - REPLY_SHIFT;
// Header, check and end byte of a received frame: a frame is its payload length plus this.
constexpr int REPLY_OVERHEAD = FRAME_OVERHEAD - REPLY_SHIFT;
constexpr int REPLY_MAX_LEN = MAX_PAYLOAD_LEN + REPLY_OVERHEAD;

class CReplyFramer
{
public:
    // Room for one frame.
    static constexpr int FRAME_BUF_LEN = 400;

    // Takes bytes from data until a frame is complete or the n bytes are used up; answers how many
    // it took. The bytes after a complete frame are left to the caller for the next call.
    int Take(const BYTE* data, int n);

    // The complete frame, from its start byte on; valid while HasFrame.
    bool HasFrame() const { return m_nFrameLen > 0 && m_nRxLen == m_nFrameLen; }
    const BYTE* Frame() const { return m_byFrame; }
    int FrameLen() const { return m_nFrameLen; }
    int PayloadLen() const;
    // The complete frame ends with the end byte and its check byte matches.
    bool IsIntact() const;

    // Back to hunting for a frame start; the sync bytes counted so far stay counted.
    void Reset();

private:
    // Hunting: answers how many bytes were used, up to and including a start byte.
    int Hunt(const BYTE* data, int n);
    // Collecting: answers how many bytes were added to the frame.
    int Collect(const BYTE* data, int n);
    // Once the header is in: the frame's length, or a drop when it cannot be legal.
    void TakeLength();

    BYTE m_byFrame[FRAME_BUF_LEN] = {};
    int m_nFrameLen = 0;
    int m_nRxLen = 0;
    int m_nSyncCount = 0;
    bool m_bSynced = false;
};
