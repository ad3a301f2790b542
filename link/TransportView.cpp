#include "link/TransportView.h"

#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "platform/HidHandle.h"
#include "platform/SettingsStore.h"

#include <cstring>

std::atomic<int> UsbOpen{0};
BYTE HidInReport[HidReportBytes];
BYTE HidOutReport[HidReportBytes];

namespace {

// The data of a path's value in the "USB" key.
constexpr char TakenMark[] = "0";

} // namespace

CTransportView::CTransportView(CHidBackend& hid, CSettingsStore& settings) : m_hid(hid), m_settings(settings)
{
}

CTransportView::~CTransportView() = default;

void CTransportView::CreateUsbRegistryKey()
{
    if (!m_settings.OpenKey(RegKeyUsb))
        m_settings.CreateKey(RegKeyUsb);
}

void CTransportView::ResetUsbRegistryKey()
{
    m_settings.DeleteKey(RegKeyUsb);
    m_settings.CreateKey(RegKeyUsb);
}

// A store that cannot be read makes every path free.
BOOL CTransportView::IsUsbPathFree(const std::string& path)
{
    if (!m_settings.OpenKey(RegKeyUsb))
    {
        m_settings.CreateKey(RegKeyUsb);
        return TRUE;
    }
    std::string value;
    return !m_settings.ReadValue(RegKeyUsb, path, value);
}

BOOL CTransportView::RememberUsbDevice()
{
    std::lock_guard lock(m_usbMutex);
    if (m_settings.OpenKey(RegKeyUsb))
        m_settings.WriteValue(RegKeyUsb, CurrentHidPath, TakenMark);
    return TRUE;
}

BOOL CTransportView::ForgetUsbDevice()
{
    std::lock_guard lock(m_usbMutex);
    if (m_settings.OpenKey(RegKeyUsb))
        m_settings.DeleteValue(RegKeyUsb, CurrentHidPath);
    return TRUE;
}

bool CTransportView::IsMatchingDevice(const HidDeviceInfo& info)
{
    return info.m_wVendorId == UsbVendorId && info.m_wProductId == UsbProductId &&
           info.m_wVersion == UsbVersionNumber;
}

// The open device keeps its handle: the listing only refreshes the paths. When no matching
// device is present at all, the paths left in the "USB" key by copies that ended without
// releasing their device are dropped.
BOOL CTransportView::EnumHidDevices()
{
    std::lock_guard lock(m_usbMutex);
    HidDevicePaths.clear();
    for (const HidDeviceInfo& info : m_hid.Enumerate())
        if (IsMatchingDevice(info))
            HidDevicePaths.push_back(info.m_strPath);
    if (!HidDevicePaths.empty())
        return TRUE;
    ResetUsbRegistryKey();
    UsbOpen = 0;
    return FALSE;
}

BOOL CTransportView::SelectUsbDevicePath()
{
    std::lock_guard lock(m_usbMutex);
    if (!CurrentHidPath.empty() && IsUsbPathFree(CurrentHidPath))
        return TRUE;
    EnumHidDevices();
    for (const std::string& path : HidDevicePaths)
    {
        if (IsUsbPathFree(path))
        {
            CurrentHidPath = path;
            return TRUE;
        }
    }
    CurrentHidPath.clear();
    return FALSE;
}

// A handle still open from before (a device that dropped off) is closed first, so that it is
// neither lost nor left holding the device.
BOOL CTransportView::OpenUsbDevice()
{
    std::lock_guard lock(m_usbMutex);
    CloseUsbDevice();
    HidHandle handle = m_hid.Open(CurrentHidPath);
    if (handle == InvalidHidHandle)
        return FALSE;
    m_hid.Purge(handle);
    HidReadHandle = handle;
    HidWriteHandle = handle;
    UsbOpen = 1;
    RememberUsbDevice();
    return TRUE;
}

// The fallback walks the list of the last listing, which the first attempt may not have renewed.
BOOL CTransportView::ConnectUsb()
{
    std::lock_guard lock(m_usbMutex);
    BOOL opened = SelectUsbDevicePath() && OpenUsbDevice();
    const std::vector<std::string> listed = HidDevicePaths;
    for (auto path = listed.begin(); !opened && path != listed.end(); ++path)
        opened = OpenIfFree(*path);
    if (opened)
        InterfaceType = 1;
    else
        CurrentHidPath.clear();
    return opened;
}

BOOL CTransportView::OpenIfFree(const std::string& path)
{
    if (!IsUsbPathFree(path))
        return FALSE;
    CurrentHidPath = path;
    return OpenUsbDevice();
}

// CurrentHidPath stays, so the next connect prefers the same device.
BOOL CTransportView::ReopenUsbDevice()
{
    std::lock_guard lock(m_usbMutex);
    CloseUsbDevice();
    return ConnectUsb();
}

void CTransportView::CloseUsbDevice()
{
    std::lock_guard lock(m_usbMutex);
    HidHandle handle = HidReadHandle.exchange(InvalidHidHandle);
    if (handle != InvalidHidHandle)
    {
        m_hid.Close(handle);
        std::memset(HidInReport, 0, sizeof HidInReport);
    }
    if (HidWriteHandle.exchange(InvalidHidHandle) != InvalidHidHandle)
        std::memset(HidOutReport, 0, sizeof HidOutReport);
}

HidWait CTransportView::UsbWriteReport(const BYTE* report, int waitMs)
{
    return m_hid.Write(HidWriteHandle, report, waitMs);
}

HidWait CTransportView::UsbReadReport(BYTE* report, int waitMs)
{
    return m_hid.Read(HidReadHandle, report, waitMs);
}

void CTransportView::PurgeUsbDevice()
{
    m_hid.Purge(HidReadHandle);
}

CPlatformError CTransportView::LastUsbError() const
{
    return m_hid.LastError();
}

BOOL CTransportView::RegisterHidNotification(CMsgTarget* view)
{
    return m_udev.Start(view);
}

BOOL CTransportView::TakeDeviceChange(DeviceChange& change)
{
    return m_udev.TakeChange(change);
}
