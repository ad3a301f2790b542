#pragma once
// The update dialog's reconnect poller: a thread of its own that, once armed, tries every period
// to open the device for the update again (the device is restarting into its loader, or not yet
// reachable): 20 quiet attempts, then a last one with its notices, about 10.5 s after arming. The
// result of a successful or the last attempt is posted to the owner as WM_UPDATE_POLL_RESULT
// (lParam the result). The attempt itself is the owner's (the view's ConnectForUpdate).
//
// Threads: StartPolling, StopPolling and the destructor on the user-interface thread; the attempts
// on the poller's thread. The destructor disarms, waits for an attempt under way and ends the
// thread, so nothing of the poller outlives its owner.

#include "platform/WinTypes.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CMsgTarget;

class CUpData_Thread
{
public:
    // Quiet attempts before the last one.
    static constexpr int QuietAttempts = 20;

    using Attempt = std::function<BOOL(BOOL quiet)>;

    // Starts the thread, idle until armed.
    CUpData_Thread(CMsgTarget* owner, Attempt attempt);
    ~CUpData_Thread();
    CUpData_Thread(const CUpData_Thread&) = delete;
    CUpData_Thread& operator=(const CUpData_Thread&) = delete;

    // Arming (the first attempt one period from now) and disarming; disarming waits for an
    // attempt under way.
    void StartPolling(int periodMs);
    void StopPolling();
    BOOL IsPolling() const;
    // The result of the last attempt, and the attempts made since arming.
    BOOL LastResult() const;
    int Ticks() const;

private:
    void ThreadProc();
    void OnTimer();

    CMsgTarget* m_pOwner;
    Attempt m_attempt;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bPolling = false;
    bool m_bAttempting = false;
    bool m_bQuit = false;
    std::chrono::milliseconds m_period{0};
    std::chrono::steady_clock::time_point m_nextTick;
    int m_nTicks = 0;
    BOOL m_bResult = FALSE;
    std::thread m_thread;
};
