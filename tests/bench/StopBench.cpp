// How promptly the link's waits end when they are told to: the I/O worker's stop in each of its
// states, a connect given up by its caller, the reconnect after the device hung up, and a pause of
// the watchdog's stopped timer. Each is timed from the call (or the event) to its end, against the
// simulated device on 127.0.0.1 and the fake HID backend. The tests hold these with generous
// bounds that a crowded machine keeps; the goals here are the tight figures, for a Release build on
// a quiet machine:
//   worker stop: within 100 ms in the reconnect's ping and connect, within the report in hand
//   plus 30 ms while reports are refused, within 200 ms in every other state;
//   a connect given up: within 100 ms of its caller's check;
//   the reconnect after a hang-up: within half the receive time-out (500 ms);
//   a stopped timer's pause: within 100 ms.
// Each case prints its mean time (the benchmark's time), its slowest run and its goal.

#include "link/DeviceIoView.h"
#include "link/Ping_Net_Thread.h"
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/ImagePackets.h"
#include "model/KTV_Data.h"
#include "platform/LogHook.h"
#include "platform/Messages.h"
#include "platform/Socket.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimHidLink.h"
#include "tests/devicesim/SimMsgTarget.h"
#include "tests/devicesim/SimPingScript.h"
#include "tests/devicesim/SimStuckPort.h"
#include "tests/devicesim/SimTcpServer.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/HidFakeDevice.h"
#include "tests/doubles/SettingsStoreMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const char HidPath[] = "/dev/hidraw5";
const char PingAnswer[] = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.040 ms";
constexpr int ArrangeLimitMs = 10000;
constexpr int Runs = 10;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The worker with firmware exchanges that only pause, or ask to be suspended first.
class CBenchIoView : public CDeviceIoView
{
public:
    using CDeviceIoView::CDeviceIoView;
    ~CBenchIoView() override { StopIoThread(FALSE); }
    BOOL UsbFirmwareExchange() override { return Firmware(); }
    BOOL NetFirmwareExchange() override { return Firmware(); }

    std::atomic<bool> m_bSuspendOnFirmware{false};

private:
    BOOL Firmware()
    {
        if (m_bSuspendOnFirmware)
            SignalIoSuspend();
        IoPause(m_ioLimits.m_nExchangePauseMs);
        return FALSE;
    }
};

// A fresh program's state with the device on 127.0.0.1 for the life of the object, and a fresh
// program's state again after it.
class CBenchState
{
public:
    CBenchState()
    {
        ResetProgramState();
        InitDefaultData();
        DeviceIp = "127.0.0.1";
    }
    ~CBenchState() { ResetProgramState(); }
};

// The states a stop may find the worker in.
enum class WorkerState
{
    Idle,
    Polling,
    UsbSilent,
    NetSilent,
    NetReconnectPause,
    NetReconnectPing,
    NetReconnectConnect,
    UsbRefusingReports,
    Suspended,
};

struct StopGoal
{
    const char* name;
    WorkerState state;
    double goalMs;
};

constexpr int RefusedWriteWaitMs = 50;

const StopGoal StopGoals[] = {
    {"Idle", WorkerState::Idle, 200},
    {"Polling", WorkerState::Polling, 200},
    {"UsbSilent", WorkerState::UsbSilent, 200},
    {"NetSilent", WorkerState::NetSilent, 200},
    {"NetReconnectPause", WorkerState::NetReconnectPause, 200},
    {"NetReconnectPing", WorkerState::NetReconnectPing, 100},
    {"NetReconnectConnect", WorkerState::NetReconnectConnect, 100},
    {"UsbRefusingReports", WorkerState::UsbRefusingReports, RefusedWriteWaitMs + 30},
    {"Suspended", WorkerState::Suspended, 200},
};

