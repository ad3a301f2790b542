#pragma once
// The device link, free of any window; the main view owns one. It holds the USB HID transport
// (finding matching devices, choosing a free one, opening it once for reading and writing, closing
// and reopening it, and the "USB" settings key in which every running copy of the program records
// the device path it holds, so that a second copy takes another device), the device-change
// notices, the TCP link with its watchdog, the command engine with the send queue, and the I/O
// worker with its two data exchanges.
//
// The user-interface thread never writes to the link: it queues packets in the command engine and
// starts the worker, which repeats one exchange after the other over USB HID reports or the TCP
// link, as InterfaceType says: send the head packet of the queue, then read until the engine has
// accepted the device's reply or a time limit runs out. With an empty queue the worker asks the
// model for its next pending change, which is the status poll when nothing is pending, so a
// connected device is polled without pause. Every loss of the link is posted to the window
// TransportViewPtr names (WM_DEVICE_DISCONNECTED), which closes it.
//
// What the link asks of the program goes through interfaces it declares: the firmware exchanges
// through CFirmwareHost, the bars and the status line through CProgressSink and CStatusTextSink,
// and every notice is a message posted to a CMsgTarget. Nothing of the program derives from it.
//
// Threads: StartTransfer runs on the user-interface thread or the firmware reconnect poller's,
// StopIoThread on the user-interface thread; the worker runs the exchanges and posts, never
// sends, to the view. Every wait of the worker is cut into short slices and ends once quit is
// signalled, so StopIoThread returns promptly whatever the worker is doing, a reconnect's ping
// and connect included. The worker takes DataLock to store replies and build packets: never call
// StopIoThread while holding it. The worker calls the firmware host: its owner stops the worker
// before the host goes; the link's own destructor stops it too. BeginIoStop only tells the worker
// to end, so a window thread that must not wait finishes the stop later, once IsIoStopped.
//
// A request the device leaves unanswered, or answers spoilt, on a network link it kept open is sent
// again on a reopened link, the queue as it was: whatever was going out goes on to its end. A device
// that broke the link itself (closed or reset it) may have restarted and hold other values than
// before it went (a factory reset, another set). With the hold after a reopen on, the worker sends
// nothing more once it has reopened such a link, or the USB device: it posts WM_LINK_HELD, and its
// owner reads the device again from the handshake on before it lets the worker go on (ReleaseHold).
// A network link it drops for that is told of at once (WM_LINK_DROPPED), before the pause that
// precedes the reopening. A reopen that finds no device gives the link up.

#include "link/DeviceIoThread.h"
#include "link/KTVCommand.h"
#include "link/Net_Socket.h"
#include "link/ReopenBudget.h"
#include "platform/HidBackend.h"
#include "platform/UdevMonitor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFirmwareHost;
class CKTV_Data;
class CMsgTarget;
class CSendData;
class CSettingsStore;

// 1 while the HID device is open and the I/O worker may use it; the report loops end when it
// reads 0.
extern std::atomic<int> UsbOpen;
// The report being read and the report being written (byte 0 the report number, 0).
extern BYTE HidInReport[HidReportBytes];
extern BYTE HidOutReport[HidReportBytes];

// How long one report write and one report read may take.
constexpr int UsbWriteWaitMs = 20;
constexpr int UsbReadWaitMs = 5000;

// The time limits of the worker and its data exchanges. The defaults are the device's; tests may
// shorten them.
struct DeviceIoLimits
{
    int m_nIdleWaitMs = 5000;          // the worker's wait on its events
    int m_nExchangePauseMs = 5;        // after each data exchange
    int m_nLinkDownPauseMs = 50;       // instead of an exchange while no link is up
    int m_nUsbWriteWaitMs = UsbWriteWaitMs; // one report write
    int m_nUsbReadWaitMs = UsbReadWaitMs;   // one report read: a silent device is lost after it
    int m_nUsbReplyLimitMs = 3000;     // reports arrive but no reply is accepted: lost after it
    int m_nUsbLostPauseMs = 10;        // before that loss is reported
    int m_nNetRecvTimeoutMs = 1000;    // no bytes from the network for this long: reconnect
    int m_nNetReplyLimitMs = 4000;     // bytes arrive but no reply is accepted: reconnect
    int m_nNetReconnectPauseMs = 2000; // between dropping and reopening the network link
    int m_nNetReopenWindow = NetReopenWindow; // answered requests in which the reopens are counted
};

// Sends over the network per packet, counted across a reopen that reads the device afresh: a packet
// that failed as often is not sent again and the link is lost, unless it is the idle poll, which
// nothing waits on: that one is dropped, and the next poll is a request of its own.
constexpr int NetSendLimit = 2;
// Why the worker holds, as WM_LINK_HELD's wParam: it reopened the link, or its queue ran dry after
// HoldWhenDrained.
constexpr WPARAM HoldReopened = 1;
constexpr WPARAM HoldDrained = 2;
// The longest single wait of the worker, and so how long a stop may take to be seen.
constexpr int IoWaitSliceMs = 50;
// The worker's exit code once it saw quit.
constexpr int IoThreadExitCode = 100;

