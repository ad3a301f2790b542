#include "link/DeviceLink.h"

#include "link/FirmwareHost.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "platform/HidHandle.h"
#include "platform/Messages.h"
#include "platform/MsgTarget.h"
#include "platform/SettingsStore.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

std::atomic<std::int64_t> ExchangeStartCount{0};
std::atomic<int> UpdateInProgress{0};
std::atomic<int> UsbOpen{0};
BYTE HidInReport[HidReportBytes];
BYTE HidOutReport[HidReportBytes];

namespace {

using Clock = std::chrono::steady_clock;

constexpr int InterfaceUsb = 1;
constexpr int InterfaceNet = 2;

// The data of a path's value in the "USB" key.
constexpr char TakenMark[] = "0";

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

int DeviceIoThreadProc(CDeviceLink* link)
{
    link->m_bIoRunning = 1;
    link->m_bIoAwake = 1;
    for (;;)
    {
        switch (link->m_ioThread.WaitAny(link->m_ioLimits.m_nIdleWaitMs))
        {
        case IO_EVENT_QUIT:
            link->m_bIoRunning = 0;
            return IoThreadExitCode;
        case IO_EVENT_SUSPEND:
            link->SuspendPass();
            break;
        case IO_EVENT_FIRMWARE:
            link->FirmwarePass();
            break;
        case IO_EVENT_DATA:
            link->DataPass();
            break;
        default:
            break;
        }
    }
}

CDeviceLink::CDeviceLink(CHidBackend& hid, CSettingsStore& settings) : m_hid(hid), m_settings(settings)
{
}

CDeviceLink::~CDeviceLink()
{
    StopIoThread(FALSE);
}

void CDeviceLink::CreateUsbRegistryKey()
{
    if (!m_settings.OpenKey(RegKeyUsb))
        m_settings.CreateKey(RegKeyUsb);
}

void CDeviceLink::ResetUsbRegistryKey()
{
    m_settings.DeleteKey(RegKeyUsb);
    m_settings.CreateKey(RegKeyUsb);
}

// A store that cannot be read makes every path free.
BOOL CDeviceLink::IsUsbPathFree(const std::string& path)
{
    if (!m_settings.OpenKey(RegKeyUsb))
    {
        m_settings.CreateKey(RegKeyUsb);
        return TRUE;
    }
    std::string value;
    return !m_settings.ReadValue(RegKeyUsb, path, value);
}

BOOL CDeviceLink::RememberUsbDevice()
{
    std::lock_guard lock(m_usbMutex);
    if (m_settings.OpenKey(RegKeyUsb))
        m_settings.WriteValue(RegKeyUsb, CurrentHidPath, TakenMark);
    return TRUE;
}

BOOL CDeviceLink::ForgetUsbDevice()
{
    std::lock_guard lock(m_usbMutex);
    if (m_settings.OpenKey(RegKeyUsb))
        m_settings.DeleteValue(RegKeyUsb, CurrentHidPath);
    return TRUE;
}

bool CDeviceLink::IsMatchingDevice(const HidDeviceInfo& info)
{
    return info.m_wVendorId == UsbVendorId && info.m_wProductId == UsbProductId &&
           info.m_wVersion == UsbVersionNumber;
}

// The open device keeps its handle: the listing only refreshes the paths. When no matching
// device is present at all, the paths left in the "USB" key by copies that ended without
// releasing their device are dropped.
BOOL CDeviceLink::EnumHidDevices()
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

BOOL CDeviceLink::SelectUsbDevicePath()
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
BOOL CDeviceLink::OpenUsbDevice()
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
BOOL CDeviceLink::ConnectUsb()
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

BOOL CDeviceLink::IsDeviceInterface(const std::string& path)
{
    for (const HidDeviceInfo& info : m_hid.Enumerate())
        if (info.m_strPath == path)
            return IsMatchingDevice(info);
    return FALSE;
}

BOOL CDeviceLink::OpenIfFree(const std::string& path)
{
    if (!IsUsbPathFree(path))
        return FALSE;
    CurrentHidPath = path;
    return OpenUsbDevice();
}

// CurrentHidPath stays, so the next connect prefers the same device.
BOOL CDeviceLink::ReopenUsbDevice()
{
    std::lock_guard lock(m_usbMutex);
    CloseUsbDevice();
    return ConnectUsb();
}

void CDeviceLink::CloseUsbDevice()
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

HidWait CDeviceLink::UsbWriteReport(const BYTE* report, int waitMs)
{
    return m_hid.Write(HidWriteHandle, report, waitMs);
}

HidWait CDeviceLink::UsbReadReport(BYTE* report, int waitMs)
{
    return m_hid.Read(HidReadHandle, report, waitMs);
}

void CDeviceLink::PurgeUsbDevice()
{
    m_hid.Purge(HidReadHandle);
}

CPlatformError CDeviceLink::LastUsbError() const
{
    return m_hid.LastError();
}

BOOL CDeviceLink::RegisterHidNotification(CMsgTarget* view)
{
    return m_udev.Start(view);
}

BOOL CDeviceLink::TakeDeviceChange(DeviceChange& change)
{
    return m_udev.TakeChange(change);
}

CUdevMonitor& CDeviceLink::DeviceMonitor()
{
    return m_udev;
}

void CDeviceLink::SetIoModel(CKTV_Data* data)
{
    m_pIoData = data;
}

void CDeviceLink::SetFirmwareHost(CFirmwareHost* host)
{
    m_pFirmwareHost = host;
}

void CDeviceLink::SetIoLimits(const DeviceIoLimits& limits)
{
    m_ioLimits = limits;
    m_reopenBudget = CReopenBudget(limits.m_nNetReopenWindow);
}

const DeviceIoLimits& CDeviceLink::IoLimits() const
{
    return m_ioLimits;
}

BOOL CDeviceLink::CreateIoThread()
{
    m_ioThread.Create([this] { DeviceIoThreadProc(this); });
    m_bIoRunning = 1;
    m_bIoAwake = 0;
    return TRUE;
}

// The awake flag alone would lose a resume that comes after the worker was told to suspend but
// before it went to sleep; the thread object knows both and ignores a resume of a busy worker.
void CDeviceLink::ResumeIoThread()
{
    m_ioThread.Resume();
}

// Whoever opens a link queues its opening read first, so a worker still held from the link before
// goes on with it.
BOOL CDeviceLink::StartTransfer(BOOL)
{
    DeviceNeedsUpdate = 0;
    m_bHeld = 0;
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
    if (m_workerObserver)
        m_workerObserver(TRUE);
    return TRUE;
}

// The worker sees quit within one slice of whatever wait it is in and then leaves its loop.
void CDeviceLink::BeginIoStop()
{
    {
        std::lock_guard control(m_ioControl);
        if (m_ioThread.Exists())
            m_ioThread.Signal(IO_EVENT_QUIT);
    }
    UsbOpen = 0;
    m_bConnected = 0;
}

BOOL CDeviceLink::IsIoStopped() const
{
    return !m_ioThread.Exists() || !m_bIoRunning;
}

void CDeviceLink::SetWorkerObserver(WorkerObserver observer)
{
    m_workerObserver = std::move(observer);
}

// The worker sees quit within one slice of whatever wait it is in, and a suspended worker wakes
// to it, so this blocks only briefly and never spins.
BOOL CDeviceLink::StopIoThread(BOOL full)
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
        m_bHoldWhenDrained = 0;
        m_bHeld = 0;
        ForgetReopens();
    }
    UsbOpen = 0;
    m_bConnected = 0;
    m_netSocket.StartWatchdog();
    if (m_workerObserver)
        m_workerObserver(FALSE);
    return TRUE;
}

