#pragma once
// The first-in, first-out queue of outgoing packets. Only the head is ever on the wire. The UI
// thread, the I/O worker and the firmware reconnect poller all use the queue, so it locks itself:
// every operation is safe from any thread. Packets are shared with whoever holds the head, so a
// clear on one thread never frees a packet another thread is still sending.

#include <deque>
#include <memory>
#include <mutex>

class CSendData;

class CSendDataQueue
{
public:
    // Adding and counting.
    void Add(std::shared_ptr<CSendData> packet);
    int GetCount() const;

    // The head: read it, drop it, or drop everything.
    std::shared_ptr<CSendData> GetHead() const;
    void RemoveHead();
    void Clear();

    // After a refusal: send the head again from its first byte, marked as a resend.
    void RewindHead();
    void MarkHeadResend();

private:
    mutable std::mutex m_lock;
    std::deque<std::shared_ptr<CSendData>> m_packets;
};
