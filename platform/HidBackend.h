#pragma once
// The road to USB HID devices: listing the HID interfaces present, opening one for this program's
// sole use, and moving 65-byte reports under a time limit. The program reaches hidraw through
// hidapi; tests plug in an in-process fake, so that no test ever touches a real device.

#include "platform/HidHandle.h"
#include "platform/HidReport.h"
#include "platform/PlatformError.h"
#include "platform/WinTypes.h"

#include <mutex>
#include <string>
#include <vector>


// One HID interface as the listing finds it.
struct HidDeviceInfo
{
    std::string m_strPath;
    WORD m_wVendorId = 0;
    WORD m_wProductId = 0;
    WORD m_wVersion = 0;
};

// How a timed report transfer ended.
enum class HidWait
{
    Completed,
    TimedOut,
    Failed,
};

class CHidBackend
{
public:
    virtual ~CHidBackend() = default;

    // Every HID interface present, each path once, in the system's order.
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;

    // Opening for reading and writing, unshared: a path that is open already, in this process or
    // another, does not open again. InvalidHidHandle on failure. Closing an unknown handle does
    // nothing; a transfer still running on a closed handle ends first.
    virtual HidHandle Open(const std::string& path) = 0;
    virtual void Close(HidHandle handle) = 0;

    // Report transfer, waiting at most waitMs. A read fills all 65 bytes (report number 0).
    virtual HidWait Write(HidHandle handle, const BYTE* report, int waitMs) = 0;
    virtual HidWait Read(HidHandle handle, BYTE* report, int waitMs) = 0;
    // Drops whatever the device sent that has not been read.
    virtual void Purge(HidHandle handle) = 0;

    // Why the last call that failed failed, whichever thread made it: a node the user may not
    // open shows as permission denied.
    CPlatformError LastError() const;

protected:
    // Keeps the reason of a failure and logs it.
    void KeepError(const CPlatformError& error);

private:
    mutable std::mutex m_errorMutex;
    CPlatformError m_lastError;
};
