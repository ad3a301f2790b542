#pragma once
// One outgoing frame on its way to the device: the frame bytes, how far they have been sent, and
// what the transport loops and the reply dispatcher need to know about the frame. The creator
// decorates a packet before queueing it; afterwards only its send state changes, and that state is
// atomic because the queue's head operations may touch it from any thread.

#include "platform/HidReport.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <memory>

class CSendData
{
public:
    CSendData() = default;
    CSendData(const CSendData&) = delete;
    CSendData& operator=(const CSendData&) = delete;

    // The frame: allocated once by the builder, owned by the packet.
    BYTE* AllocFrame(int len);
    const BYTE* GetBuf() const { return m_pBuf.get(); }
    int GetLen() const { return m_nLen; }
    // The system item the frame writes, or -1 for a frame that writes none (a read, a block).
    int SystemItemWritten() const;

    // Sending: the next HID report's worth of the frame, and starting over.
    BOOL TakeNextChunk(BYTE (&report)[HidReportBytes]);
    void Rewind() { m_nSendPos = 0; }
    int GetSendPos() const { return m_nSendPos; }
    void SetSendPos(int pos); // clamped to the frame

    // Send attempts so far.
    int GetTries() const { return m_nTries; }
    void SetTries(int tries) { m_nTries = tries; }

    // Place in a transfer: progress step (0: none) and the last packet of a read or write.
    int GetProgress() const { return m_nProgress; }
    void SetProgress(int progress) { m_nProgress = progress; }
    int GetLastOfRead() const { return m_bLastOfRead; }
    void SetLastOfRead(int last) { m_bLastOfRead = last; }
    int GetLastOfWrite() const { return m_bLastOfWrite; }
    void SetLastOfWrite(int last) { m_bLastOfWrite = last; }
    // The last-of flags once they count: while a link is up (interfaceType not 0), or once the
    // whole frame went out.
    int LastOfReadReached(int interfaceType) const;
    int LastOfWriteReached(int interfaceType) const;

    // Firmware-update step code (0 for every other frame).
    int GetStepCode() const { return m_nStepCode; }
    void SetStepCode(int code) { m_nStepCode = code; }

    // The view hears of the reply to this frame (WM_PACKET_REPLY).
    int GetNotify() const { return m_bNotify; }
    void SetNotify(int notify) { m_bNotify = notify; }

    // Set after the device refused the frame.
    int GetResend() const { return m_bResend; }
    void SetResend(int resend) { m_bResend = resend; }

    // The whole-set transfer the frame belongs to (0: none), and whether it is the transfer's last
    // frame: the transfer is done once the device has answered that one. The mark is set when the
    // transfer has been queued whole, under the queue's lock, so it is never inferred from what
    // happens to be queued behind the frame.
    int GetTransfer() const { return m_nTransfer; }
    void SetTransfer(int transfer) { m_nTransfer = transfer; }
    bool EndsTransfer() const { return m_bEndsTransfer; }
    void SetEndsTransfer() { m_bEndsTransfer = true; }

    // A frame held back until its unit's record says what it may leave open on the device: held
    // when queued, asked for once by the worker, given by the window thread, which writes the record
    // first.
    void HoldForClearance() { m_nClearance = ClearanceHeld; }
    bool IsHeldForClearance() const { return m_nClearance == ClearanceHeld || m_nClearance == ClearanceAsked; }
    bool TakeClearanceAsk();
    bool AsksClearance() const { return m_nClearance == ClearanceAsked; }
    void GiveClearance() { m_nClearance = ClearanceGiven; }

private:
    enum Clearance
    {
        ClearanceNone,
        ClearanceHeld,
        ClearanceAsked,
        ClearanceGiven,
    };

    std::unique_ptr<BYTE[]> m_pBuf;
    int m_nLen = 0;
    std::atomic<int> m_nTries = 0;
    int m_nProgress = 0;
    int m_bLastOfRead = 0;
    int m_bLastOfWrite = 0;
    std::atomic<int> m_nSendPos = 0;
    int m_nStepCode = 0;
    int m_bNotify = 0;
    std::atomic<int> m_bResend = 0;
    int m_nTransfer = 0;
    std::atomic<bool> m_bEndsTransfer = false;
    std::atomic<int> m_nClearance = ClearanceNone;
};
