/*
 * Records messages from any thread under one mutex, and signals a condition variable on every
 * arrival so that WaitFor can wake and recount.
 */
#include "tests/devicesim/SimMsgTarget.h"

#include <algorithm>
#include <chrono>

BOOL CSimMsgTarget::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(m_mutex);
    m_messages.push_back({msg, wParam, lParam});
    m_arrived.notify_all();
    return TRUE;
}

LRESULT CSimMsgTarget::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A send is recorded exactly like a post and returns 0 at once, so the sender never blocks.
    PostMessage(msg, wParam, lParam);
    return 0;
}

std::vector<SimMessage> CSimMsgTarget::Messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

int CSimMsgTarget::Count(UINT msg) const
{
    std::lock_guard lock(m_mutex);
    return CountHeld(msg);
}

bool CSimMsgTarget::WaitFor(UINT msg, int count, int waitMs) const
{
    std::unique_lock lock(m_mutex);
    // The predicate also counts messages already there, and it is checked again after every
    // wake-up.
    return m_arrived.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return CountHeld(msg) >= count; });
}

int CSimMsgTarget::CountHeld(UINT msg) const
{
    return int(std::count_if(m_messages.begin(), m_messages.end(), [msg](const SimMessage& m) { return m.m_nMsg == msg; }));
}
