#include "link/DeviceIoView.h"

#include "link/FirmwareHost.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "platform/HidHandle.h"
#include "platform/Messages.h"
#include "platform/MsgTarget.h"
#include "protocol/SendData.h"

#include <algorithm>
#include <chrono>
#include <mutex>

std::atomic<std::int64_t> ExchangeStartCount{0};
std::atomic<int> UpdateInProgress{0};

namespace {

using Clock = std::chrono::steady_clock;

constexpr int InterfaceUsb = 1;
constexpr int InterfaceNet = 2;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

int DeviceIoThreadProc(CDeviceIoView* view)
{
    view->m_bIoRunning = 1;
    view->m_bIoAwake = 1;
    for (;;)
    {
        switch (view->m_ioThread.WaitAny(view->m_ioLimits.m_nIdleWaitMs))
        {
        case IO_EVENT_QUIT:
            view->m_bIoRunning = 0;
            return IoThreadExitCode;
        case IO_EVENT_SUSPEND:
            view->SuspendPass();
            break;
        case IO_EVENT_FIRMWARE:
            view->FirmwarePass();
            break;
        case IO_EVENT_DATA:
            view->DataPass();
            break;
        default:
            break;
        }
    }
}

CDeviceIoView::CDeviceIoView(CHidBackend& hid, CSettingsStore& settings) : CTransportView(hid, settings)
{
}

CDeviceIoView::~CDeviceIoView()
{
    StopIoThread(FALSE);
}

void CDeviceIoView::SetIoModel(CKTV_Data* data)
{
    m_pIoData = data;
}

void CDeviceIoView::SetFirmwareHost(CFirmwareHost* host)
{
    m_pFirmwareHost = host;
}

void CDeviceIoView::SetIoLimits(const DeviceIoLimits& limits)
{
    m_ioLimits = limits;
}

BOOL CDeviceIoView::CreateIoThread()
{
    m_ioThread.Create([this] { DeviceIoThreadProc(this); });
    m_bIoRunning = 1;
    m_bIoAwake = 0;
    return TRUE;
}

// The awake flag alone would lose a resume that comes after the worker was told to suspend but
// before it went to sleep; the thread object knows both and ignores a resume of a busy worker.
void CDeviceIoView::ResumeIoThread()
{
    m_ioThread.Resume();
}

BOOL CDeviceIoView::StartTransfer(BOOL)
{
    DeviceNeedsUpdate = 0;
    {
        std::lock_guard control(m_ioControl);
        if (!m_ioThread.Exists())
        {
            CreateIoThread();
            m_ioThread.Signal(UpdateInProgress ? IO_EVENT_FIRMWARE : IO_EVENT_DATA);
            ResumeIoThread();
        }
    }
    UsbOpen = 1;
    m_bConnected = 1;
    return TRUE;
}

// The worker sees quit within one slice of whatever wait it is in, and a suspended worker wakes
// to it, so this blocks only briefly and never spins.
BOOL CDeviceIoView::StopIoThread(BOOL full)
{
    {
        std::lock_guard control(m_ioControl);
        if (m_ioThread.Exists())
        {
            m_ioThread.Signal(IO_EVENT_QUIT);
            m_ioThread.Join();
        }
        if (!full)
            return FALSE;
        m_ioThread.Forget();
        m_bIoRunning = 0;
        m_bIoAwake = 1;
    }
    UsbOpen = 0;
    m_bConnected = 0;
    m_netSocket.StartWatchdog();
    return TRUE;
}

BOOL CDeviceIoView::HasIoThread() const
{
    return m_ioThread.Exists();
}

BOOL CDeviceIoView::IsIoEventSet(int event) const
{
    return m_ioThread.IsSignalled(event);
}

void CDeviceIoView::SignalIoSuspend()
{
    m_ioThread.Signal(IO_EVENT_SUSPEND);
}

BOOL CDeviceIoView::IoPause(int ms)
{
    return m_ioThread.Pause(ms);
}

BOOL CDeviceIoView::IsIoQuitting() const
{
    return m_ioThread.IsQuitting();
}

void CDeviceIoView::TakeExchangeStart()
{
    ExchangeStartCount = QueryPerfCounter();
}

std::int64_t CDeviceIoView::MsSinceExchangeStart() const
{
    return (QueryPerfCounter() - ExchangeStartCount) * 1000 / PerfCounterFrequency;
}

void CDeviceIoView::PostToView(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> windows(DataLock);
    if (CMsgTarget* view = TransportViewPtr)
        view->PostMessage(msg, wParam, lParam);
}

void CDeviceIoView::SuspendPass()
{
    m_bIoAwake = 0;
    m_ioThread.SuspendSelf();
    m_bIoAwake = 1;
}

// A link type without its link up, or none at all, or no firmware host, pauses instead of
// exchanging, so the worker never turns on the spot.
void CDeviceIoView::FirmwarePass()
{
    if (JustUpdated)
    {
        m_ioThread.Reset(IO_EVENT_FIRMWARE);
        return;
    }
    if (m_pFirmwareHost && InterfaceType == InterfaceUsb && UsbOpen)
        m_pFirmwareHost->UsbFirmwareExchange();
    else if (m_pFirmwareHost && InterfaceType == InterfaceNet && LinkUp)
        m_pFirmwareHost->NetFirmwareExchange();
    else
        IoPause(m_ioLimits.m_nLinkDownPauseMs);
}

void CDeviceIoView::DataPass()
{
    if (UpdateAborting || DeviceNeedsUpdate)
    {
        m_ioThread.Reset(IO_EVENT_DATA);
        return;
    }
    if (InterfaceType == InterfaceUsb)
        UsbExchange();
    else if (InterfaceType == InterfaceNet && LinkUp)
        NetExchange();
    else
        IoPause(m_ioLimits.m_nLinkDownPauseMs);
    IoPause(m_ioLimits.m_nExchangePauseMs);
}

// The pending packet goes out with the next exchange.
void CDeviceIoView::QueueNextPending()
{
    if (CKTV_Data* data = m_pIoData)
        m_KTVCommand.AddPacket(data->NextPendingPacket());
}

BOOL CDeviceIoView::UsbExchange()
{
    TakeExchangeStart();
    return UsbWriteReports() ? UsbReadReports() : FALSE;
}

// A head packet whose bytes have all gone out is not written again unless it was rewound: the
// step answers TRUE at once and the exchange goes on reading. A device that stops taking reports
// costs each report its write limit; a stop is heard after the report in hand.
BOOL CDeviceIoView::UsbWriteReports()
{
    if (HidWriteHandle == InvalidHidHandle)
    {
        if (OpenUsbDevice())
            m_KTVCommand.RewindHead();
        else
            PostToView(WM_DEVICE_DISCONNECTED);
        return FALSE;
    }
    if (!UsbOpen)
        return FALSE;
    const std::shared_ptr<CSendData> head = m_KTVCommand.GetHead();
    if (!head)
    {
        QueueNextPending();
        return FALSE;
    }
    while (head->TakeNextChunk(HidOutReport))
    {
        UsbWriteReport(HidOutReport, m_ioLimits.m_nUsbWriteWaitMs);
        if (!UsbOpen || IsIoQuitting())
            return FALSE;
    }
    return TRUE;
}

// A read that fails outright ends the exchange; reading on would turn on the spot.
BOOL CDeviceIoView::UsbReadReports()
{
    for (;;)
    {
        switch (ReadReport())
        {
        case ReportRead::Abandoned:
            return FALSE;
        case ReportRead::Failed:
            PostToView(WM_DEVICE_DISCONNECTED);
            return FALSE;
        case ReportRead::TimedOut:
            PurgeUsbDevice();
            if (UsbOpen)
                PostToView(WM_DEVICE_DISCONNECTED);
            return TRUE;
        case ReportRead::Completed:
            if (m_KTVCommand.OnUsbReport(HidInReport, HidReportBytes))
                return TRUE;
            if (MsSinceExchangeStart() > m_ioLimits.m_nUsbReplyLimitMs)
            {
                IoPause(m_ioLimits.m_nUsbLostPauseMs);
                if (UsbOpen)
                    PostToView(WM_DEVICE_DISCONNECTED);
                return FALSE;
            }
            break;
        }
    }
}

// One report, waited for in slices so that a stop or a device given up ends the wait early.
CDeviceIoView::ReportRead CDeviceIoView::ReadReport()
{
    const Clock::time_point start = Clock::now();
    for (;;)
    {
        if (IsIoQuitting() || !UsbOpen)
            return ReportRead::Abandoned;
        const long long left = m_ioLimits.m_nUsbReadWaitMs - MsSince(start);
        const int slice = static_cast<int>(std::clamp<long long>(left, 0, IoWaitSliceMs));
        switch (UsbReadReport(HidInReport, slice))
        {
        case HidWait::Completed:
            return ReportRead::Completed;
        case HidWait::Failed:
            return ReportRead::Failed;
        case HidWait::TimedOut:
            if (left <= IoWaitSliceMs)
                return ReportRead::TimedOut;
            break;
        }
    }
}

BOOL CDeviceIoView::NetExchange()
{
    TakeExchangeStart();
    return NetWritePacket() ? NetReadReply() : FALSE;
}

BOOL CDeviceIoView::NetWritePacket()
{
    const std::shared_ptr<CSendData> head = m_KTVCommand.GetHead();
    if (!head)
    {
        QueueNextPending();
        return FALSE;
    }
    if (head->GetStepCode() != 0)
        return FALSE;
    const int tries = head->GetTries() + 1;
    head->SetTries(tries);
    if (tries > NetSendLimit)
    {
        if (tries == NetSendLimit + 1)
            LoseNetLink(0);
        return FALSE;
    }
    head->Rewind();
    if (!m_netSocket.NetSend(head->GetBuf(), head->GetLen()))
    {
        ReconnectNet();
        return FALSE;
    }
    return TRUE;
}

// Bytes that arrive without completing a reply keep the exchange going until its limit.
BOOL CDeviceIoView::NetReadReply()
{
    m_netSocket.SetRecvTimeout(IoWaitSliceMs);
    for (;;)
    {
        const int count = ReceiveNet();
        if (IsIoQuitting())
            return FALSE;
        if (count <= 0)
            return OnNetSilence();
        if (m_KTVCommand.OnNetData(NetRecvBuffer, count))
            return TRUE;
        if (MsSinceExchangeStart() >= m_ioLimits.m_nNetReplyLimitMs)
        {
            if (m_bConnected)
            {
                if (m_netSocket.IsDeviceOnLocalSubnet())
                    ReconnectNet();
                else
                    LoseNetLink(2);
            }
            return FALSE;
        }
    }
}

// One receive with the network time-out, waited for in slices so that a stop ends it early. The
// answer is the byte count, 0 when the device closed the link, -1 on a failure or time-out.
int CDeviceIoView::ReceiveNet()
{
    const Clock::time_point start = Clock::now();
    int count = 0;
    int result = 0;
    do
        result = m_netSocket.NetRecv(count);
    while (count < 0 && result == NET_ERR_TIMEDOUT && MsSince(start) < m_ioLimits.m_nNetRecvTimeoutMs &&
           !IsIoQuitting());
    m_nNetRxCount = count;
    return count;
}

// No reply: the time-out, and equally a link the device closed or a receive that failed, since
// receiving again on those would return at once and turn on the spot. While an adapter still
// covers the device the link is reopened and the packet goes out again with the next exchange;
// otherwise the link is lost.
BOOL CDeviceIoView::OnNetSilence()
{
    if (m_netSocket.IsDeviceOnLocalSubnet())
    {
        ReconnectNet();
        return FALSE;
    }
    LoseNetLink(0);
    return TRUE;
}

// The ping and the connect each ask whether the worker is told to quit, so a stop never waits
// for a reconnect to finish.
void CDeviceIoView::ReconnectNet()
{
    m_netSocket.NetClose();
    if (IoPause(m_ioLimits.m_nNetReconnectPauseMs))
        m_netSocket.NetConnect([this] { return IsIoQuitting() == TRUE; });
}

void CDeviceIoView::LoseNetLink(LPARAM lParam)
{
    LinkUp = 0;
    PostToView(WM_DEVICE_DISCONNECTED, 0, lParam);
}
