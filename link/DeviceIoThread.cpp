#include "link/DeviceIoThread.h"

#include <pthread.h>

#include <chrono>
#include <ctime>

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
        m_thread = std::thread(m_proc);
        return;
    }
    std::lock_guard lock(m_mutex);
    if (m_bSuspended || m_bSignalled[IO_EVENT_SUSPEND])
    {
        m_bResumed = true;
        m_changed.notify_all();
    }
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

double CDeviceIoThread::CpuMs()
{
    clockid_t clock{};
    timespec used{};
    if (!m_thread.joinable() || pthread_getcpuclockid(m_thread.native_handle(), &clock) != 0 ||
        clock_gettime(clock, &used) != 0)
        return 0.0;
    return used.tv_sec * 1000.0 + used.tv_nsec / 1e6;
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
    m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                       [this] { return LowestSignalled() != IO_WAIT_TIMEOUT; });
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
