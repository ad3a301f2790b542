#pragma once
// The TCP link to the device's Wi-Fi module: the PC is a client of DeviceIp:DevicePort. Before a
// connect is tried the device must be known reachable (the watchdog's finding) and answer a ping.
// The socket is blocking with one-second send and receive time-outs. The object also owns the
// network watchdog, which finds out while no link is open whether the device can be reached, and
// tells the view when it just became reachable.

#include "platform/PingTool.h"
#include "platform/Socket.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class CPing_Net_Thread;

// Receive results besides byte counts, numbered as the I/O loops test them.
constexpr int NET_ERR_WOULDBLOCK = 10035;
constexpr int NET_ERR_CONNABORTED = 10053;
constexpr int NET_ERR_CONNRESET = 10054;
constexpr int NET_ERR_TIMEDOUT = 10060;

// The shared receive buffer that both receives fill and the command engine reads.
constexpr int NET_RECV_MAX = 400;
constexpr int NET_RECV_SMALL = 16;
extern BYTE NetRecvBuffer[NET_RECV_MAX];

// Set once a firmware update's last step was answered: the device is restarting, so the next
// announcement of the network waits for it.
extern std::atomic<int> JustUpdated;

class CNet_Socket
{
public:
    // Time-outs and pauses.
    static constexpr int DefaultTimeoutMs = 1000;
    static constexpr int ConnectWaitMs = 3000;
    static constexpr int WatchPeriodMs = 500;
    static constexpr int WatchPauseMs = 1000;
    static constexpr int AfterUpdatePauseMs = 5000;

    // Starts the watchdog's thread, idle until StartWatchdog.
    CNet_Socket();
    ~CNet_Socket();
    CNet_Socket(const CNet_Socket&) = delete;
    CNet_Socket& operator=(const CNet_Socket&) = delete;

    // Whether a link may be tried: an adapter whose first IPv4 address and mask cover DeviceIp,
    // and the device answering a ping.
    BOOL IsDeviceOnLocalSubnet() const;
    static BOOL IsAdapterOnDeviceSubnet(const std::string& adapterIp, const std::string& mask,
                                        const std::string& deviceIp);
    BOOL PingDevice(const CancelCheck& cancelled = {}) const;

    // The link. The receives answer the byte count (count the same), 0 when the device closed
    // the link (count 0), or an NET_ERR_ code or 0 for other errors (count -1). A connect whose
    // check answers true gives up at once, in its ping or in its connect.
    BOOL NetConnect(const CancelCheck& cancelled = {});
    BOOL NetSend(const BYTE* data, int len, int flags = 0);
    int NetRecv(int& count);
    int NetRecvSmall(int& count);
    BOOL SetRecvTimeout(int ms);
    BOOL NetClose();
    // Why the socket's last call that failed failed.
    CPlatformError LastSocketError() const;

    // The watchdog: arming, disarming (keepThread FALSE also ends its thread), and one step. A
    // step posts to TransportViewPtr under DataLock, and disarming waits for a running step: never
    // disarm while holding DataLock.
    void StartWatchdog();
    void StopWatchdog(BOOL keepThread);
    int LinkWatchStep(CPing_Net_Thread& watch);
    // For whoever checks what the watchdog did over its own steps rather than over time: the
    // steps ended so far, and whether its thread has ended for good.
    int WatchStepsEnded() const;
    BOOL IsWatchdogEnded() const;

    // Replacing the ping tool, the watchdog's pauses and the connect's wait (tests use stand-ins
    // and quick or stretched waits).
    void SetPingTool(const CPingTool& tool);
    void SetWatchPauses(int stepPauseMs, int afterUpdatePauseMs);
    void SetConnectWait(int ms);

    // 1 once the watchdog found the device on a local subnet answering ping; back to 0 when no
    // adapter covers DeviceIp any more. The view may clear it.
    std::atomic<int> m_bReachable{0};

private:
    int Receive(int limit, int& count);
    static int ReceiveErrorCode(int error);
    void AnnounceReachable(CPing_Net_Thread& watch);

    CSocket m_socket;
    std::unique_ptr<CPing_Net_Thread> m_pPingThread;
    int m_nSendTimeout = DefaultTimeoutMs;
    int m_nRecvTimeout = DefaultTimeoutMs;
    mutable std::mutex m_toolMutex;
    CPingTool m_pingTool;
    std::atomic<int> m_nWatchPauseMs{WatchPauseMs};
    std::atomic<int> m_nConnectWaitMs{ConnectWaitMs};
    std::atomic<int> m_nAfterUpdatePauseMs{AfterUpdatePauseMs};
};
