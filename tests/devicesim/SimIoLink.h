#pragma once
// The device link with no window, for tests, its own firmware host: its firmware exchanges count their calls and,
// when asked, have the worker suspend itself as the firmware loops do after a failure; a test may
// act in the gap between the suspend being asked for and the worker going to sleep.

#include "link/DeviceLink.h"
#include "link/FirmwareHost.h"

#include <atomic>
#include <functional>

class CSimIoLink : public CDeviceLink, private CFirmwareHost
{
public:
    CSimIoLink(CHidBackend& hid, CSettingsStore& settings);
    ~CSimIoLink() override;

    // The calls so far, and whether the next ones ask to be suspended.
    std::atomic<int> m_nUsbFirmware{0};
    std::atomic<int> m_nNetFirmware{0};
    std::atomic<bool> m_bSuspendOnFirmware{false};
    // Set before the worker starts; run on the worker right after it asked to be suspended.
    std::function<void()> m_afterSuspendAsked;

private:
    // Its own firmware host.
    BOOL UsbFirmwareExchange() override;
    BOOL NetFirmwareExchange() override;
    BOOL FirmwareExchange(std::atomic<int>& calls);
};
