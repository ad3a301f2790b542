/*
 * Brings the I/O worker into each named state against the simulated device. The constructor plugs
 * the USB node, lends the answering ping, gives the link its model and routes its posts to the
 * rig's target. Arrange then sets the limits and the globals a state needs, opens a link where the
 * state needs one, and starts the worker. It waits, up to ArrangeLimitMs, for an outward sign that
 * the worker got there: frames received, a waiting read or write, a ping call, a pending connect
 * or a closed client.
 */
#include "tests/devicesim/SimIoRig.h"

#include "link/DeviceLink.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/ImagePackets.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/doubles/HidFakeDevice.h"

#include "tests/core/WaitFor.h"

CSimIoRig::CSimIoRig()
{
    PlugUsb();
    LendPing(m_link.m_netSocket);
    m_link.SetIoModel(&m_model);
    TakePosts(m_link);
}

bool CSimIoRig::OpenUsbLink()
{
    return m_link.ConnectUsb() == TRUE;
}

bool CSimIoRig::OpenNetLink()
{
    // The globals are set only once the connect succeeded, so a failed open leaves them as they
    // were.
    m_link.m_netSocket.m_bReachable = 1;
    if (!m_link.m_netSocket.NetConnect())
        return false;
    InterfaceType = 2;
    LinkUp = 1;
    return true;
}

bool CSimIoRig::StartWorker(const DeviceIoLimits& limits)
{
    m_link.SetIoLimits(limits);
    return m_link.StartTransfer(TRUE) == TRUE;
}

bool CSimIoRig::Arrange(SimWorkerState state)
{
    DeviceIoLimits limits;
    switch (state)
    {
    case SimWorkerState::Idle:
        // The idle wait is stretched so that the worker stays in it. The firmware globals make the
        // worker take its firmware step first, and the wait ends once that step has cleared the
        // firmware event.
        limits.m_nIdleWaitMs = StretchedWaitMs;
        UpdateInProgress = 1;
        JustUpdated = 1;
        InterfaceType = 1;
        return StartWorker(limits) && WaitFor([this] { return !m_link.IsIoEventSet(IO_EVENT_FIRMWARE); }, ArrangeLimitMs);
    case SimWorkerState::Polling:
        // Three received frames show the worker is polling and the device answers.
        return OpenUsbLink() && StartWorker(limits) && m_device.WaitForFrames(3, ArrangeLimitMs);
    case SimWorkerState::UsbSilent:
    case SimWorkerState::NetSilent:
        return ArrangeSilent(state, limits);
    case SimWorkerState::NetReconnectPause:
    case SimWorkerState::NetReconnectPing:
    case SimWorkerState::NetReconnectConnect:
        return ArrangeReconnect(state, limits);
    case SimWorkerState::UsbRefusingReports:
        // The fake device stops taking reports and a block packet is queued, so the worker's first
        // write is left waiting, which the wait below looks for.
        limits.m_nUsbWriteWaitMs = RefusedWriteWaitMs;
        if (!OpenUsbLink())
            return false;
        m_hid->TakeReports(false);
        m_link.m_KTVCommand.AddPacket(MakeBlockPacket(0, TYPE_OUTPUT, 3, TRUE, FALSE));
        return StartWorker(limits) && WaitFor([this] { return m_hid->WritesWaiting() == 1; }, ArrangeLimitMs);
    case SimWorkerState::Suspended:
        // The firmware exchange asks for the suspend, and the worker is caught once it reports
        // itself suspended.
        m_link.m_bSuspendOnFirmware = true;
        UpdateInProgress = 1;
        InterfaceType = 1;
        return StartWorker(limits) && WaitFor([this] { return m_link.IsIoSuspended(); }, ArrangeLimitMs);
    }
    // Reached only by a value outside the listed states.
    return false;
}

// The link is opened, then the device falls silent.
bool CSimIoRig::ArrangeSilent(SimWorkerState state, DeviceIoLimits& limits)
{
    if (state == SimWorkerState::UsbSilent)
    {
        // Both USB read waits are stretched, so the worker sits in the one read the silent device
        // never answers.
        limits.m_nUsbReadWaitMs = limits.m_nUsbReplyLimitMs = StretchedWaitMs;
        if (!OpenUsbLink())
            return false;
        m_device.Silence(CSimDevice::Always);
        return StartWorker(limits) && WaitFor([this] { return m_hid->ReadsWaiting() == 1; }, ArrangeLimitMs);
    }
    limits.m_nNetRecvTimeoutMs = limits.m_nNetReplyLimitMs = StretchedWaitMs;
    if (!OpenNetLink())
        return false;
    m_device.Silence(CSimDevice::Always);
    // The first frame shows the worker is receiving. Because the device never answers it, the
    // worker stays in the stretched receive.
    return StartWorker(limits) && m_device.WaitForFrames(1, ArrangeLimitMs);
}

// The network link is opened and the device falls silent: the worker drops the link after a tenth
// of a second without bytes and sets about reopening it.
bool CSimIoRig::ArrangeReconnect(SimWorkerState state, DeviceIoLimits& limits)
{
    // A 100 ms receive timeout drops the silent link quickly. The pause is stretched only for the
    // pause state; the other states get 10 ms so they move straight on to ping or connect.
    limits.m_nNetRecvTimeoutMs = 100;
    limits.m_nNetReconnectPauseMs = state == SimWorkerState::NetReconnectPause ? StretchedWaitMs : 10;
    if (!OpenNetLink())
        return false;
    m_device.Silence(CSimDevice::Always);
    switch (state)
    {
    case SimWorkerState::NetReconnectPing:
        m_link.m_netSocket.SetPingTool(m_slowPing.Tool(StretchedWaitMs));
        return StartWorker(limits) && WaitFor([this] { return !m_slowPing.Calls().empty(); }, ArrangeLimitMs);
    case SimWorkerState::NetReconnectConnect:
        // Port 0 means the stuck port never opened, so the state cannot be brought about.
        if (m_stuck.Port() == 0)
            return false;
        DevicePort = m_stuck.Port();
        m_link.m_netSocket.SetConnectWait(StretchedWaitMs);
        return StartWorker(limits) && WaitFor([this] { return m_stuck.ConnectPending(); }, ArrangeLimitMs);
    default:
        // The pause state is reached once the server has seen the worker close its client once.
        return StartWorker(limits) && WaitFor([this] { return m_server.ClientCloseCount() == 1; }, ArrangeLimitMs);
    }
}
