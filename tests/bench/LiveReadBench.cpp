// The whole live read of a newly opened link over TCP on 127.0.0.1 against the simulated device:
// the handshake, the tag, the thirteen identification reads and the sixteen block reads, as the
// view queues them. Each iteration is timed from queueing to the engine's "live read done", and
// split into the protocol's own waits (the worker's pause after every exchange, which paces the
// device) and everything else: the program's overhead, with the loopback and the simulated device
// counted against the program. Goal: overhead under 5 % of the read.

#include "link/DeviceIoView.h"
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimMsgTarget.h"
#include "tests/devicesim/SimPingScript.h"
#include "tests/devicesim/SimTcpServer.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/SettingsStoreMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

const char PingAnswer[] = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.040 ms";
constexpr int ReadLimitMs = 30000;

// The worker without firmware exchanges, which the read never reaches.
class CBenchIoView : public CDeviceIoView
{
public:
    using CDeviceIoView::CDeviceIoView;
    ~CBenchIoView() override { StopIoThread(FALSE); }
    BOOL UsbFirmwareExchange() override { return FALSE; }
    BOOL NetFirmwareExchange() override { return FALSE; }
};

// The identification and live read of a fresh link, numbered as the view numbers them.
void QueueLiveRead(CKTVCommand& engine)
{
    HandshakePending = 1;
    engine.AddPacket(MakeSystemReadRequest(SYS_HANDSHAKE, 0));
    engine.AddPacket(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    int seq = 0;
    auto numbered = [&](std::unique_ptr<CSendData> packet) {
        packet->SetProgress(seq++);
        engine.AddPacket(std::move(packet));
    };
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
        numbered(MakeSystemReadRequest(SYS_NAME, n));
    for (int i = 0; i < SYSTEM_READ_COUNT - 1; ++i)
        numbered(MakeSystemReadRequest(SystemReadList[i], 0));
    numbered(MakeSystemReadRequest(SYS_MODE, 0));
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
        numbered(MakeReadRequest(0, TYPE_MUSIC, i, FALSE));
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        auto packet = MakeReadRequest(0, TYPE_OUTPUT, i, FALSE);
        if (i == OUT_CHANNEL_COUNT - 1)
            packet->SetLastOfRead(1);
        numbered(std::move(packet));
    }
}

void BM_LiveReadOverLoopback(benchmark::State& state)
{
    ResetProgramState();
    InitDefaultData();
    DeviceIp = "127.0.0.1";
    CSimDevice device;
    CSimTcpServer server(device);
    if (!server.Start()) {
        state.SkipWithError("no loopback port");
        return;
    }
    DevicePort = server.Port();
    CSimPingScript ping(PingAnswer);
    CSimMsgTarget target;
    CHidFakeBackend hid;
    CSettingsStoreMemory store;
    auto view = std::make_unique<CBenchIoView>(hid, store);
    view->m_netSocket.SetPingTool(ping.Tool());
    view->m_KTVCommand.SetOwner(&target);
    TransportViewPtr = &target;
    view->m_netSocket.m_bReachable = 1;
    if (!view->m_netSocket.NetConnect()) {
        state.SkipWithError("no connection to the simulated device");
        return;
    }
    InterfaceType = 2;
    LinkUp = 1;
    view->StartTransfer(TRUE);

    const int pauseMs = DeviceIoLimits().m_nExchangePauseMs;
    double totalMs = 0;
    double waitMs = 0;
    int reads = 0;
    for (auto _ : state) {
        const std::size_t framesBefore = device.FrameCount();
        const Clock::time_point start = Clock::now();
        QueueLiveRead(view->m_KTVCommand);
        if (!target.WaitFor(WM_READ_LIVE_DONE, reads + 1, ReadLimitMs)) {
            state.SkipWithError("the live read did not end");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        waitMs += double(device.FrameCount() - framesBefore) * pauseMs;
        ++reads;
    }
    view->StopIoThread(TRUE);
    view.reset();
    TransportViewPtr = nullptr;
    if (reads == 0)
        return;
    const double overheadMs = totalMs - waitMs;
    state.counters["read_ms"] = totalMs / reads;
    state.counters["protocol_wait_ms"] = waitMs / reads;
    state.counters["overhead_ms"] = overheadMs / reads;
    state.counters["overhead_pct"] = 100.0 * overheadMs / totalMs;
    ResetProgramState();
}

BENCHMARK(BM_LiveReadOverLoopback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
