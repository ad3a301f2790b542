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

#include "link/DeviceLink.h"
#include "link/Ping_Net_Thread.h"
#include "platform/LogHook.h"
#include "platform/Socket.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimIoRig.h"
#include "tests/devicesim/SimStuckPort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Runs = 10;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct StopGoal
{
    const char* name;
    SimWorkerState state;
    double goalMs;
};

const StopGoal StopGoals[] = {
    {"Idle", SimWorkerState::Idle, 200},
    {"Polling", SimWorkerState::Polling, 200},
    {"UsbSilent", SimWorkerState::UsbSilent, 200},
    {"NetSilent", SimWorkerState::NetSilent, 200},
    {"NetReconnectPause", SimWorkerState::NetReconnectPause, 200},
    {"NetReconnectPing", SimWorkerState::NetReconnectPing, 100},
    {"NetReconnectConnect", SimWorkerState::NetReconnectConnect, 100},
    {"UsbRefusingReports", SimWorkerState::UsbRefusingReports, CSimIoRig::RefusedWriteWaitMs + 30},
    {"Suspended", SimWorkerState::Suspended, 200},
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
        CSimIoRig rig;
        if (!rig.Serve() || !rig.Arrange(goal.state))
            return -1.0;
        const Clock::time_point start = Clock::now();
        rig.m_link.StopIoThread(TRUE);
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
        CSimIoRig rig;
        DeviceIoLimits limits;
        limits.m_nNetReconnectPauseMs = 20;
        rig.m_device.Silence(1);
        rig.m_link.m_KTVCommand.AddPacket(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
        if (!rig.Serve() || !rig.OpenNetLink() || !rig.StartWorker(limits) ||
            !rig.m_device.WaitForFrames(1, CSimIoRig::ArrangeLimitMs))
            return -1.0;
        const Clock::time_point dropped = Clock::now();
        rig.m_server.DropClient();
        if (!WaitFor([&rig] { return rig.m_server.AcceptCount() == 2; }, CSimIoRig::ArrangeLimitMs))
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
