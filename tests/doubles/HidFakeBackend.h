#pragma once
// The HID backend of the tests: a set of CHidFakeDevice objects that can be plugged in and pulled
// out while the program runs. It counts listings, so tests can tell whether one took place.

#include "platform/HidBackend.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

class CHidFakeDevice;

class CHidFakeBackend : public CHidBackend
{
public:
    // Plugging in (listed from now on, after those plugged earlier) and pulling out.
    void Plug(std::shared_ptr<CHidFakeDevice> device);
    void Unplug(const std::string& path);
    int EnumerateCount() const;
    // The device plugged in at the path, none when there is none.
    std::shared_ptr<CHidFakeDevice> Present(const std::string& path) const;
    // A device restarting at the path: an open of the path waits until a device is plugged in
    // there again, or until the return is called off, when the open finds no device.
    void ExpectReturn(const std::string& path);
    void CallOffReturns();

    // CHidBackend
    std::vector<HidDeviceInfo> Enumerate() override;
    HidHandle Open(const std::string& path) override;
    void Close(HidHandle handle) override;
    HidWait Write(HidHandle handle, const BYTE* report, int waitMs) override;
    HidWait Read(HidHandle handle, BYTE* report, int waitMs) override;
    void Purge(HidHandle handle) override;

private:
    std::shared_ptr<CHidFakeDevice> Find(HidHandle handle) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_returned;
    std::set<std::string> m_returning;
    std::vector<std::shared_ptr<CHidFakeDevice>> m_present;
    std::map<HidHandle, std::shared_ptr<CHidFakeDevice>> m_open;
    HidHandle m_nNextHandle = 100;
    int m_nEnumerations = 0;
};
