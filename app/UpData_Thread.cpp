/*
 * Runs the update dialog's reconnect poller on a worker thread. All of the poller's state is
 * shared under one mutex and one condition variable. The worker sleeps until it is armed, then
 * waits for each fixed deadline and calls the owner's attempt with the lock released. StartPolling
 * re-arms the poller and resets the count. StopPolling disarms it and waits out an attempt under
 * way. OnTimer decides which attempt is the last and which results are posted.
 */
#include "app/UpData_Thread.h"

#include "platform/Messages.h"
#include "platform/MsgTarget.h"

CUpData_Thread::CUpData_Thread(CMsgTarget* owner, Attempt attempt) : m_pOwner(owner), m_attempt(std::move(attempt))
{
    // The thread starts only here, and m_thread is the last member, so every field it reads is
    // already built.
    m_thread = std::thread([this] { ThreadProc(); });
}

CUpData_Thread::~CUpData_Thread()
{
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
        m_bPolling = false;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CUpData_Thread::StartPolling(int periodMs)
{
    {
        std::lock_guard lock(m_mutex);
        m_bPolling = true;
        m_nTicks = 0;
        m_period = std::chrono::milliseconds(periodMs);
        m_nextTick = std::chrono::steady_clock::now() + m_period;
    }
    m_changed.notify_all();
}

void CUpData_Thread::StopPolling()
{
    std::unique_lock lock(m_mutex);
    m_bPolling = false;
    m_changed.notify_all();
    // The worker clears m_bAttempting and notifies after each attempt, so LastResult is settled
    // once this returns.
    m_changed.wait(lock, [this] { return !m_bAttempting; });
}

BOOL CUpData_Thread::IsPolling() const
{
    std::lock_guard lock(m_mutex);
    return m_bPolling;
}

BOOL CUpData_Thread::LastResult() const
{
    std::lock_guard lock(m_mutex);
    return m_bResult;
}

int CUpData_Thread::Ticks() const
{
    std::lock_guard lock(m_mutex);
    return m_nTicks;
}

// Each tick's time is fixed from the arming on, so a slow attempt does not push the later ones back.
void CUpData_Thread::ThreadProc()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_bQuit || m_bPolling; });
        if (m_bQuit)
            return;
        // A true return means the poller was disarmed or told to quit before the deadline. A
        // timeout falls through to the attempt.
        if (m_changed.wait_until(lock, m_nextTick, [this] { return m_bQuit || !m_bPolling; }))
            continue;
        // Deadlines follow from the previous deadline, not from now. With 500 ms they fall at 500,
        // 1000, 1500 ms; an attempt taking 700 ms leaves the next deadline already past, so it
        // runs at once.
        m_nextTick += m_period;
        m_bAttempting = true;
        lock.unlock();
        OnTimer();
        lock.lock();
        m_bAttempting = false;
        m_changed.notify_all();
    }
}

// The last tick disarms before its attempt; a successful quiet one after it.
void CUpData_Thread::OnTimer()
{
    bool last = false;
    {
        std::lock_guard lock(m_mutex);
        // Ticks 0 to 19 are quiet; tick 20 is the 21st and last attempt, about 10.5 s after
        // arming.
        last = m_nTicks == QuietAttempts;
        if (last)
            m_bPolling = false;
    }
    const BOOL result = m_attempt(last ? FALSE : TRUE);
    bool report = last || result;
    {
        std::lock_guard lock(m_mutex);
        m_bResult = result;
        ++m_nTicks;
        if (result)
        {
            // A success is posted only while still armed, or on the last tick; disarming stops
            // further attempts.
            report = m_bPolling || last;
            m_bPolling = false;
        }
    }
    if (report)
        m_pOwner->PostMessage(WM_UPDATE_POLL_RESULT, 0, result);
}