void CDeviceLink::SetHoldAfterReopen(BOOL hold)
{
    m_bHoldAfterReopen = hold;
}

void CDeviceLink::HoldWhenDrained()
{
    m_bHoldWhenDrained = 1;
}

// A drain asked for and not yet reached is taken back too: whoever releases has queued what is
// to go out next.
void CDeviceLink::ReleaseHold()
{
    m_bHoldWhenDrained = 0;
    m_bHeld = 0;
}

BOOL CDeviceLink::IsHeld() const
{
    return m_bHeld;
}

int CDeviceLink::HeldPasses() const
{
    return m_nHeldPasses;
}

int CDeviceLink::Reopens() const
{
    return m_nReopens;
}

BOOL CDeviceLink::HasIoThread() const
{
    return m_ioThread.Exists();
}

BOOL CDeviceLink::IsIoEventSet(int event) const
{
    return m_ioThread.IsSignalled(event);
}

void CDeviceLink::SignalIoSuspend()
{
    m_ioThread.Signal(IO_EVENT_SUSPEND);
}

BOOL CDeviceLink::IoPause(int ms)
{
    return m_ioThread.Pause(ms);
}

BOOL CDeviceLink::IsIoQuitting() const
{
    return m_ioThread.IsQuitting();
}

void CDeviceLink::TakeExchangeStart()
{
    ExchangeStartCount = QueryPerfCounter();
}

