#pragma once
// The device command engine: one per main view, reached elsewhere through CommandEnginePtr. It
// owns the send queue of outgoing packets; the head packet is the one on the wire until the device
// answers it. The UI thread, the I/O worker and the firmware reconnect poller all use the queue,
// so every queue operation takes the queue's own lock and is safe from any thread.

#include <deque>
#include <memory>
#include <mutex>

class CSendData;

// The packets in sending order, element 0 the head. Shared with whoever holds the head, so a clear
// on one thread never frees a packet another thread is still sending.
using CSendDataQueue = std::deque<std::shared_ptr<CSendData>>;

class CKTVCommand
{
public:
    CKTVCommand() = default;
    CKTVCommand(const CKTVCommand&) = delete;
    CKTVCommand& operator=(const CKTVCommand&) = delete;
    virtual ~CKTVCommand() = default;

    // Queueing: the queue owns a packet from here on; a null packet (a refused build) is not
    // queued and the call answers false.
    bool AddPacket(std::unique_ptr<CSendData> packet);
    int GetCount() const;

    // The head packet: null when the queue is empty. The holder keeps it alive even if the queue
    // is cleared meanwhile.
    std::shared_ptr<CSendData> GetHead() const;
    void RemoveHead();
    void ClearQueue();

    // After a refusal: the head goes out again from its first byte, marked as a resend. Both do
    // nothing on an empty queue.
    void RewindHead();
    void MarkHeadResend();

protected:
    mutable std::mutex m_queueLock;
    CSendDataQueue m_queue;
};
