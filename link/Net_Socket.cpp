#include "link/Net_Socket.h"

#include "link/Ping_Net_Thread.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "platform/Adapters.h"
#include "platform/Messages.h"
#include "platform/MsgTarget.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <mutex>

BYTE NetRecvBuffer[NET_RECV_MAX];
std::atomic<int> JustUpdated{0};

CNet_Socket::CNet_Socket() : m_pPingThread(std::make_unique<CPing_Net_Thread>())
{
}

CNet_Socket::~CNet_Socket()
{
    StopWatchdog(FALSE);
    NetClose();
}

BOOL CNet_Socket::IsDeviceOnLocalSubnet() const
{
    std::string device = DeviceIp;
    for (const AdapterAddress& adapter : CAdapters::List())
        if (IsAdapterOnDeviceSubnet(adapter.m_strIp, adapter.m_strMask, device))
            return TRUE;
    return FALSE;
}

// Octets are compared where the mask octet is 255; other octets are not looked at.
BOOL CNet_Socket::IsAdapterOnDeviceSubnet(const std::string& adapterIp, const std::string& mask,
                                          const std::string& deviceIp)
{
    in_addr parsed[3];
    const std::string* texts[3] = {&adapterIp, &mask, &deviceIp};
    for (int i = 0; i < 3; ++i)
        if (inet_pton(AF_INET, texts[i]->c_str(), &parsed[i]) != 1)
            return FALSE;
    const auto* adapter = reinterpret_cast<const BYTE*>(&parsed[0].s_addr);
    const auto* maskBytes = reinterpret_cast<const BYTE*>(&parsed[1].s_addr);
    const auto* device = reinterpret_cast<const BYTE*>(&parsed[2].s_addr);
    int compared = 0;
    for (int octet = 0; octet < 4; ++octet)
    {
        if (maskBytes[octet] != 0xFF)
            continue;
        if (adapter[octet] != device[octet])
            return FALSE;
        ++compared;
    }
    return compared > 0;
}

BOOL CNet_Socket::PingDevice(const CancelCheck& cancelled) const
{
    std::string device = DeviceIp;
    CPingTool tool = [this] {
        std::lock_guard lock(m_toolMutex);
        return m_pingTool;
    }();
    return tool.Ping(device, cancelled);
}

BOOL CNet_Socket::NetConnect(const CancelCheck& cancelled)
{
    if (!m_bReachable || !PingDevice(cancelled))
        return FALSE;
    if (!m_socket.Create())
        return FALSE;
    // No buffering to speak of in the socket layer: every frame goes out and comes in as it is.
    m_socket.SetBufferSizes(0, 0);
    if (!m_socket.SetSendTimeout(m_nSendTimeout) || !m_socket.SetRecvTimeout(m_nRecvTimeout) ||
        !m_socket.Connect(DeviceIp, DevicePort, m_nConnectWaitMs, cancelled))
    {
        m_socket.Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CNet_Socket::NetSend(const BYTE* data, int len, int flags)
{
    return m_socket.IsOpen() && m_socket.Send(data, len, flags);
}

int CNet_Socket::NetRecv(int& count)
{
    return Receive(NET_RECV_MAX, count);
}

int CNet_Socket::NetRecvSmall(int& count)
{
    return Receive(NET_RECV_SMALL, count);
}

int CNet_Socket::Receive(int limit, int& count)
{
    int error = 0;
    count = m_socket.Recv(NetRecvBuffer, limit, error);
    return count >= 0 ? count : ReceiveErrorCode(error);
}

// A receive time-out shows as EAGAIN on a blocking socket with SO_RCVTIMEO.
int CNet_Socket::ReceiveErrorCode(int error)
{
    switch (error)
    {
    case EAGAIN:
    case ETIMEDOUT:
        return NET_ERR_TIMEDOUT;
    case ECONNABORTED:
        return NET_ERR_CONNABORTED;
    case ECONNRESET:
        return NET_ERR_CONNRESET;
    default:
        return 0;
    }
}

BOOL CNet_Socket::SetRecvTimeout(int ms)
{
    if (m_socket.SetRecvTimeout(ms))
        return TRUE;
    m_socket.Close();
    return FALSE;
}

BOOL CNet_Socket::NetClose()
{
    m_socket.Close();
    return TRUE;
}

CPlatformError CNet_Socket::LastSocketError() const
{
    return m_socket.LastError();
}

void CNet_Socket::StartWatchdog()
{
    m_pPingThread->SetOwner(this);
    m_pPingThread->StartTimer(WatchPeriodMs);
}

void CNet_Socket::StopWatchdog(BOOL keepThread)
{
    m_pPingThread->StopTimer();
    if (!keepThread)
        m_pPingThread->Quit();
}

int CNet_Socket::WatchStepsEnded() const
{
    return m_pPingThread->StepsEnded();
}

BOOL CNet_Socket::IsWatchdogEnded() const
{
    return m_pPingThread->HasEnded();
}

// A step stores what it found only while the watchdog is still armed; a found device is
// announced all the same, after the finding was stored.
int CNet_Socket::LinkWatchStep(CPing_Net_Thread& watch)
{
    if (!IsDeviceOnLocalSubnet())
    {
        if (!watch.IsRunning())
            return 0;
        m_bReachable = 0;
        watch.Pause(m_nWatchPauseMs);
        return 0;
    }
    if (!watch.IsRunning())
        return 0;
    int result = m_bReachable;
    if (!result)
    {
        result = PingDevice();
        // The view may handle the announcement at once, and connecting asks for the finding: it
        // is stored first, unless the watchdog was stopped during the ping.
        if (result && watch.IsRunning())
            m_bReachable = 1;
        if (result)
            AnnounceReachable(watch);
    }
    if (!watch.IsRunning())
        return 0;
    m_bReachable = result;
    watch.Pause(m_nWatchPauseMs);
    return m_bReachable;
}

// After a firmware update the device is still starting when it first answers.
void CNet_Socket::AnnounceReachable(CPing_Net_Thread& watch)
{
    if (JustUpdated)
        watch.Pause(m_nAfterUpdatePauseMs);
    JustUpdated = 0;
    std::lock_guard<std::recursive_mutex> windows(DataLock);
    if (TransportViewPtr)
        TransportViewPtr->PostMessage(WM_NET_REACHABLE, 0, 0);
}

void CNet_Socket::SetPingTool(const CPingTool& tool)
{
    std::lock_guard lock(m_toolMutex);
    m_pingTool = tool;
}

void CNet_Socket::SetWatchPauses(int stepPauseMs, int afterUpdatePauseMs)
{
    m_nWatchPauseMs = stepPauseMs;
    m_nAfterUpdatePauseMs = afterUpdatePauseMs;
}

void CNet_Socket::SetConnectWait(int ms)
{
    m_nConnectWaitMs = ms;
}
