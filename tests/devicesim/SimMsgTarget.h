#pragma once
// The view as the device link sees it, for tests: a message target that records every message
// posted or sent to it, from any thread, and lets a test wait for one.

#include "platform/MsgTarget.h"

#include <condition_variable>
#include <mutex>
#include <vector>

// One message as it arrived.
struct SimMessage
{
    UINT m_nMsg = 0;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;
};

class CSimMsgTarget : public CMsgTarget
{
public:
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override;
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override;

    std::vector<SimMessage> Messages() const;
    int Count(UINT msg) const;
    // Waits until at least count messages msg have arrived; false when waitMs ran out first.
    bool WaitFor(UINT msg, int count, int waitMs) const;

private:
    // Counting with the lock held.
    int CountHeld(UINT msg) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<SimMessage> m_messages;
};
