#include "app/ConnectionManager.h"

#include "app/ConnectionHost.h"
#include "app/FirmwareUpdater.h"
#include "app/StartupReport.h"
#include "app/TransferManager.h"
#include "link/DeviceLink.h"
#include "link/ProgramState.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/KTV_Data.h"
#include "model/PendingFlags.h"
#include "model/SourceMatrix.h"
#include "model/SpeakerRoles.h"
#include "platform/HidHandle.h"
#include "platform/LogHook.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/ui/Wnd.h"
#include "protocol/FirmwareFrames.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <QSocketNotifier>

#include <cstring>
#include <mutex>
#include <strings.h>
#include <utility>

namespace {

constexpr int InterfaceNone = 0;
constexpr int InterfaceUsb = 1;
constexpr int InterfaceNet = 2;

// Notices that close themselves: a prompt after 2000 ms, a warning after 2001 ms.
constexpr DWORD PromptMs = 2000;
constexpr DWORD WarningMs = 2001;

// The one device this program talks to; only the first characters of the tag are compared.
constexpr char ExpectedDeviceTag[] = "MPQX-HV1.00";
constexpr int ComparedTagBytes = 6;

// The connect menu pops up 2 pixels below the connect button.
constexpr int MenuGapPx = 2;

constexpr TextPair NothingToOpenText{"没有连接可以打开", "No connection can be opened"};
constexpr TextPair UpdateFailedText{"固件更新失败", "The firmware update failed"};
constexpr TextPair NeedsUpdateText{"设备异常 请更新固件!", "Please Update the Firmware!"};
// The link was lost and opened again, and the device is being read again.
constexpr TextPair ReadingAgainText{"连接中断 重新读取", "Link lost, reading"};
constexpr TextPair PermissionText{
    "设备已插入, 但当前用户无权打开它。\n请安装 udev 规则 70-vyj-w58t.rules (见 README), 然后重新插入设备。",
    "The device is plugged in, but this user may not open it.\nInstall the udev rule 70-vyj-w58t.rules "
    "(see README), then plug the device in again."};

// A notice as one line: its heading, then the lines under it, parted by semicolons.
std::string AsOneLine(std::string text)
{
    for (std::size_t at = text.find('\n'), lines = 0; at != std::string::npos; at = text.find('\n', at), ++lines)
        text.replace(at, 1, lines == 0 ? " " : "; ");
    return text;
}

} // namespace

CConnectionManager::CConnectionManager(CWnd& wnd, CDeviceLink& link, CTransferManager& transfers, CKTV_Data& data,
                                       CConnectionHost& host)
    : m_wnd(wnd), m_link(link), m_transfers(transfers), m_linkData(data), m_host(host)
{
    m_link.SetHoldAfterReopen(TRUE);
}

// The notifier reads the monitor, so it goes first.
CConnectionManager::~CConnectionManager()
{
    m_pDeviceNotifier.reset();
}

void CConnectionManager::ShowPrompt(const TextPair& text)
{
    MessageBoxTimeoutShim(nullptr, UiText(text), "", MB_OK, 0, PromptMs);
}

void CConnectionManager::ShowWarning(const TextPair& text)
{
    MessageBoxTimeoutShim(nullptr, UiText(text), "", MB_OK, 0, WarningMs);
}

// ---- Device-change notices ----

// The monitor's socket is watched on this thread: each readable turn takes one change and posts
// it to the view as WM_DEVICECHANGE, with the node waiting in the monitor.
BOOL CConnectionManager::WatchDeviceChanges()
{
    if (m_pDeviceNotifier)
        return TRUE;
    if (!m_link.DeviceMonitor().OpenPolled(&m_wnd))
        return FALSE;
    m_pDeviceNotifier = std::make_unique<QSocketNotifier>(m_link.DeviceMonitor().Fd(), QSocketNotifier::Read);
    QObject::connect(m_pDeviceNotifier.get(), &QSocketNotifier::activated,
                     [this] { m_link.DeviceMonitor().ReceiveOne(); });
    return TRUE;
}

// ---- Opening links ----

// Nothing shown when no device is there; a device the user may not open is named in a notice.
LRESULT CConnectionManager::OnAutoConnect(WPARAM, LPARAM)
{
    WatchDeviceChanges();
    if (m_link.ConnectUsb())
        StartUsbLink();
    else
        NoticeIfPermissionDenied();
    m_link.m_netSocket.StartWatchdog();
    return 0;
}

