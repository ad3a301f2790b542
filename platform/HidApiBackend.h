#pragma once
// HID devices through hidapi over hidraw. hidraw itself lets any number of handles share a device
// node, so opening also takes an exclusive advisory lock on the node: a second open of the same
// path, by this copy of the program or another, fails as long as the first is open. Reports are
// read through hidapi and written through the locked node under the caller's time limit.

#include "platform/HidBackend.h"

#include <map>
#include <memory>
#include <mutex>

class CHidApiDevice;

class CHidApiBackend : public CHidBackend
{
public:
    CHidApiBackend();
    ~CHidApiBackend() override;
    CHidApiBackend(const CHidApiBackend&) = delete;
    CHidApiBackend& operator=(const CHidApiBackend&) = delete;

    // CHidBackend
    std::vector<HidDeviceInfo> Enumerate() override;
    HidHandle Open(const std::string& path) override;
    void Close(HidHandle handle) override;
    HidWait Write(HidHandle handle, const BYTE* report, int waitMs) override;
    HidWait Read(HidHandle handle, BYTE* report, int waitMs) override;
    void Purge(HidHandle handle) override;

private:
    // The open device behind a handle; a transfer holds it alive while a close runs.
    std::shared_ptr<CHidApiDevice> Find(HidHandle handle);

    std::mutex m_mutex;
    std::map<HidHandle, std::shared_ptr<CHidApiDevice>> m_devices;
    HidHandle m_nNextHandle = 1;
};

// The process's one hidapi backend, for the program (tests make their own fakes).
CHidBackend& DefaultHidBackend();
