#include "tests/doubles/HidFakeBackend.h"

#include "tests/doubles/HidFakeDevice.h"

#include <algorithm>

void CHidFakeBackend::Plug(std::shared_ptr<CHidFakeDevice> device)
{
    std::lock_guard lock(m_mutex);
    m_present.push_back(std::move(device));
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

std::vector<HidDeviceInfo> CHidFakeBackend::Enumerate()
{
    std::lock_guard lock(m_mutex);
    ++m_nEnumerations;
    std::vector<HidDeviceInfo> found;
    for (const auto& device : m_present)
        found.push_back(device->Info());
    return found;
}

HidHandle CHidFakeBackend::Open(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    for (const auto& device : m_present)
    {
        if (device->Info().m_strPath == path && device->TryOpen())
        {
            m_open[m_nNextHandle] = device;
            return m_nNextHandle++;
        }
    }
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

// A fake write completes at once, so the wait never runs out.
HidWait CHidFakeBackend::Write(HidHandle handle, const BYTE* report, int)
{
    std::shared_ptr<CHidFakeDevice> device = Find(handle);
    return device ? device->Write(report) : HidWait::Failed;
}

HidWait CHidFakeBackend::Read(HidHandle handle, BYTE* report, int waitMs)
{
    std::shared_ptr<CHidFakeDevice> device = Find(handle);
    return device ? device->Read(report, waitMs) : HidWait::Failed;
}

void CHidFakeBackend::Purge(HidHandle handle)
{
    if (std::shared_ptr<CHidFakeDevice> device = Find(handle))
        device->Purge();
}