void CConnectionManager::StartUsbLink()
{
    m_linkData.ClearAllPending(FALSE);
    m_transfers.m_nPacketSeq = 0;
    m_link.m_bConnected = 1;
    // A worker left running by an earlier link starts exchanging once the interface is set; set
    // with the handshake queued, under the lock its idle poll is made under, no poll can get in
    // ahead of the handshake, whose gate would hold the poll's reply back until the link is lost.
    {
        std::lock_guard lock(DataLock);
        RequestDeviceInfo(FALSE);
        InterfaceType = InterfaceUsb;
    }
    std::memset(HidInReport, 0, sizeof HidInReport);
    ShowConnectionState(TRUE);
    m_link.StartTransfer(TRUE);
}

BOOL CConnectionManager::ConnectUsbPath(const std::string& path)
{
    if (!m_link.IsUsbPathFree(path))
        return FALSE;
    CurrentHidPath = path;
    if (!m_link.OpenUsbDevice())
        return FALSE;
    StartUsbLink();
    return TRUE;
}

BOOL CConnectionManager::ConnectNetwork()
{
    if (InterfaceType != InterfaceNone)
        return FALSE;
    InterfaceType = InterfaceNet;
    if (m_link.m_netSocket.IsDeviceOnLocalSubnet() && m_link.m_netSocket.NetConnect()) {
        m_link.m_KTVCommand.SetOwner(&m_wnd);
        m_linkData.ClearAllPending(FALSE);
        m_transfers.m_nPacketSeq = 0;
        m_link.m_bConnected = 1;
        {
            std::lock_guard lock(DataLock);
            LinkUp = 1;
            RequestDeviceInfo(FALSE);
        }
        m_link.StartTransfer(TRUE);
        ShowConnectionState(TRUE);
        return TRUE;
    }
    ShowPrompt(WifiConnectFailText);
    InterfaceType = InterfaceNone;
    return FALSE;
}

// ---- Reading the device again ----

// The worker holds: nothing queued or pending goes out to a device that may hold other values now.
// Edits made since are dropped with the pending flags, and the state field says the link was lost
// until the live read shows what the device holds. A transfer the queue held goes with it and the
// user is told which; what it left open is closed once the device is known to be ours.
void CConnectionManager::ReadDeviceAgain()
{
    OnlineFlag = 0;
    TransferActive = 0;
    m_bModeRequested = FALSE;
    TellLater(m_transfers.DropQueue());
    m_linkData.ClearAllPending(FALSE);
    m_transfers.m_nPacketSeq = 0;
    m_transfers.HideTransferProgress();
    ShowReadingAgain();
    {
        std::lock_guard lock(DataLock);
        RequestDeviceInfo(FALSE);
    }
    m_link.ReleaseHold();
    TellUnfinished();
}

BOOL CConnectionManager::IsUnfinishedToTell() const
{
    return !m_strUnfinished.empty();
}

void CConnectionManager::TellLater(const std::string& text)
{
    if (text.empty())
        return;
    if (!m_strUnfinished.empty())
        m_strUnfinished += "\n\n";
    m_strUnfinished += text;
}

LRESULT CConnectionManager::OnTellUser(WPARAM, LPARAM)
{
    TellUnfinished();
    return 0;
}

// Once the system has asked the program to end nobody may be there to answer a box: the text goes
// to standard error as one line instead, and after a box that request ended before it was answered.
void CConnectionManager::TellUnfinished()
{
    const std::string text = std::exchange(m_strUnfinished, std::string());
    if (text.empty())
        return;
    if (!m_host.IsEndRequested())
        AfxMessageBox(text, MB_OK, PromptSelector());
    if (m_host.IsEndRequested())
        LogLine(AsOneLine(text));
}

// Edits from now on are not sent: the device puts its own values in their place.
void CConnectionManager::ReadAgainAfterReset()
{
    if (!m_link.m_bConnected)
        return;
    OnlineFlag = 0;
    m_linkData.ClearAllPending(FALSE);
    ShowReadingAgain();
    m_link.HoldWhenDrained();
}

void CConnectionManager::ShowReadingAgain()
{
    m_bReadingAgainShown = TRUE;
    CStartupReport::ReportLinkState("reading-again", InterfaceType);
    m_host.ShowLinkState(UiText(LinkStateText()), TRUE);
}

// The worker is reopening the link: edits from now on are not sent, and the state field says why,
// until the read that follows the reopening is done (or the link is given up).
LRESULT CConnectionManager::OnLinkDropped(WPARAM, LPARAM)
{
    if (!m_link.m_bConnected)
        return 0;
    OnlineFlag = 0;
    ShowReadingAgain();
    return 0;
}

