#include "link/KTVCommand.h"

#include "link/SendData.h"

bool CKTVCommand::AddPacket(std::unique_ptr<CSendData> packet)
{
    if (!packet)
        return false;
    m_queue.Add(std::move(packet));
    return true;
}

int CKTVCommand::GetCount() const
{
    return m_queue.GetCount();
}

std::shared_ptr<CSendData> CKTVCommand::GetHead() const
{
    return m_queue.GetHead();
}

void CKTVCommand::RemoveHead()
{
    m_queue.RemoveHead();
}

void CKTVCommand::ClearQueue()
{
    m_queue.Clear();
}

void CKTVCommand::RewindHead()
{
    m_queue.RewindHead();
}

void CKTVCommand::MarkHeadResend()
{
    m_queue.MarkHeadResend();
}
