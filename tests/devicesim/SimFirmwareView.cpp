/*
 * Runs a firmware update against the simulated device with no window. The constructor makes the
 * view the worker's firmware host and points the shared progress and tip pointers at its own bar
 * and line. Prepare parses the file and primes the transfer, and StartUsbUpdate or StartNetUpdate
 * then opens the link and starts the worker in firmware mode. The worker calls back through the
 * host and link overrides, which forward to the transfer object or to CDeviceLink's own USB, pause
 * and quit methods. The status line keeps its texts under its own mutex, so a test can read them
 * while the worker writes.
 */
#include "tests/devicesim/SimFirmwareView.h"

#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"

#include <algorithm>

void CSimStatusLine::SetText(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_texts.push_back(text);
}

std::vector<std::string> CSimStatusLine::Texts() const
{
    std::lock_guard lock(m_mutex);
    return m_texts;
}

bool CSimStatusLine::Showed(const std::string& text) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
}

CSimFirmwareView::CSimFirmwareView(CHidBackend& hid, CSettingsStore& settings) : CDeviceLink(hid, settings)
{
    SetFirmwareHost(this);
    // The shared pointers are set under DataLock, the same lock the destructor takes when it
    // clears them.
    std::lock_guard windows(DataLock);
    UpdateProgressPtr = &m_bar;
    m_pCurHexUpTip = &m_tip;
}

// The worker calls into this view, so it ends first; the bar and the line go after it.
CSimFirmwareView::~CSimFirmwareView()
{
    StopIoThread(FALSE);
    std::lock_guard windows(DataLock);
    UpdateProgressPtr = nullptr;
    m_pCurHexUpTip = nullptr;
}

bool CSimFirmwareView::Prepare(const std::vector<BYTE>& file, const FirmwareLimits& limits)
{
    CFirmwareFile parsed;
    // Any parse result other than Loaded refuses the file before the transfer, the bar or the
    // queue are touched.
    if (parsed.Parse(file) != CFirmwareFile::Result::Loaded)
        return false;
    m_transfer.SetLimits(limits);
    m_transfer.Begin(parsed);
    m_bar.SetRange(0, parsed.ProgressMax());
    m_bar.SetPos(0);
    JustUpdated = 0;
    // The command engine's queue is emptied here, before any link is opened or the worker started.
    m_KTVCommand.ClearQueue();
    return true;
}

bool CSimFirmwareView::StartUsbUpdate(const std::vector<BYTE>& file, const FirmwareLimits& limits)
{
    // Prepare runs first, so a refused file never opens the USB link.
    if (!Prepare(file, limits) || !ConnectUsb())
        return false;
    UpdateInProgress = 1;
    return StartTransfer(TRUE) == TRUE;
}

bool CSimFirmwareView::StartNetUpdate(const std::vector<BYTE>& file, const FirmwareLimits& limits)
{
    if (!Prepare(file, limits))
        return false;
    // The socket is marked reachable before NetConnect; InterfaceType, LinkUp and UpdateInProgress
    // are set only once the connection succeeded.
    m_netSocket.m_bReachable = 1;
    if (!m_netSocket.NetConnect())
        return false;
    InterfaceType = 2;
    LinkUp = 1;
    UpdateInProgress = 1;
    return StartTransfer(TRUE) == TRUE;
}

BOOL CSimFirmwareView::UsbFirmwareExchange()
{
    return m_transfer.UsbFirmwareExchange();
}

BOOL CSimFirmwareView::NetFirmwareExchange()
{
    return m_transfer.NetFirmwareExchange();
}

HidWait CSimFirmwareView::WriteReport(const BYTE* report, int waitMs)
{
    return UsbWriteReport(report, waitMs);
}

HidWait CSimFirmwareView::ReadReport(BYTE* report, int waitMs)
{
    return UsbReadReport(report, waitMs);
}

BOOL CSimFirmwareView::ForgetUsbDevice()
{
    return CDeviceLink::ForgetUsbDevice();
}

BOOL CSimFirmwareView::ReopenUsbDevice()
{
    return CDeviceLink::ReopenUsbDevice();
}

CNet_Socket& CSimFirmwareView::Net()
{
    return m_netSocket;
}

CKTVCommand& CSimFirmwareView::Engine()
{
    return m_KTVCommand;
}

void CSimFirmwareView::SuspendWorker()
{
    SignalIoSuspend();
}

BOOL CSimFirmwareView::Pause(int ms)
{
    return IoPause(ms);
}

BOOL CSimFirmwareView::IsQuitting()
{
    return IsIoQuitting();
}
