// The whole live read of a newly opened link over TCP on 127.0.0.1 against the simulated device:
// the handshake, the tag, the thirteen identification reads and the sixteen block reads, as the
// view queues them. Each iteration is timed from queueing to the engine's "live read done", and
// split into the protocol's own waits (the worker's pause after every exchange, which paces the
// device) and everything else: the program's overhead, with the loopback and the simulated device
// counted against the program. Each read's longest gap between two frames the device received,
// beyond the pause, is kept as well: the median and the largest over the reads are printed. Goal:
// overhead under 3 % of the read, and no gap more than 2 ms beyond the pause.

#include "link/DeviceIoThread.h"
#include "link/DeviceLink.h"
#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "platform/Messages.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/devicesim/SimIoRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ReadLimitMs = 30000;

// The identification and live read of a fresh link, numbered as the view numbers them. The view
// queues the handshake on a link just opened, before the worker's first exchange, and holds every
// other reply back until its answer. Here the link stays up between reads and the worker polls the
// device in the pauses, so a poll may lie ahead of the handshake: held back, its reply would never
// count and the link would be given up. The handshake goes out as a plain read instead, with the
// same frames.
void QueueLiveRead(CKTVCommand& engine)
{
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

// The longest time between two frames of one read, less the pause the worker takes after each.
double LongestGapBeyondPause(const std::vector<CSimFrame>& frames, std::size_t first, int pauseMs)
{
    double longest = 0;
    for (std::size_t i = first + 1; i < frames.size(); ++i) {
        const double ms = std::chrono::duration<double, std::milli>(frames[i].m_tReceived - frames[i - 1].m_tReceived).count();
        longest = std::max(longest, ms - pauseMs);
    }
    return longest;
}

void BM_LiveReadOverLoopback(benchmark::State& state)
{
    CSimIoRig rig;
    if (!rig.Serve()) {
        state.SkipWithError("no loopback port");
        return;
    }
    if (!rig.OpenNetLink()) {
        state.SkipWithError("no connection to the simulated device");
        return;
    }
    rig.StartWorker(DeviceIoLimits());

    const int pauseMs = DeviceIoLimits().m_nExchangePauseMs;
    double totalMs = 0;
    double waitMs = 0;
    int reads = 0;
    std::vector<double> gaps;
    for (auto _ : state) {
        const std::size_t framesBefore = rig.m_device.FrameCount();
        const Clock::time_point start = Clock::now();
        QueueLiveRead(rig.m_link.m_KTVCommand);
        if (!rig.m_target.WaitFor(WM_READ_LIVE_DONE, reads + 1, ReadLimitMs)) {
            state.SkipWithError("the live read did not end");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        waitMs += double(rig.m_device.FrameCount() - framesBefore) * pauseMs;
        gaps.push_back(LongestGapBeyondPause(rig.m_device.Frames(), framesBefore, pauseMs));
        ++reads;
    }
    rig.m_link.StopIoThread(TRUE);
    if (reads == 0)
        return;
    const double overheadMs = totalMs - waitMs;
    state.counters["read_ms"] = totalMs / reads;
    state.counters["protocol_wait_ms"] = waitMs / reads;
    state.counters["overhead_ms"] = overheadMs / reads;
    state.counters["overhead_pct"] = 100.0 * overheadMs / totalMs;
    std::sort(gaps.begin(), gaps.end());
    state.counters["gap_beyond_pause_median_ms"] = gaps[gaps.size() / 2];
    state.counters["gap_beyond_pause_max_ms"] = gaps.back();
}

BENCHMARK(BM_LiveReadOverLoopback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// What the machine alone adds: the worker's pause, taken by a worker thread with nothing else to
// do as often as a live read takes it, twenty times. Each round's longest oversleep is kept, as a
// read's longest gap is: a read's gaps beyond these are the program's own.
void BM_BarePausesOfTwentyReads(benchmark::State& state)
{
    constexpr int Reads = 20;
    constexpr int PausesPerRead = 31;
    const int pauseMs = DeviceIoLimits().m_nExchangePauseMs;
    std::vector<double> longest;
    for (auto _ : state) {
        CDeviceIoThread worker;
        worker.Create([&] {
            for (int read = 0; read < Reads; ++read) {
                double worst = 0;
                for (int i = 0; i < PausesPerRead; ++i) {
                    const Clock::time_point start = Clock::now();
                    worker.Pause(pauseMs);
                    worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count() - pauseMs);
                }
                longest.push_back(worst);
            }
        });
        worker.Resume();
        worker.Join();
    }
    std::sort(longest.begin(), longest.end());
    state.counters["oversleep_median_ms"] = longest[longest.size() / 2];
    state.counters["oversleep_max_ms"] = longest.back();
}
BENCHMARK(BM_BarePausesOfTwentyReads)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
