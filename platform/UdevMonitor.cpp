/*
 * Turns udev events on hidraw nodes into queued changes and posted WM_DEVICECHANGE messages,
 * either on a watcher thread (Start and Stop) or in the caller's own loop (OpenPolled, Fd and
 * ReceiveOne). Both ways open a monitor through OpenMonitor and hand each received device to
 * Deliver, which queues the node's path under m_mutex and then posts the event. The thread owns
 * its monitor and releases it when Watch ends, while the polled monitor stays in m_pPolled until
 * destruction. Stop raises m_bStopping, signals the eventfd and joins the thread before it closes
 * the wake descriptor.
 */
#include "platform/UdevMonitor.h"

#include "platform/Messages.h"
#include "platform/MsgTarget.h"

#include <libudev.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CUdevMonitor::~CUdevMonitor()
{
    // The thread is joined first, while the queue, the target and the wake descriptor it uses
    // still exist.
    Stop();
    if (m_pPolled)
        udev_monitor_unref(m_pPolled);
}

// A monitor of the hidraw nodes, receiving; null (with the reason kept) when there is none.
udev_monitor* CUdevMonitor::OpenMonitor()
{
    udev* context = udev_new();
    if (!context)
    {
        Fail("udev", errno);
        return nullptr;
    }
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    // Taken at once, before udev_unref can overwrite errno.
    const int monitorError = errno;
    udev_unref(context); // the monitor keeps its own reference
    if (!monitor)
    {
        Fail("udev monitor", monitorError);
        return nullptr;
    }
    // A null devtype matches every node of the hidraw subsystem.
    int error = -udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr);
    if (error == 0)
        error = -udev_monitor_enable_receiving(monitor);
    if (error != 0)
    {
        udev_monitor_unref(monitor);
        Fail("udev monitor for hidraw", error);
        return nullptr;
    }
    return monitor;
}

BOOL CUdevMonitor::Start(CMsgTarget* target)
{
    // A second Start while watching keeps the running thread and its first target.
    if (m_thread.joinable())
        return TRUE;
    m_pTarget = target;
    m_nWakeFd = eventfd(0, EFD_CLOEXEC);
    if (m_nWakeFd < 0)
        return Fail("udev monitor wake-up", errno);
    udev_monitor* monitor = OpenMonitor();
    if (!monitor)
    {
        close(m_nWakeFd);
        m_nWakeFd = -1;
        return FALSE;
    }
    // Cleared so that a watch started again after Stop does not end at once.
    m_bStopping = false;
    // The thread takes over the monitor and releases it when Watch returns.
    m_thread = std::thread(&CUdevMonitor::Watch, this, monitor);
    return TRUE;
}

BOOL CUdevMonitor::OpenPolled(CMsgTarget* target)
{
    // A second call keeps the first monitor and its target.
    if (m_pPolled)
        return TRUE;
    m_pTarget = target;
    m_pPolled = OpenMonitor();
    return m_pPolled != nullptr;
}

int CUdevMonitor::Fd() const
{
    // -1 until OpenPolled succeeds; poll skips an entry with a negative descriptor.
    return m_pPolled ? udev_monitor_get_fd(m_pPolled) : -1;
}

void CUdevMonitor::ReceiveOne()
{
    if (!m_pPolled)
        return;
    // Nothing is delivered when no device could be received.
    if (udev_device* device = udev_monitor_receive_device(m_pPolled))
    {
        Deliver(udev_device_get_action(device), udev_device_get_devnode(device));
        udev_device_unref(device);
    }
}

CPlatformError CUdevMonitor::LastError() const
{
    return m_lastError;
}

// libudev answers failures with a negative error number, which the caller turns round.
BOOL CUdevMonitor::Fail(const char* what, int error)
{
    m_lastError = CPlatformError::FromErrno(what, error).Log();
    return FALSE;
}

void CUdevMonitor::Stop()
{
    if (!m_thread.joinable())
        return;
    m_bStopping = true;
    uint64_t one = 1;
    // Should the wake-up fail, the thread still ends at its next guard wake.
    [[maybe_unused]] ssize_t written = write(m_nWakeFd, &one, sizeof one);
    m_thread.join();
    close(m_nWakeFd);
    m_nWakeFd = -1;
}

BOOL CUdevMonitor::IsWatching() const
{
    return m_thread.joinable();
}

BOOL CUdevMonitor::TakeChange(DeviceChange& change)
{
    std::lock_guard lock(m_mutex);
    if (m_changes.empty())
        return FALSE;
    change = std::move(m_changes.front());
    m_changes.pop_front();
    return TRUE;
}

void CUdevMonitor::Deliver(const char* action, const char* devnode)
{
    // An event lacking an action or a node path is dropped.
    if (!action || !devnode)
        return;
    WPARAM event = 0;
    if (std::strcmp(action, "add") == 0)
        event = DBT_DEVICEARRIVAL;
    else if (std::strcmp(action, "remove") == 0)
        event = DBT_DEVICEREMOVECOMPLETE;
    else
        return;
    {
        // The change is queued before the post, so the handler the message wakes finds it waiting.
        std::lock_guard lock(m_mutex);
        m_changes.push_back({event, devnode});
    }
    // Without a target the change is still queued for TakeChange.
    if (m_pTarget)
        m_pTarget->PostMessage(WM_DEVICECHANGE, event, 0);
}

// The poll wakes for a device event or for Stop; a periodic wake-up guards against a lost signal.
void CUdevMonitor::Watch(udev_monitor* monitor)
{
    constexpr int GuardWakeMs = 1000;
    pollfd fds[2] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {m_nWakeFd, POLLIN, 0}};
    while (!m_bStopping)
    {
        // A time-out, a poll error or a wake by the eventfd alone goes back to the m_bStopping
        // check.
        if (poll(fds, 2, GuardWakeMs) <= 0 || !(fds[0].revents & POLLIN))
            continue;
        if (udev_device* device = udev_monitor_receive_device(monitor))
        {
            Deliver(udev_device_get_action(device), udev_device_get_devnode(device));
            udev_device_unref(device);
        }
    }
    // Releases the reference the thread was handed by Start.
    udev_monitor_unref(monitor);
}
