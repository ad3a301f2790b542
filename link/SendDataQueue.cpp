/*
 * Every operation holds m_lock throughout, and the head operations act on the front packet in
 * place. On an empty queue they do nothing, and GetHead answers null.
 */
#include "link/SendDataQueue.h"

#include "link/SendData.h"

void CSendDataQueue::Add(std::shared_ptr<CSendData> packet)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_packets.push_back(std::move(packet));
}

int CSendDataQueue::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_packets.size());
}

std::shared_ptr<CSendData> CSendDataQueue::GetHead() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_packets.empty() ? nullptr : m_packets.front();
}

void CSendDataQueue::RemoveHead()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_packets.empty())
        m_packets.pop_front();
}

void CSendDataQueue::Clear()
{
    // The packets are swapped out under the lock and released only when this scope ends, after the
    // lock is let go. So no packet is destroyed while the queue is locked, and one still held
    // elsewhere lives on.
    std::deque<std::shared_ptr<CSendData>> dropped;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        dropped.swap(m_packets);
    }
}

void CSendDataQueue::RewindHead()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_packets.empty())
        m_packets.front()->Rewind();
}

void CSendDataQueue::MarkHeadResend()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_packets.empty())
        m_packets.front()->SetResend(1);
}