// The simulated device behind both links, the model, the window the worker posts to and the
// worker's view, as the I/O worker's tests have them.
class CStopRig
{
public:
    CStopRig()
    {
        m_backend.Plug(m_hid);
        m_view.m_netSocket.SetPingTool(m_ping.Tool());
        m_view.SetIoModel(&m_model);
        m_view.m_KTVCommand.SetOwner(&m_target);
        TransportViewPtr = &m_target;
        m_bServing = m_server.Start();
        DevicePort = m_server.Port();
    }
    ~CStopRig() { TransportViewPtr = nullptr; }

    // Brings the worker into the state; false when it never got there.
    bool Arrange(WorkerState state)
    {
        if (!m_bServing)
            return false;
        DeviceIoLimits limits;
        switch (state) {
        case WorkerState::Idle:
            UpdateInProgress = 1;
            JustUpdated = 1;
            InterfaceType = 1;
            Start(limits);
            return WaitFor([this] { return !m_view.IsIoEventSet(IO_EVENT_FIRMWARE); }, ArrangeLimitMs);
        case WorkerState::Polling:
            return OpenUsb() && Start(limits) && m_device.WaitForFrames(3, ArrangeLimitMs);
        case WorkerState::UsbSilent:
            m_device.Silence(CSimDevice::Always);
            return OpenUsb() && Start(limits) && WaitFor([this] { return m_hid->ReadsWaiting() == 1; }, ArrangeLimitMs);
        case WorkerState::NetSilent:
            m_device.Silence(CSimDevice::Always);
            return OpenNet() && Start(limits) && m_device.WaitForFrames(1, ArrangeLimitMs);
        case WorkerState::NetReconnectPause:
            limits.m_nNetRecvTimeoutMs = 100;
            m_device.Silence(CSimDevice::Always);
            return OpenNet() && Start(limits) &&
                   WaitFor([this] { return m_server.ClientCloseCount() == 1; }, ArrangeLimitMs);
        case WorkerState::NetReconnectPing:
            limits.m_nNetRecvTimeoutMs = 100;
            limits.m_nNetReconnectPauseMs = 10;
            m_device.Silence(CSimDevice::Always);
            if (!OpenNet())
                return false;
            m_view.m_netSocket.SetPingTool(m_slowPing.Tool());
            return Start(limits) && WaitFor([this] { return !m_slowPing.Calls().empty(); }, ArrangeLimitMs);
        case WorkerState::NetReconnectConnect:
            limits.m_nNetRecvTimeoutMs = 100;
            limits.m_nNetReconnectPauseMs = 10;
            m_device.Silence(CSimDevice::Always);
            if (!OpenNet() || m_stuck.Port() == 0)
                return false;
            DevicePort = m_stuck.Port();
            return Start(limits) && WaitFor([this] { return m_stuck.ConnectPending(); }, ArrangeLimitMs);
        case WorkerState::UsbRefusingReports:
            limits.m_nUsbWriteWaitMs = RefusedWriteWaitMs;
            if (!OpenUsb())
                return false;
            m_hid->TakeReports(false);
            m_view.m_KTVCommand.AddPacket(MakeBlockPacket(0, TYPE_OUTPUT, 3, TRUE, FALSE));
            return Start(limits) && WaitFor([this] { return m_hid->WritesWaiting() == 1; }, ArrangeLimitMs);
        case WorkerState::Suspended:
            m_view.m_bSuspendOnFirmware = true;
            UpdateInProgress = 1;
            InterfaceType = 1;
            Start(limits);
            return WaitFor([this] { return m_view.IsIoAwake() == 0; }, ArrangeLimitMs);
        }
        return false;
    }

    bool OpenUsb() { return m_view.ConnectUsb() == TRUE; }
    bool OpenNet()
    {
        m_view.m_netSocket.m_bReachable = 1;
        if (!m_view.m_netSocket.NetConnect())
            return false;
        InterfaceType = 2;
        LinkUp = 1;
        return true;
    }
    bool Start(const DeviceIoLimits& limits)
    {
        m_view.SetIoLimits(limits);
        return m_view.StartTransfer(TRUE) == TRUE;
    }