std::int64_t CDeviceLink::MsSinceExchangeStart() const
{
    return (QueryPerfCounter() - ExchangeStartCount) * 1000 / PerfCounterFrequency;
}

void CDeviceLink::PostToView(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> windows(DataLock);
    if (CMsgTarget* view = TransportViewPtr)
        view->PostMessage(msg, wParam, lParam);
}

void CDeviceLink::SuspendPass()
{
    m_bIoAwake = 0;
    m_ioThread.SuspendSelf();
    m_bIoAwake = 1;
}

// A link type without its link up, or none at all, or no firmware host, pauses instead of
// exchanging, so the worker never turns on the spot.
void CDeviceLink::FirmwarePass()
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

void CDeviceLink::DataPass()
{
    if (UpdateAborting || DeviceNeedsUpdate)
    {
        m_ioThread.Reset(IO_EVENT_DATA);
        return;
    }
    if (m_bHeld)
    {
        ++m_nHeldPasses;
        IoPause(m_ioLimits.m_nLinkDownPauseMs);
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

// The pending packet goes out with the next exchange. A drain asked for is reached only with the
// queue still empty once the request is seen: a packet queued before the request goes out first.
void CDeviceLink::QueueNextPending()
{
    if (m_bHoldWhenDrained)
    {
        if (m_KTVCommand.GetCount() == 0 && m_bHoldWhenDrained.exchange(0))
            Hold(HoldDrained);
        return;
    }
    if (CKTV_Data* data = m_pIoData)
        m_KTVCommand.AddPacket(data->NextPendingPacket());
}

// Held before the post, so that the owner, whatever it queues or clears on hearing of it, finds
// the worker sending nothing.
void CDeviceLink::Hold(WPARAM reason)
{
    m_bHeld = 1;
    PostToView(WM_LINK_HELD, reason);
}

void CDeviceLink::OnLinkReopened(BOOL readAfresh)
{
    if (readAfresh)
    {
        m_bReadUnfinished = TRUE;
        Hold(HoldReopened);
    }
    ++m_nReopens;
}

BOOL CDeviceLink::UsbExchange()
{
    TakeExchangeStart();
    return UsbWriteReports() ? UsbReadReports() : FALSE;
}

// A packet that must not reach the device before its unit's record says what it may leave open
// there waits, the exchange passing as with nothing queued; the view is asked once.
BOOL CDeviceLink::AwaitsClearance(CSendData& head)
{
    if (!head.IsHeldForClearance())
        return FALSE;
    if (head.TakeClearanceAsk())
        PostToView(WM_PACKET_CLEARANCE);
    return TRUE;
}

// A head packet whose bytes have all gone out is not written again unless it was rewound: the
// step answers TRUE at once and the exchange goes on reading. A device that stops taking reports
// costs each report its write limit; a stop is heard after the report in hand.
BOOL CDeviceLink::UsbWriteReports()
{
    if (HidWriteHandle == InvalidHidHandle)
    {
        if (OpenUsbDevice())
        {
            m_KTVCommand.RewindHead();
            OnLinkReopened(m_bHoldAfterReopen);
        }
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
    if (AwaitsClearance(*head))
        return FALSE;
    while (head->TakeNextChunk(HidOutReport))
    {
        UsbWriteReport(HidOutReport, m_ioLimits.m_nUsbWriteWaitMs);
        if (!UsbOpen || IsIoQuitting())
            return FALSE;
    }
    return TRUE;
}

// A read that fails outright ends the exchange; reading on would turn on the spot.
BOOL CDeviceLink::UsbReadReports()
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
CDeviceLink::ReportRead CDeviceLink::ReadReport()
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

BOOL CDeviceLink::NetExchange()
{
    TakeExchangeStart();
    return NetWritePacket() ? NetReadReply() : FALSE;
}

BOOL CDeviceLink::NetWritePacket()
{
    const std::shared_ptr<CSendData> head = m_KTVCommand.GetHead();
    if (!head)
    {
        QueueNextPending();
        return FALSE;
    }
    if (head->GetStepCode() != 0 || AwaitsClearance(*head))
        return FALSE;
    const int tries = SendsBefore(*head) + 1;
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
        ReconnectNet(NetFailure::Broken);
        return FALSE;
    }
    return TRUE;
}

// Bytes that arrive without completing a reply keep the exchange going until its limit, and so
// does a reply spoilt on the way: the device kept the link.
BOOL CDeviceLink::NetReadReply()
{
    m_netSocket.SetRecvTimeout(IoWaitSliceMs);
    const std::shared_ptr<CSendData> head = m_KTVCommand.GetHead();
    for (;;)
    {
        int error = 0;
        const int count = ReceiveNet(error);
        if (IsIoQuitting())
            return FALSE;
        if (count <= 0)
            return OnNetSilence(count < 0 && error == NET_ERR_TIMEDOUT ? NetFailure::Silent : NetFailure::Broken);
        if (m_KTVCommand.OnNetData(NetRecvBuffer, count))
        {
            OnNetAnswered(head);
            return TRUE;
        }
        if (MsSinceExchangeStart() >= m_ioLimits.m_nNetReplyLimitMs)
        {
            if (m_bConnected)
            {
                if (m_netSocket.IsDeviceOnLocalSubnet())
                    ReconnectNet(NetFailure::Silent);
                else
                    LoseNetLink(2);
            }
            return FALSE;
        }
    }
}

// One receive with the network time-out, waited for in slices so that a stop ends it early. The
// answer is the byte count, 0 when the device closed the link, -1 on a failure or time-out, with
// the failure's NET_ERR_ code (0 for others) in error.
int CDeviceLink::ReceiveNet(int& error)
{
    const Clock::time_point start = Clock::now();
    int count = 0;
    do
        error = m_netSocket.NetRecv(count);
    while (count < 0 && error == NET_ERR_TIMEDOUT && MsSince(start) < m_ioLimits.m_nNetRecvTimeoutMs &&
           !IsIoQuitting());
    m_nNetRxCount = count;
    return count;
}

// No reply: the time-out, and equally a link the device closed or a receive that failed, since
// receiving again on those would return at once and turn on the spot. While an adapter still
// covers the device the link is reopened and the packet goes out again with the next exchange;
// otherwise the link is lost.
BOOL CDeviceLink::OnNetSilence(NetFailure failure)
{
    if (m_netSocket.IsDeviceOnLocalSubnet())
    {
        ReconnectNet(failure);
        return FALSE;
    }
    LoseNetLink(0);
    return TRUE;
}

// Each answer moves the reopens before it further back. The answer to the last request of a read
// ends the read a reopen asked for, and with it what was kept of the packet that failed before it.
void CDeviceLink::OnNetAnswered(const std::shared_ptr<CSendData>& answered)
{
    m_reopenBudget.OnAnswered();
    if (answered && answered->GetLastOfRead())
    {
        m_bReadUnfinished = FALSE;
        ForgetFailedSends();
    }
}

// The ping and the connect each ask whether the worker is told to quit, so a stop never waits for a
// reconnect to finish. The receiver starts over, so that the reply to the next request is never
// joined to what came of one the device fell silent in. A device that only left a request
// unanswered, answered it spoilt or refused it kept the link and holds what it held: the link is
// reopened under the same queue, and the head packet goes out again under its own count of sends.
// One that broke the link may have restarted in between: with the hold after a reopen on, its owner
// reads it afresh and queues the packets anew, the failed packet's sends kept for the same packet in
// that read. A link is given up rather than reopened when the reopen could not help
// (IsTooPoorToReopen), and when the reopen finds no device: one that is not back after the pause
// and the connect's own wait is not there for the user either.
void CDeviceLink::ReconnectNet(NetFailure failure)
{
    m_netSocket.NetClose();
    m_KTVCommand.ResetReceiver();
    const std::shared_ptr<CSendData> head = DropSpentPoll(m_KTVCommand.GetHead());
    const BOOL readAfresh = m_bHoldAfterReopen && failure == NetFailure::Broken;
    if (IsTooPoorToReopen(head, readAfresh))
    {
        LoseNetLink(0);
        return;
    }
    if (readAfresh)
    {
        KeepFailedSends(head);
        PostToView(WM_LINK_DROPPED);
    }
    if (!IoPause(m_ioLimits.m_nNetReconnectPauseMs))
        return;
    if (m_netSocket.NetConnect([this] { return IsIoQuitting() == TRUE; }))
        OnLinkReopened(readAfresh);
    else if (!IsIoQuitting())
        LoseNetLink(0);
}

// The idle poll asks the device nothing anyone waits on: one that went out as often as it may is
// left out, and the link goes on with the next one.
std::shared_ptr<CSendData> CDeviceLink::DropSpentPoll(std::shared_ptr<CSendData> head)
{
    if (!IsSpent(head) || !IsPoll(*head))
        return head;
    if (m_KTVCommand.GetHead() == head)
        m_KTVCommand.RemoveHead();
    return m_KTVCommand.GetHead();
}

// A head packet that went out as often as it may would not be sent again; a device that broke the
// link again before the read its last break asked for came to its end would be read afresh without
// end; and a link that failed too often for the requests it answered is too poor to work. Only a
// reopen that none of the others stops is counted.
BOOL CDeviceLink::IsTooPoorToReopen(const std::shared_ptr<CSendData>& head, BOOL readAfresh)
{
    return IsSpent(head) || (readAfresh && m_bReadUnfinished) || !m_reopenBudget.TakeFailure();
}

BOOL CDeviceLink::IsSpent(const std::shared_ptr<CSendData>& head)
{
    return head && head->GetStepCode() == 0 && head->GetTries() >= NetSendLimit;
}

BOOL CDeviceLink::IsPoll(const CSendData& packet)
{
    static const std::unique_ptr<CSendData> poll = MakeSystemReadRequest(SYS_ITEM_LIST, 0);
    return std::equal(packet.GetBuf(), packet.GetBuf() + packet.GetLen(), poll->GetBuf(), poll->GetBuf() + poll->GetLen());
}

void CDeviceLink::KeepFailedSends(const std::shared_ptr<CSendData>& head)
{
    ForgetFailedSends();
    if (!head || head->GetTries() == 0)
        return;
    m_failedFrame.assign(head->GetBuf(), head->GetBuf() + head->GetLen());
    m_nFailedSends = head->GetTries();
}

void CDeviceLink::ForgetFailedSends()
{
    m_failedFrame.clear();
    m_nFailedSends = 0;
}

void CDeviceLink::ForgetReopens()
{
    m_bReadUnfinished = FALSE;
    m_reopenBudget.Forget();
    ForgetFailedSends();
}

// The packet kept at a reopen is matched once, by its bytes, the first time one like it goes out in
// the read that follows; the read's end forgets it.
int CDeviceLink::SendsBefore(const CSendData& head)
{
    const int tries = head.GetTries();
    if (tries != 0 || m_failedFrame.empty())
        return tries;
    if (!std::equal(m_failedFrame.begin(), m_failedFrame.end(), head.GetBuf(), head.GetBuf() + head.GetLen()))
        return tries;
    m_failedFrame.clear();
    return std::exchange(m_nFailedSends, 0);
}

void CDeviceLink::LoseNetLink(LPARAM lParam)
{
    LinkUp = 0;
    PostToView(WM_DEVICE_DISCONNECTED, 0, lParam);
}