// Taken at the start of each exchange; every time limit of an exchange is measured from it.
extern std::atomic<std::int64_t> ExchangeStartCount;
// 1 while a firmware update transfer runs: a worker started then runs the firmware exchange.
extern std::atomic<int> UpdateInProgress;

class CDeviceLink;

// The worker's loop, run on its own thread with the link as its parameter.
int DeviceIoThreadProc(CDeviceLink* link);

class CDeviceLink
{
public:
    CDeviceLink(CHidBackend& hid, CSettingsStore& settings);
    virtual ~CDeviceLink();
    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;

    // The "USB" settings key: a value named by each device path a running copy holds open.
    void CreateUsbRegistryKey();
    void ResetUsbRegistryKey();
    BOOL IsUsbPathFree(const std::string& path);
    BOOL RememberUsbDevice();
    BOOL ForgetUsbDevice();

    // Finding, choosing, opening and closing the device (CurrentHidPath, HidDevicePaths and the
    // two handles of the shared globals), and whether a listed node is the device.
    BOOL EnumHidDevices();
    BOOL SelectUsbDevicePath();
    BOOL OpenUsbDevice();
    BOOL ConnectUsb();
    BOOL ReopenUsbDevice();
    void CloseUsbDevice();
    BOOL IsDeviceInterface(const std::string& path);

    // Report transfers of the I/O worker on the open device.
    HidWait UsbWriteReport(const BYTE* report, int waitMs = UsbWriteWaitMs);
    HidWait UsbReadReport(BYTE* report, int waitMs = UsbReadWaitMs);
    void PurgeUsbDevice();
    // Why the last USB call that failed failed; a notice names a device the user may not open.
    CPlatformError LastUsbError() const;

    // Device-change notices: WM_DEVICECHANGE posted to a target, the path taken here. The monitor
    // watches on a thread of its own (RegisterHidNotification), or the owner's event loop reads
    // it (the monitor's OpenPolled, Fd and ReceiveOne).
    BOOL RegisterHidNotification(CMsgTarget* view);
    BOOL TakeDeviceChange(DeviceChange& change);
    CUdevMonitor& DeviceMonitor();

    // The TCP link and the network watchdog.
    CNet_Socket m_netSocket;

    // Where pending changes come from (the document's model), who runs the firmware exchanges, and
    // the time limits. All are set while no worker runs; with no firmware host the worker idles
    // through an update's passes.
    void SetIoModel(CKTV_Data* data);
    void SetFirmwareHost(CFirmwareHost* host);
    void SetIoLimits(const DeviceIoLimits& limits);
    const DeviceIoLimits& IoLimits() const;

    // Starting and stopping the worker. StartTransfer creates and starts it in firmware mode
    // while UpdateInProgress is set, else in data mode; with a worker already there it signals
    // nothing. StopIoThread(TRUE) closes the worker's side of the link and forgets the worker;
    // StopIoThread(FALSE), at exit, only ends it.
    BOOL CreateIoThread();
    void ResumeIoThread();
    BOOL StartTransfer(BOOL unused);
    BOOL StopIoThread(BOOL full);
    // Telling the worker to end without waiting for it: the link reads closed from now on
    // (UsbOpen, m_bConnected), so nothing the worker still posts is taken for an open link; a
    // StopIoThread(TRUE) once IsIoStopped finishes the stop without a wait.
    void BeginIoStop();
    BOOL IsIoStopped() const;
    // Told TRUE after every StartTransfer and FALSE after every StopIoThread(TRUE), on the caller's
    // thread; set while no worker runs.
    using WorkerObserver = std::function<void(BOOL bRunning)>;
    void SetWorkerObserver(WorkerObserver observer);

    // The worker as its owner sees it, its waits on its events included.
    BOOL HasIoThread() const;
    int IsIoRunning() const { return m_bIoRunning; }
    int IsIoAwake() const { return m_bIoAwake; }
    BOOL IsIoEventSet(int event) const;
    int IoWaitsEnded() const { return m_ioThread.WaitsEnded(); }
    bool IsIoBlockedInWait() const { return m_ioThread.IsBlockedInWait(); }
    bool IsIoSuspended() const { return m_ioThread.IsSuspended(); }

    // The data exchanges, one per pass of the worker: the write step, and the read step only when
    // the frame went out. The write steps answer TRUE when a reply is to be read.
    BOOL UsbExchange();
    BOOL UsbWriteReports();
    BOOL UsbReadReports();
    BOOL NetExchange();
    BOOL NetWritePacket();
    BOOL NetReadReply();

