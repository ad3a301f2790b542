#include "link/KTVCommand.h"

#include "link/SendData.h"

using QueueGuard = std::lock_guard<std::mutex>;

bool CKTVCommand::AddPacket(std::unique_ptr<CSendData> packet)
{
    if (!packet)
        return false;
    QueueGuard guard(m_queueLock);
    m_queue.push_back(std::move(packet));
    return true;
}

int CKTVCommand::GetCount() const
{
    QueueGuard guard(m_queueLock);
    return static_cast<int>(m_queue.size());
}

std::shared_ptr<CSendData> CKTVCommand::GetHead() const
{
    QueueGuard guard(m_queueLock);
    return m_queue.empty() ? nullptr : m_queue.front();
}

void CKTVCommand::RemoveHead()
{
    QueueGuard guard(m_queueLock);
    if (!m_queue.empty())
        m_queue.pop_front();
}

void CKTVCommand::ClearQueue()
{
    CSendDataQueue dropped;
    {
        QueueGuard guard(m_queueLock);
        dropped.swap(m_queue);
    }
}

void CKTVCommand::RewindHead()
{
    QueueGuard guard(m_queueLock);
    if (!m_queue.empty())
        m_queue.front()->Rewind();
}

void CKTVCommand::MarkHeadResend()
{
    QueueGuard guard(m_queueLock);
    if (!m_queue.empty())
        m_queue.front()->SetResend(1);
}
