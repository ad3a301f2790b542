#pragma once
// The I/O worker against the simulated device, with no window: the rig with the device plugged in
// over USB, a model, and the device link posting to the rig's message target; the links opened as
// connection management opens them, and the states a stop may find the worker in brought about on
// demand. A ping that takes a minute and a port whose connects hang are at hand
// for the reconnect's states. The link, and with it the worker, goes first.

#include "model/KTV_Data.h"
#include "tests/devicesim/SimIoLink.h"
#include "tests/devicesim/SimRig.h"
#include "tests/devicesim/SimStuckPort.h"

// The states a stop may find the worker in.
enum class SimWorkerState
{
    Idle,                // waiting on its events with nothing to do
    Polling,             // polling a device that answers
    UsbSilent,           // reading from a USB device that has gone silent
    NetSilent,           // receiving from a network device that has gone silent
    NetReconnectPause,   // in the pause before the network link is reopened
    NetReconnectPing,    // pinging the device to reopen the link
    NetReconnectConnect, // connecting to reopen the link, to a device that never completes it
    UsbRefusingReports,  // writing a report the USB device does not take
    Suspended,           // asleep after a firmware exchange asked to be suspended
};

class CSimIoRig : public CSimRig
{
public:
    // How long a write waits for the report the device does not take.
    static constexpr int RefusedWriteWaitMs = 50;
    // How long bringing a state about may take: as long as any fact that must come, since a
    // crowded machine may take its time and a passing test never waits it out.
    static constexpr int ArrangeLimitMs = 60000;
    // The length of every wait a state stretches: a stop the worker misses shows as a wait this
    // long.
    static constexpr int StretchedWaitMs = 60000;

    CSimIoRig();

    // Opening a link before the worker starts; false when it did not open. Starting the worker
    // with the limits.
    bool OpenUsbLink();
    bool OpenNetLink();
    bool StartWorker(const DeviceIoLimits& limits);

    // Brings the worker into the state, with the waits it sits in there stretched to a minute (the
    // reconnect's ping and connect too) so that it stays until it is stopped; false when it never
    // got there.
    bool Arrange(SimWorkerState state);

    // The parts the worker may still use as it stops, then the worker's own.
    CSimPingScript m_slowPing{PingReply, StretchedWaitMs};
    CSimStuckPort m_stuck;
    CKTV_Data m_model;
    CSimIoLink m_link{m_backend, m_store};

private:
    // The states of a silent device's link and of the network reconnect.
    bool ArrangeSilent(SimWorkerState state, DeviceIoLimits& limits);
    bool ArrangeReconnect(SimWorkerState state, DeviceIoLimits& limits);
};
