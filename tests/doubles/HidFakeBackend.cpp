/*
 * Fakes the HID platform backend with three pieces of state under one mutex: the devices present,
 * the open handles and the device each maps to, and the paths whose device is expected back. Plug
 * and Unplug change what Enumerate lists; Open waits on the condition variable while its path is
 * expected back, and Plug or CallOffReturns end that wait. Write, Read and Purge go through the
 * handle to the fake device, and each failure keeps an error with the errno the system would give.
 */
#include "tests/doubles/HidFakeBackend.h"

#include "tests/doubles/HidFakeDevice.h"

#include <algorithm>
#include <cerrno>

void CHidFakeBackend::Plug(std::shared_ptr<CHidFakeDevice> device)
{
    {
        std::lock_guard lock(m_mutex);
        // A device plugged at the path ends the wait of any open for it.
        m_returning.erase(device->Info().m_strPath);
        m_present.push_back(std::move(device));
    }
    // Notified after the lock is let go, so the woken opens can take it at once.
    m_returned.notify_all();
}

void CHidFakeBackend::Unplug(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_present.begin(), m_present.end(),
                           [&](const auto& device) { return device->Info().m_strPath == path; });
    if (it == m_present.end())
        return;
    (*it)->Unplug();
    m_present.erase(it);
}

int CHidFakeBackend::EnumerateCount() const
{
    std::lock_guard lock(m_mutex);
    return m_nEnumerations;
}

std::shared_ptr<CHidFakeDevice> CHidFakeBackend::Present(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_present.begin(), m_present.end(),
                           [&](const auto& device) { return device->Info().m_strPath == path; });
    return it == m_present.end() ? nullptr : *it;
}

void CHidFakeBackend::ExpectReturn(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    // From now on each open of this path waits until a device is plugged at it or the returns are
    // called off.
    m_returning.insert(path);
}

void CHidFakeBackend::CallOffReturns()
{
    {
        std::lock_guard lock(m_mutex);
        // Releases every waiting open; each then looks only at the devices present.
        m_returning.clear();
    }
    m_returned.notify_all();
}

std::vector<HidDeviceInfo> CHidFakeBackend::Enumerate()
{
    std::lock_guard lock(m_mutex);
    ++m_nEnumerations;
    std::vector<HidDeviceInfo> found;
    for (const auto& device : m_present)
        found.push_back(device->Info());
    return found;
}

// A failed open keeps the reason the system would give: the device's own error, EWOULDBLOCK for
// a device already open, ENOENT for a path with no device. A device restarting is waited for, so
// that a reopen after the program's pause finds it back however late its restart thread runs.
HidHandle CHidFakeBackend::Open(const std::string& path)
{
    int error = ENOENT;
    {
        std::unique_lock lock(m_mutex);
        // No time limit: an open for a path expected back waits until Plug or CallOffReturns.
        m_returned.wait(lock, [&] { return m_returning.count(path) == 0; });
        for (const auto& device : m_present)
        {
            if (device->Info().m_strPath != path)
                continue;
            // With several devices at one path, the first that opens wins; a failure leaves the
            // error of the last one that refused.
            if (device->TryOpen())
            {
                m_open[m_nNextHandle] = device;
                // Handles count up from m_nNextHandle and are never given out twice.
                return m_nNextHandle++;
            }
            // A device with no error of its own that will not open counts as already open,
            // EWOULDBLOCK.
            error = device->OpenError() != 0 ? device->OpenError() : EWOULDBLOCK;
        }
    }
    // Kept outside the lock.
    KeepError(CPlatformError::FromErrno("open " + path, error));
    return InvalidHidHandle;
}

void CHidFakeBackend::Close(HidHandle handle)
{
    std::lock_guard lock(m_mutex);
    auto it = m_open.find(handle);
    if (it == m_open.end())
        return;
    it->second->Release();
    m_open.erase(it);
}

std::shared_ptr<CHidFakeDevice> CHidFakeBackend::Find(HidHandle handle) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_open.find(handle);
    return it == m_open.end() ? nullptr : it->second;
}

// A gone device fails as hidraw does once the device is removed.
HidWait CHidFakeBackend::Write(HidHandle handle, const BYTE* report, int waitMs)
{
    std::shared_ptr<CHidFakeDevice> device = Find(handle);
    // An unknown handle fails with EBADF; a known handle whose device fails gives ENODEV.
    const HidWait result = device ? device->Write(report, waitMs) : HidWait::Failed;
    if (result == HidWait::Failed)
        KeepError(CPlatformError::FromErrno("report write", device ? ENODEV : EBADF));
    return result;
}

HidWait CHidFakeBackend::Read(HidHandle handle, BYTE* report, int waitMs)
{
    std::shared_ptr<CHidFakeDevice> device = Find(handle);
    const HidWait result = device ? device->Read(report, waitMs) : HidWait::Failed;
    if (result == HidWait::Failed)
        KeepError(CPlatformError::FromErrno("report read", device ? ENODEV : EBADF));
    return result;
}

void CHidFakeBackend::Purge(HidHandle handle)
{
    // An unknown handle is ignored.
    if (std::shared_ptr<CHidFakeDevice> device = Find(handle))
        device->Purge();
}
