/*
 * Runs the network watchdog's steps on a timer thread that starts in the constructor. StartTimer
 * arms it, StopTimer disarms it, and Quit ends and joins the thread. The thread waits under
 * m_mutex until armed and then until the next due time. On each tick it calls the owner's
 * LinkWatchStep with the mutex released. The step can call Pause, which sleeps until the time
 * passes or the watchdog is disarmed or quit.
 */
#include "link/Ping_Net_Thread.h"

#include "link/Net_Socket.h"

#include <chrono>

CPing_Net_Thread::CPing_Net_Thread()
{
    m_thread = std::thread(&CPing_Net_Thread::ThreadProc, this);
}

CPing_Net_Thread::~CPing_Net_Thread()
{
    StopTimer();
    Quit();
}

void CPing_Net_Thread::SetOwner(CNet_Socket* owner)
{
    std::lock_guard lock(m_mutex);
    m_pOwner = owner;
}

int CPing_Net_Thread::StartTimer(int periodMs)
{
    std::lock_guard lock(m_mutex);
    m_nPeriodMs = periodMs;
    m_nTimerId = m_nNextTimerId++;
    m_bRunning = 1;
    // Makes the waiting thread restart the period from now rather than from an older due time.
    m_bRearmed = true;
    m_wake.notify_all();
    return m_nTimerId;
}

void CPing_Net_Thread::StopTimer()
{
    std::unique_lock lock(m_mutex);
    if (!m_bRunning)
        return;
    m_bRunning = 0;
    m_nTimerId = 0;
    m_wake.notify_all();
    // A StopTimer called from inside a step, on the worker itself, must not wait for its own step
    // to end.
    if (std::this_thread::get_id() != m_thread.get_id())
        m_wake.wait(lock, [this] { return !m_bInStep; });
}

void CPing_Net_Thread::Quit()
{
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
        m_thread.join();
}

BOOL CPing_Net_Thread::IsRunning() const
{
    return m_bRunning;
}

BOOL CPing_Net_Thread::Pause(int ms)
{
    std::unique_lock lock(m_mutex);
    // Returns early on a disarm or quit; the answer tells whether the watchdog is still armed.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_bRunning || m_bQuit; });
    return m_bRunning;
}

BOOL CPing_Net_Thread::IsInStep() const
{
    return m_bInStep;
}

int CPing_Net_Thread::StepsEnded() const
{
    return m_nStepsEnded;
}

BOOL CPing_Net_Thread::HasEnded() const
{
    return m_bEnded;
}

void CPing_Net_Thread::ThreadProc()
{
    std::unique_lock lock(m_mutex);
    while (WaitForTick(lock))
        OnTimer(lock);
    m_bEnded = 1;
}

bool CPing_Net_Thread::WaitForTick(std::unique_lock<std::mutex>& lock)
{
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_bQuit || m_bRunning; });
        if (m_bQuit)
            return false;
        if (m_bRearmed)
        {
            m_bRearmed = false;
            m_due = Clock::now() + std::chrono::milliseconds(m_nPeriodMs);
        }
        // A true predicate means a quit, disarm or rearm came before the due time, so the wait
        // starts over.
        if (m_wake.wait_until(lock, m_due, [this] { return m_bQuit || !m_bRunning || m_bRearmed; }))
            continue;
        // A tick that fell due while the last step ran starts this one at once; later ticks keep
        // the period.
        m_due = std::max(m_due + std::chrono::milliseconds(m_nPeriodMs), Clock::now());
        return true;
    }
}

void CPing_Net_Thread::OnTimer(std::unique_lock<std::mutex>& lock)
{
    CNet_Socket* owner = m_pOwner;
    if (!owner)
        return;
    m_bInStep = 1;
    // Released so that the step's own Pause and StopTimer calls can take m_mutex.
    lock.unlock();
    owner->LinkWatchStep(*this);
    lock.lock();
    ++m_nStepsEnded;
    m_bInStep = 0;
    // Wakes a StopTimer that is waiting for m_bInStep to clear.
    m_wake.notify_all();
}