    // Holding the data exchanges until the device was read again. SetHoldAfterReopen, while no
    // worker runs: hold after every reopen of the link. HoldWhenDrained: hold once the queue has
    // run dry, instead of asking the model for its next pending change. Held, the worker sends
    // nothing and counts its passes; ReleaseHold lets it go on; a stop ends every hold.
    void SetHoldAfterReopen(BOOL hold);
    void HoldWhenDrained();
    void ReleaseHold();
    BOOL IsHeld() const;
    int HeldPasses() const;
    // The links the worker reopened so far, counted once the hold it may bring is in place.
    int Reopens() const;

    // For the firmware host's exchanges, on the worker: the worker suspends itself on the next
    // pass; a pause and a test that end early on quit.
    void SignalIoSuspend();
    BOOL IoPause(int ms);
    BOOL IsIoQuitting() const;

protected:
    // Whether a listed interface is the device, and opening a path unless another copy has it.
    static bool IsMatchingDevice(const HidDeviceInfo& info);
    BOOL OpenIfFree(const std::string& path);

    CHidBackend& m_hid;
    CSettingsStore& m_settings;
    CUdevMonitor m_udev;
    // The worker reopens and forgets the device while the user-interface thread may list it.
    std::recursive_mutex m_usbMutex;

public:
    // The command engine with the send queue.
    CKTVCommand m_KTVCommand;
    // 1 while a link is open and the worker may use it.
    std::atomic<int> m_bConnected{0};
    // The last network receive: bytes received, 0 when the device closed the link, -1 on error.
    std::atomic<int> m_nNetRxCount{0};

protected:
    // For the exchanges: the exchange's start and age; a post to the window TransportViewPtr names.
    void TakeExchangeStart();
    std::int64_t MsSinceExchangeStart() const;
    void PostToView(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    DeviceIoLimits m_ioLimits;

private:
    friend int DeviceIoThreadProc(CDeviceLink* link);

    // How one report read ended.
    enum class ReportRead
    {
        Completed,
        TimedOut,
        Failed,
        Abandoned, // quit, or the device was given up meanwhile
    };
    // Why a network exchange failed: the device left the request unanswered or answered it spoilt
    // on a link it kept (Silent), or the link itself broke (Broken: closed, reset, a send refused),
    // as when the device restarts.
    enum class NetFailure
    {
        Silent,
        Broken,
    };

    // The passes of the worker's loop.
    void SuspendPass();
    void FirmwarePass();
    void DataPass();

    // Pieces of the exchanges.
    void QueueNextPending();
    BOOL AwaitsClearance(CSendData& head);
    void Hold(WPARAM reason);
    void OnLinkReopened(BOOL readAfresh);
    ReportRead ReadReport();
    int ReceiveNet(int& error);
    BOOL OnNetSilence(NetFailure failure);
    void OnNetAnswered(const std::shared_ptr<CSendData>& answered);
    void ReconnectNet(NetFailure failure);
    std::shared_ptr<CSendData> DropSpentPoll(std::shared_ptr<CSendData> head);
    BOOL IsTooPoorToReopen(const std::shared_ptr<CSendData>& head, BOOL readAfresh);
    static BOOL IsSpent(const std::shared_ptr<CSendData>& head);
    static BOOL IsPoll(const CSendData& packet);
    void KeepFailedSends(const std::shared_ptr<CSendData>& head);
    void ForgetFailedSends();
    int SendsBefore(const CSendData& head);
    void LoseNetLink(LPARAM lParam);
    void ForgetReopens();

    CDeviceIoThread m_ioThread;
    // Serialises starting and stopping, which two threads may do.
    std::mutex m_ioControl;
    std::atomic<int> m_bIoRunning{0};
    std::atomic<int> m_bIoAwake{0};
    // Who hears of the worker starting and stopping.
    WorkerObserver m_workerObserver;
    std::atomic<CKTV_Data*> m_pIoData{nullptr};
    CFirmwareHost* m_pFirmwareHost = nullptr;
    // The hold: whether a reopen brings it, whether a dry queue does, whether the worker holds and
    // how many passes it held.
    BOOL m_bHoldAfterReopen = FALSE;
    std::atomic<int> m_bHoldWhenDrained{0};
    std::atomic<int> m_bHeld{0};
    std::atomic<int> m_nHeldPasses{0};
    std::atomic<int> m_nReopens{0};
    // The network reopens, the worker's alone: whether the read a reopen asked for is still to end,
    // the reopens the link may still have, and the packet that failed before a fresh read with its
    // sends, by its bytes, until that read ends.
    BOOL m_bReadUnfinished = FALSE;
    CReopenBudget m_reopenBudget;
    std::vector<BYTE> m_failedFrame;
    int m_nFailedSends = 0;
};
