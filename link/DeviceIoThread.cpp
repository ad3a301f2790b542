#include "link/DeviceIoThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>

namespace {

// The kernel's scheduling attributes as sched_setattr takes them (their first version), which the
// C library does not declare.
struct SchedAttr
{
    std::uint32_t m_nSize;
    std::uint32_t m_nPolicy;
    std::uint64_t m_nFlags;
    std::int32_t m_nNice;
    std::uint32_t m_nPriority;
    std::uint64_t m_nRuntimeNs;
    std::uint64_t m_nDeadlineNs;
    std::uint64_t m_nPeriodNs;
};

// The share of the processor the worker asks for at a time: it runs a few microseconds per frame.
constexpr std::uint64_t WorkerSliceNs = 100000;

} // namespace

CDeviceIoThread::~CDeviceIoThread()
{
    Signal(IO_EVENT_QUIT);
    Join();
}

void CDeviceIoThread::Create(Proc proc)
{
    ResetAll();
    m_proc = std::move(proc);
    m_bExists = true;
}

bool CDeviceIoThread::Exists() const
{
    return m_bExists;
}

void CDeviceIoThread::Resume()
{
    if (!m_bExists)
        return;
    if (!m_thread.joinable())
    {
        m_thread = std::thread([proc = m_proc] {
            PreferPromptWakeups();
            proc();
        });
        return;
    }
    std::lock_guard lock(m_mutex);
    if (m_bSuspended || m_bSignalled[IO_EVENT_SUSPEND])
    {
        m_bResumed = true;
        m_changed.notify_all();
    }
}

// Two things would stretch every exchange of a read on a busy machine. The kernel lets a sleeping
// thread's timer run late by its slack, 50 us unless told otherwise, to bundle wake-ups: each 5 ms
// pause after an exchange would grow by it. And a thread woken by its timer or by the device's
// reply may wait for the running thread's whole time slice before it gets the processor. The
// worker sleeps almost all the time and runs for microseconds, so it asks for exact timers and a
// short slice, with which the scheduler lets it run as soon as it wakes; its policy and priority
// stay as the program was started with. Kernels that know no slice request ignore it.
void CDeviceIoThread::PreferPromptWakeups()
{
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (sched_getscheduler(0) != SCHED_OTHER)
        return;
    SchedAttr attr{};
    attr.m_nSize = sizeof attr;
    attr.m_nPolicy = SCHED_OTHER;
    attr.m_nNice = getpriority(PRIO_PROCESS, 0);
    attr.m_nRuntimeNs = WorkerSliceNs;
    syscall(SYS_sched_setattr, 0, &attr, 0U);
}

void CDeviceIoThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CDeviceIoThread::Forget()
{
    Join();
    m_proc = nullptr;
    m_bExists = false;
    ResetAll();
}

int CDeviceIoThread::WaitsEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_nWaitsEnded;
}

// The flag is set and cleared under the mutex, which the wait gives up only while it blocks: a
// wait whose event is already signalled holds the mutex throughout and is never seen here.
bool CDeviceIoThread::IsBlockedInWait() const
{
    std::lock_guard lock(m_mutex);
    return m_bInWait;
}

// Set and cleared under the mutex, which the suspension gives up only while it sleeps.
bool CDeviceIoThread::IsSuspended() const
{
    std::lock_guard lock(m_mutex);
    return m_bSuspended;
}

void CDeviceIoThread::Signal(int event)
{
    std::lock_guard lock(m_mutex);
    m_bSignalled[event] = true;
    m_changed.notify_all();
}

// A suspension taken back before it began takes back a resume waiting to cancel it, too.
void CDeviceIoThread::Reset(int event)
{
    std::lock_guard lock(m_mutex);
    m_bSignalled[event] = false;
    if (event == IO_EVENT_SUSPEND && !m_bSuspended)
        m_bResumed = false;
}

bool CDeviceIoThread::IsSignalled(int event) const
{
    std::lock_guard lock(m_mutex);
    return m_bSignalled[event];
}

void CDeviceIoThread::ResetAll()
{
    std::lock_guard lock(m_mutex);
    for (bool& signalled : m_bSignalled)
        signalled = false;
    m_bSuspended = false;
    m_bResumed = false;
}

int CDeviceIoThread::LowestSignalled() const
{
    for (int event = 0; event < IO_EVENT_COUNT; ++event)
        if (m_bSignalled[event])
            return event;
    return IO_WAIT_TIMEOUT;
}

int CDeviceIoThread::WaitAny(int waitMs)
{
    std::unique_lock lock(m_mutex);
    m_bInWait = true;
    m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                       [this] { return LowestSignalled() != IO_WAIT_TIMEOUT; });
    m_bInWait = false;
    ++m_nWaitsEnded;
    return LowestSignalled();
}

bool CDeviceIoThread::Pause(int ms)
{
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                               [this] { return m_bSignalled[IO_EVENT_QUIT]; });
}

// The suspend event is used up here, or the worker would suspend again on its next pass right
// after a resume. A resume that came after the event was signalled but before the worker got
// here cancels this suspension instead of being lost. Quit ends a suspension too, so that a
// stop racing with the worker's own suspension cannot leave it asleep for good.
void CDeviceIoThread::SuspendSelf()
{
    std::unique_lock lock(m_mutex);
    m_bSignalled[IO_EVENT_SUSPEND] = false;
    m_bSuspended = true;
    m_changed.wait(lock, [this] { return m_bResumed || m_bSignalled[IO_EVENT_QUIT]; });
    m_bSuspended = false;
    m_bResumed = false;
}

bool CDeviceIoThread::IsQuitting() const
{
    return IsSignalled(IO_EVENT_QUIT);
}
