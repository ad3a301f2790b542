#pragma once
// Watches the hidraw device nodes come and go, on a thread of its own, and tells a message target
// about each change with a posted WM_DEVICECHANGE: wParam is the event code, and the node's path
// waits in the monitor until the handler takes it with TakeChange (a posted message cannot own a
// string). The handler takes one change per message, in the order they were posted.

#include "platform/PlatformError.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class CMsgTarget;

// Event codes of WM_DEVICECHANGE.
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;

// One device node that arrived or left.
struct DeviceChange
{
    WPARAM m_nEvent = 0;
    std::string m_strPath;
};

class CUdevMonitor
{
public:
    CUdevMonitor() = default;
    ~CUdevMonitor();
    CUdevMonitor(const CUdevMonitor&) = delete;
    CUdevMonitor& operator=(const CUdevMonitor&) = delete;

    // Starting and stopping the watch; Start answers FALSE when the system offers no monitor.
    // Stop wakes the thread and joins it.
    BOOL Start(CMsgTarget* target);
    void Stop();
    BOOL IsWatching() const;

    // Watching without a thread of its own: the caller's event loop waits for Fd to become
    // readable and then calls ReceiveOne, which delivers one change. FALSE when the system
    // offers no monitor.
    BOOL OpenPolled(CMsgTarget* target);
    int Fd() const;
    void ReceiveOne();

    // Why the last Start failed (read on the thread that starts the watch).
    CPlatformError LastError() const;

    // The oldest change not yet taken; FALSE when there is none.
    BOOL TakeChange(DeviceChange& change);

    // Turns a udev action on a node into a change and posts it ("add" and "remove" only).
    void Deliver(const char* action, const char* devnode);

private:
    struct udev_monitor* OpenMonitor();
    void Watch(struct udev_monitor* monitor);
    BOOL Fail(const char* what, int error);

    CMsgTarget* m_pTarget = nullptr;
    std::mutex m_mutex;
    std::deque<DeviceChange> m_changes;
    std::thread m_thread;
    int m_nWakeFd = -1;
    std::atomic<bool> m_bStopping{false};
    CPlatformError m_lastError;
    struct udev_monitor* m_pPolled = nullptr;
};