// A hold heard after the link was closed, or after a stop was begun, has nothing left to read.
LRESULT CConnectionManager::OnLinkHeld(WPARAM, LPARAM)
{
    if (m_link.m_bConnected && m_link.IsHeld())
        ReadDeviceAgain();
    return 0;
}

// ---- Closing links ----

// What both closings share after the transport itself is closed. The transfers the link drops are
// told of once the closing's own notice is shown.
void CConnectionManager::ResetLinkState()
{
    m_link.m_bConnected = 0;
    TransferActive = 0;
    OnlineFlag = 0;
    m_bModeRequested = FALSE;
    TellLater(m_transfers.DropQueue());
    m_host.ClearPresetDisplay();
    m_linkData.ClearAllPending(FALSE);
}

// A caller from outside (the firmware update) has no notice of its own to show first.
BOOL CConnectionManager::DisconnectUsb()
{
    CloseUsbLink();
    TellUnfinished();
    return TRUE;
}

BOOL CConnectionManager::DisconnectNetwork()
{
    CloseNetworkLink();
    TellUnfinished();
    return TRUE;
}

void CConnectionManager::CloseUsbLink()
{
    m_link.CloseUsbDevice();
    ResetLinkState();
    m_transfers.HideTransferProgress();
    ShowConnectionState(FALSE);
    m_link.ForgetUsbDevice();
    InterfaceType = InterfaceNone;
}

void CConnectionManager::CloseNetworkLink()
{
    m_link.m_netSocket.NetClose();
    ResetLinkState();
    ShowConnectionState(FALSE);
    m_transfers.HideTransferProgress();
    InterfaceType = InterfaceNone;
    LinkUp = 0;
}

void CConnectionManager::CloseLinkByType()
{
    if (InterfaceType == InterfaceUsb)
        CloseUsbLink();
    else if (InterfaceType == InterfaceNet)
        CloseNetworkLink();
}

// Closing as the connect button does, without its pause: for a device that is not ours.
void CConnectionManager::CloseLinkNow()
{
    HandshakePending = 0;
    if (!m_link.m_bConnected)
        return;
    m_link.StopIoThread(TRUE);
    CloseLinkByType();
    TellUnfinished();
}

BOOL CConnectionManager::DropLinkAfterRemoval()
{
    if (!m_link.m_bConnected)
        return TRUE;
    m_link.StopIoThread(TRUE);
    CloseLinkByType();
    if (UpdateInProgress)
        ReportUpdateFailed();
    return TRUE;
}

// The notice, and the same text in the firmware-update dialog while it is open.
void CConnectionManager::ReportUpdateFailed()
{
    ShowWarning(UpdateFailedText);
    std::lock_guard windows(DataLock);
    if (CStatusTextSink* tip = m_pCurHexUpTip.load())
        tip->SetText(UiText(UpdateFailedText));
}

// ---- The connect button ----

void CConnectionManager::ShowConnectionMenu()
{
    if (m_bLinkClosing)
        return;
    HandshakePending = 0;
    if (m_link.m_bConnected) {
        // The worker is told to stop and the link reads closed at once; the link is closed on the
        // timer once the pause is over and the worker has left its loop, so the window never
        // waits for the worker and keeps painting meanwhile.
        m_link.BeginIoStop();
        m_bLinkClosing = TRUE;
        m_wnd.SetTimer(CloseLinkTimerId, CloseLinkPauseMs);
        return;
    }
    UsbChoicePaths.clear();
    m_link.EnumHidDevices();
    for (const std::string& path : HidDevicePaths)
        if (m_link.IsUsbPathFree(path))
            UsbChoicePaths.push_back(path);
    const size_t n = UsbChoicePaths.size();
    const BOOL reachable = m_link.m_netSocket.m_bReachable;
    if (n == 1 && !reachable) {
        if (!ConnectUsbPath(UsbChoicePaths.front())) {
            ShowPrompt(UsbConnectFailText);
            NoticeIfPermissionDenied();
        }
        return;
    }
    if (n == 0) {
        if (reachable)
            ConnectNetwork();
        else
            ShowPrompt(NothingToOpenText);
        return;
    }
    QPoint at;
    if (CWnd* button = m_wnd.GetDlgItem(ConnectButtonId)) {
        const QRect rect = button->GetWindowRect();
        at = QPoint(rect.left(), rect.bottom() + 1 + MenuGapPx);
    }
    if (const UINT chosen = m_host.TrackConnectionMenu(at.x(), at.y()))
        OnLinkCommand(chosen);
}

void CConnectionManager::OnConnectUsbCommand()
{
    InterfaceType = InterfaceUsb;
    if (m_link.ConnectUsb()) {
        StartUsbLink();
        return;
    }
    ShowPrompt(UsbConnectFailText);
    NoticeIfPermissionDenied();
    InterfaceType = InterfaceNone;
}

