#pragma once
// The link-facing half of the main view, free of any window; the main view derives from it. It
// holds the USB HID transport (finding matching devices, choosing a free one, opening it once for
// reading and writing, closing and reopening it, and the "USB" settings key in which every running
// copy of the program records the device path it holds, so that a second copy takes another
// device), the timed report transfers the I/O worker runs, the device-change notices, and the
// view's TCP link with its watchdog.

#include "link/Net_Socket.h"
#include "platform/HidBackend.h"
#include "platform/UdevMonitor.h"

#include <atomic>
#include <mutex>
#include <string>

class CMsgTarget;
class CSettingsStore;

// 1 while the HID device is open and the I/O worker may use it; the report loops end when it
// reads 0.
extern std::atomic<int> UsbOpen;
// The report being read and the report being written (byte 0 the report number, 0).
extern BYTE HidInReport[HidReportBytes];
extern BYTE HidOutReport[HidReportBytes];

class CTransportView
{
public:
    // How long one report write and one report read may take.
    static constexpr int UsbWriteWaitMs = 20;
    static constexpr int UsbReadWaitMs = 5000;

    CTransportView(CHidBackend& hid, CSettingsStore& settings);
    virtual ~CTransportView();
    CTransportView(const CTransportView&) = delete;
    CTransportView& operator=(const CTransportView&) = delete;

    // The "USB" settings key: a value named by each device path a running copy holds open.
    void CreateUsbRegistryKey();
    void ResetUsbRegistryKey();
    BOOL IsUsbPathFree(const std::string& path);
    BOOL RememberUsbDevice();
    BOOL ForgetUsbDevice();

    // Finding, choosing, opening and closing the device (CurrentHidPath, HidDevicePaths and the
    // two handles of the shared globals).
    BOOL EnumHidDevices();
    BOOL SelectUsbDevicePath();
    BOOL OpenUsbDevice();
    BOOL ConnectUsb();
    BOOL ReopenUsbDevice();
    void CloseUsbDevice();

    // Report transfers of the I/O worker on the open device.
    HidWait UsbWriteReport(const BYTE* report, int waitMs = UsbWriteWaitMs);
    HidWait UsbReadReport(BYTE* report, int waitMs = UsbReadWaitMs);
    void PurgeUsbDevice();
    // Why the last USB call that failed failed; a notice names a device the user may not open.
    CPlatformError LastUsbError() const;

    // Device-change notices: WM_DEVICECHANGE posted to the view, the path taken here.
    BOOL RegisterHidNotification(CMsgTarget* view);
    BOOL TakeDeviceChange(DeviceChange& change);

    // The TCP link and the network watchdog.
    CNet_Socket m_netSocket;

protected:
    // Whether a listed interface is the device, and opening a path unless another copy has it.
    static bool IsMatchingDevice(const HidDeviceInfo& info);
    BOOL OpenIfFree(const std::string& path);

    CHidBackend& m_hid;
    CSettingsStore& m_settings;
    CUdevMonitor m_udev;
    // The worker reopens and forgets the device while the user-interface thread may list it.
    std::recursive_mutex m_usbMutex;
};