    // Destroyed in reverse order: the view, and with it the worker, goes first.
    CBenchState m_state;
    CSimDevice m_device;
    CSimTcpServer m_server{m_device};
    std::shared_ptr<CHidFakeDevice> m_hid = std::make_shared<CHidFakeDevice>(HidPath);
    CSimHidLink m_hidLink{m_device, *m_hid};
    CHidFakeBackend m_backend;
    CSettingsStoreMemory m_store;
    CSimPingScript m_ping{PingAnswer};
    CSimPingScript m_slowPing{PingAnswer, CPingTool::DefaultWaitMs};
    CSimStuckPort m_stuck;
    CSimMsgTarget m_target;
    CKTV_Data m_model;
    CBenchIoView m_view{m_backend, m_store};
    bool m_bServing = false;
};

// Runs one timed case per iteration, keeping the slowest beside the goal. The connects given up
// on the way are logged as the program logs them; the figures are what counts here.
void TimeRuns(benchmark::State& state, double goalMs, const std::function<double()>& run)
{
    const LogHandler previous = SetLogHandler([](const std::string&) {});
    double slowest = 0;
    for (auto _ : state) {
        const double ms = run();
        if (ms < 0) {
            state.SkipWithError("the case never came about");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        slowest = std::max(slowest, ms);
    }
    SetLogHandler(previous);
    state.counters["slowest_ms"] = slowest;
    state.counters["goal_ms"] = goalMs;
}

void BM_WorkerStop(benchmark::State& state)
{
    const StopGoal& goal = StopGoals[state.range(0)];
    state.SetLabel(goal.name);
    TimeRuns(state, goal.goalMs, [&goal] {
        CStopRig rig;
        if (!rig.Arrange(goal.state))
            return -1.0;
        const Clock::time_point start = Clock::now();
        rig.m_view.StopIoThread(TRUE);
        return MsSince(start);
    });
}

// The caller's check gives up at its second call, once the connect is waiting.
void BM_ConnectGivenUp(benchmark::State& state)
{
    TimeRuns(state, 100, [] {
        CSimStuckPort stuck;
        CSocket socket;
        if (stuck.Port() == 0 || !socket.Create())
            return -1.0;
        int checks = 0;
        Clock::time_point givenUp;
        socket.Connect("127.0.0.1", stuck.Port(), 60000, [&] {
            if (++checks < 2)
                return false;
            givenUp = Clock::now();
            return true;
        });
        return checks >= 2 ? MsSince(givenUp) : -1.0;
    });
}

// The device hangs up while a reply is awaited; timed until the link is open again.
void BM_ReconnectAfterHangUp(benchmark::State& state)
{
    TimeRuns(state, DeviceIoLimits().m_nNetRecvTimeoutMs / 2.0, [] {
        CStopRig rig;
        DeviceIoLimits limits;
        limits.m_nNetReconnectPauseMs = 20;
        rig.m_device.Silence(1);
        rig.m_view.m_KTVCommand.AddPacket(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
        if (!rig.OpenNet() || !rig.Start(limits) || !rig.m_device.WaitForFrames(1, ArrangeLimitMs))
            return -1.0;
        const Clock::time_point dropped = Clock::now();
        rig.m_server.DropClient();
        if (!WaitFor([&rig] { return rig.m_server.AcceptCount() == 2; }, ArrangeLimitMs))
            return -1.0;
        return MsSince(dropped);
    });
}

void BM_StoppedTimerPause(benchmark::State& state)
{
    TimeRuns(state, 100, [] {
        CPing_Net_Thread thread;
        thread.StartTimer(100);
        thread.StopTimer();
        const Clock::time_point start = Clock::now();
        thread.Pause(60000);
        return MsSince(start);
    });
}

BENCHMARK(BM_WorkerStop)
    ->DenseRange(0, int(std::size(StopGoals)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Runs);
BENCHMARK(BM_ConnectGivenUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Runs);
BENCHMARK(BM_ReconnectAfterHangUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Runs);
BENCHMARK(BM_StoppedTimerPause)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Runs);

} // namespace