void CConnectionManager::OnConnectNetworkCommand()
{
    ConnectNetwork();
}

// Only entries the last menu offered are opened.
void CConnectionManager::OnConnectUsbChoice(UINT id)
{
    if (id < UsbChoiceFirstId || id > UsbChoiceLastId)
        return;
    const size_t index = id - UsbChoiceFirstId;
    if (index >= UsbChoicePaths.size())
        return;
    if (!ConnectUsbPath(UsbChoicePaths[index])) {
        ShowPrompt(UsbConnectFailText);
        NoticeIfPermissionDenied();
    }
}

BOOL CConnectionManager::OnLinkCommand(UINT id)
{
    if (id == ConnectButtonId)
        ShowConnectionMenu();
    else if (id == ConnectUsbId)
        OnConnectUsbCommand();
    else if (id == ConnectNetworkId)
        OnConnectNetworkCommand();
    else if (id >= UsbChoiceFirstId && id <= UsbChoiceLastId)
        OnConnectUsbChoice(id);
    else
        return FALSE;
    return TRUE;
}

BOOL CConnectionManager::OnLinkTimer(UINT id)
{
    if (id != CloseLinkTimerId)
        return FALSE;
    // A worker still on its way out is waited for by the timer's next turn, not here.
    if (!m_link.IsIoStopped())
        return TRUE;
    m_wnd.KillTimer(CloseLinkTimerId);
    m_bLinkClosing = FALSE;
    m_link.StopIoThread(TRUE);
    CloseLinkByType();
    TellUnfinished();
    return TRUE;
}

void CConnectionManager::ShowConnectionState(BOOL connected)
{
    m_bConnectionShown = connected;
    m_bReadingAgainShown = FALSE;
    CStartupReport::ReportLinkState(connected ? "connected" : "disconnected", InterfaceType);
    m_host.ShowLinkState(UiText(LinkStateText()), connected ? FALSE : TRUE);
}

BOOL CConnectionManager::IsConnectionShown() const
{
    return m_bConnectionShown;
}

const TextPair& CConnectionManager::LinkStateText() const
{
    if (m_bReadingAgainShown)
        return ReadingAgainText;
    return m_bConnectionShown ? ConnectedText : NotConnectedText;
}

BOOL CConnectionManager::IsOnlineLookShown() const
{
    return m_bConnectionShown && !m_bReadingAgainShown;
}

// ---- Device identification ----

// Before the tag: the handshake and the tag, without progress numbers. After it: the six stored
// presets' names, the system items and the mode, each numbered.
void CConnectionManager::RequestDeviceInfo(BOOL afterTag)
{
    if (!afterTag) {
        HandshakePending = 1;
        m_transfers.Queue(MakeSystemReadRequest(SYS_HANDSHAKE, 0));
        m_transfers.Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
        return;
    }
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
        m_transfers.QueueProgress(MakeSystemReadRequest(SYS_NAME, n));
    for (int i = 0; i < SYSTEM_READ_COUNT - 1; ++i)
        m_transfers.QueueProgress(MakeSystemReadRequest(SystemReadList[i], 0));
    m_transfers.QueueProgress(MakeSystemReadRequest(SYS_MODE, 0));
    m_bModeRequested = TRUE;
}

// The program goes online when the live read is done (OnReadLiveDone), not here: nothing is
// written to the device until then.
LRESULT CConnectionManager::CheckDeviceTag(WPARAM, LPARAM)
{
    if (!m_link.m_bConnected)
        return 0;
    if (std::memcmp(DeviceTagBytes, ExpectedDeviceTag, ComparedTagBytes) != 0) {
        CloseLinkNow();
        std::memset(DeviceTagBytes, ' ', DEVICE_TAG_LEN);
        return 0;
    }
    std::lock_guard lock(DataLock);
    RequestDeviceInfo(TRUE);
    m_transfers.ReadPresetFromDevice(0);
    return 0;
}

// ---- Message handlers ----

