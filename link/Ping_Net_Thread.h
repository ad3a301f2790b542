#pragma once
// The network watchdog's thread. Once armed it runs one watch step of its owner per tick of a
// periodic timer; a tick that comes while a step runs is kept (one at most) and starts the next
// step as soon as that one ends, so ticks never pile up behind a slow ping. Stopping the timer
// lets a running step see it at its next test and waits, without spinning, until the step ends;
// the pauses inside a step end at once on a stop.

#include "platform/WinTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CNet_Socket;

class CPing_Net_Thread
{
public:
    // The thread starts at once and idles until the timer is armed.
    CPing_Net_Thread();
    // Disarms, ends and joins the thread.
    ~CPing_Net_Thread();
    CPing_Net_Thread(const CPing_Net_Thread&) = delete;
    CPing_Net_Thread& operator=(const CPing_Net_Thread&) = delete;

    // Whose step the ticks run.
    void SetOwner(CNet_Socket* owner);

    // The timer: arming (again: the period restarts) returns its id; stopping waits for a
    // running step to end.
    int StartTimer(int periodMs);
    void StopTimer();
    // Ends the thread; the object can no longer be armed.
    void Quit();

    // For the step: whether the timer is armed, and a pause that ends early when it is stopped.
    BOOL IsRunning() const;
    BOOL Pause(int ms);
    BOOL IsInStep() const;

    // What the thread has done, for whoever checks it over its own ticks rather than over time:
    // how many steps have ended, and whether the thread has left its loop for good.
    int StepsEnded() const;
    BOOL HasEnded() const;

private:
    void ThreadProc();
    // Waits for the next due tick; FALSE when the thread is to end.
    bool WaitForTick(std::unique_lock<std::mutex>& lock);
    void OnTimer(std::unique_lock<std::mutex>& lock);

    using Clock = std::chrono::steady_clock;

    CNet_Socket* m_pOwner = nullptr;
    std::atomic<BYTE> m_bRunning{0};
    std::atomic<int> m_bInStep{0};
    std::atomic<int> m_nStepsEnded{0};
    std::atomic<int> m_bEnded{0};
    int m_nTimerId = 0;
    int m_nNextTimerId = 1;
    int m_nPeriodMs = 0;
    bool m_bQuit = false;
    bool m_bRearmed = false;
    Clock::time_point m_due;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};
