#pragma once
// The device I/O worker's thread and the four manual-reset events it waits on: quit, suspend,
// firmware-update transfer and data transfer. An event stays signalled until it is reset; when
// several are signalled the lowest wins. The worker is made ready with its mode event chosen
// before it runs, so the thread itself starts with the first resume; later resumes wake it from a
// suspension of its own, or cancel one that was asked for and has not begun yet. Every wait on the worker's side ends as soon as quit is signalled, so
// whoever stops the worker never waits out one of the link's long time limits.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The events, by index, and the answer of a wait that ran out.
enum IoEvent
{
    IO_EVENT_QUIT,
    IO_EVENT_SUSPEND,
    IO_EVENT_FIRMWARE,
    IO_EVENT_DATA,
    IO_EVENT_COUNT
};
constexpr int IO_WAIT_TIMEOUT = -1;

class CDeviceIoThread
{
public:
    using Proc = std::function<void()>;

    CDeviceIoThread() = default;
    // Signals quit and joins a thread that still runs.
    ~CDeviceIoThread();
    CDeviceIoThread(const CDeviceIoThread&) = delete;
    CDeviceIoThread& operator=(const CDeviceIoThread&) = delete;

    // Life, for whoever controls the worker (one caller at a time): made ready with every event
    // reset and the procedure to run; started by the first resume, woken from its own suspension
    // by later ones; joined once it has seen quit; forgotten, events reset, after it ended.
    void Create(Proc proc);
    bool Exists() const;
    void Resume();
    void Join();
    void Forget();

    // The events, from any thread.
    void Signal(int event);
    void Reset(int event);
    bool IsSignalled(int event) const;

    // What the worker has done, for whoever checks that it idles: how many of its waits on the
    // events have ended, whether it sits blocked in one now, with nothing signalled, and whether
    // it sleeps in its own suspension. A worker turning on the spot is never seen blocked.
    int WaitsEnded() const;
    bool IsBlockedInWait() const;
    bool IsSuspended() const;

    // The worker's side: the lowest signalled event, or IO_WAIT_TIMEOUT after waitMs; a pause
    // that answers false when quit cut it short; staying suspended until resumed or told to quit.
    int WaitAny(int waitMs);
    bool Pause(int ms);
    void SuspendSelf();
    bool IsQuitting() const;

private:
    // On the worker's own thread before its procedure: wake-ups on time.
    static void PreferPromptWakeups();
    int LowestSignalled() const;
    void ResetAll();

    // Control state, touched only by the controlling caller.
    Proc m_proc;
    std::thread m_thread;
    bool m_bExists = false;

    // The events and the suspension, guarded by m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bSignalled[IO_EVENT_COUNT] = {};
    bool m_bSuspended = false;
    bool m_bResumed = false;
    // Set while WaitAny waits; the mutex is free meanwhile only while the wait is blocked.
    bool m_bInWait = false;
    int m_nWaitsEnded = 0;
};