// A node that arrives is opened only when it is the device; the node of the open device leaving
// closes the link, any other leaving refreshes the list.
LRESULT CConnectionManager::OnDeviceChange(WPARAM, LPARAM)
{
    DeviceChange change;
    if (!m_link.TakeDeviceChange(change))
        return TRUE;
    if (change.m_nEvent == DBT_DEVICEARRIVAL) {
        if (InterfaceType == InterfaceNone && !m_link.m_bConnected && !UpdatePollActive &&
            m_link.IsDeviceInterface(change.m_strPath) &&
            !ConnectUsbPath(change.m_strPath))
            NoticeIfPermissionDenied();
        return TRUE;
    }
    if (change.m_nEvent != DBT_DEVICEREMOVECOMPLETE)
        return TRUE;
    if (strcasecmp(change.m_strPath.c_str(), CurrentHidPath.c_str()) == 0 && InterfaceType == InterfaceUsb) {
        if (UsbOpen && m_link.m_bConnected) {
            // A device restarting into its loader after HEXApply, or into the new firmware after
            // HEXEnd, is reopened by the update, which may not have read the step's answer yet;
            // one leaving during the preamble is left to it as well.
            if (UpdateInProgress && (LastUpdateStep == STEP_HEX_APPLY || LastUpdateStep == STEP_HEX_END)) {
                UsbOpen = 0;
                return TRUE;
            }
            if (UpdateInProgress && LastUpdateStep == UPDATE_PREAMBLE)
                return TRUE;
            UsbOpen = 0;
            DropLinkAfterRemoval();
            if (!UpdateInProgress)
                ShowPrompt(UsbConnectFailText);
            m_link.ForgetUsbDevice();
            m_link.EnumHidDevices();
            UpdateInProgress = 0;
            CurrentHidPath.clear();
            TellUnfinished();
        }
        return TRUE;
    }
    m_link.EnumHidDevices();
    return TRUE;
}

void CConnectionManager::NoticeIfPermissionDenied()
{
    if (m_link.LastUsbError().IsPermissionDenied())
        ShowWarning(PermissionText);
}

// Posted by the worker, possibly after the link was closed already.
LRESULT CConnectionManager::OnDeviceDisconnected(WPARAM, LPARAM)
{
    if (!m_link.m_bConnected)
        return 0;
    m_link.StopIoThread(TRUE);
    // The form shows the link lost before any notice waits for the user: nothing edited from now
    // on may look as if it reached the device.
    const int lostType = InterfaceType;
    CloseLinkByType();
    TellLater(m_transfers.DropQueue());
    if (UpdateInProgress)
        ReportUpdateFailed();
    UpdateInProgress = 0;
    m_transfers.ShowConnectFailed(lostType);
    TellUnfinished();
    return 0;
}

LRESULT CConnectionManager::OnNetReachable(WPARAM, LPARAM)
{
    if (ConnectNetwork())
        m_wnd.PostMessage(WM_STOP_LINK_WATCH, 0, 0);
    return 0;
}

LRESULT CConnectionManager::OnStopLinkWatch(WPARAM, LPARAM)
{
    m_link.m_netSocket.StopWatchdog(TRUE);
    return 0;
}

LRESULT CConnectionManager::OnDeviceNeedsUpdate(WPARAM, LPARAM)
{
    if (m_link.m_bConnected) {
        m_link.StopIoThread(TRUE);
        CloseLinkByType();
    }
    ShowWarning(NeedsUpdateText);
    TellUnfinished();
    return 0;
}

LRESULT CConnectionManager::OnTransferEnd(WPARAM, LPARAM)
{
    TransferActive = 0;
    return 0;
}

LRESULT CConnectionManager::OnTransferDone(WPARAM wParam, LPARAM)
{
    m_transfers.OnTransferDone(static_cast<int>(wParam));
    return 0;
}

// Only a read that ended on a link still open counts: a done message left over from a link
// that was closed meanwhile loads nothing.
LRESULT CConnectionManager::OnReadLiveDone(WPARAM wParam, LPARAM)
{
    if (!m_link.m_bConnected)
        return 0;
    LastReadPresetNo = static_cast<int>(wParam);
    m_host.CheckLockState();
    {
        std::lock_guard lock(DataLock);
        EnforceTweeterHpf();
        m_linkData.LoadFromImage(ParamImage, static_cast<int>(wParam));
        // The mode item is read after the role items, whose handler took the source choice from
        // the mode byte as it stood before; the live read queued behind the mode item has it as
        // the device sent it.
        if (m_bModeRequested)
            SourceMatrix.TakeDeviceChoice(ModeBytes[CSourceMatrix::ModeByte]);
    }
    // The connection's read knows the unit by what it holds: what a transfer cut short left open on
    // it is undone now, the first thing written to it, and the form shows it undone.
    if (m_bModeRequested)
        m_transfers.CloseLeftOpen();
    m_host.WriteAfterRead();
    m_bModeRequested = FALSE;
    OnlineFlag = 1;
    if (m_bReadingAgainShown)
        ShowConnectionState(TRUE);
    CStartupReport::ReportLinkState("online", InterfaceType);
    m_host.RefreshAfterLiveRead();
    return 0;
}
