// A whole firmware update (a DSP image and an MCU image of 4 + 4000 bytes) against the simulated
// device over the fake HID backend and over TCP on 127.0.0.1, with the update's own waits as the
// device needs them: the preamble train, the pause before the USB device is reopened after
// HEXApply, the device's erase (1.5 s here) and a record's write (1 ms here). The device notes
// when each step arrives; the figures split the update into those waits and the rest, so that any
// wait the program adds of its own shows:
//   preamble_reports, preamble_per_s   the train as the device received it (sent for 1.0 s at about
//                                      one report per 5 ms over USB, 4.0 s back to back over TCP)
//   preamble_to_apply_ms               from the train's first report to HEXApply
//   apply_to_erase_ms                  HEXApply to the erase request (USB: the 5 s pause and the
//                                      reopen; TCP: no pause)
//   erase_extra_ms                     erase request to the first record, less the device's erase
//   record_extra_ms                    per record, less the device's write
//   total_s                            the whole update, first report to HEXEnd

#include "link/FirmwareTransfer.h"
#include "platform/Messages.h"
#include "tests/devicesim/SimFirmwareView.h"
#include "tests/devicesim/SimRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<BYTE>;

constexpr int DeviceEraseMs = 1500;
constexpr int DeviceWriteMs = 1;
constexpr int UpdateLimitMs = 120000;
constexpr int RestartDownMs = 200;

Bytes UpdateFile()
{
    Bytes file{'W', 'D', 'S', 'P'};
    for (std::size_t i = 0; i < CFirmwareFile::DspImageBytes; ++i)
        file.push_back(BYTE(i * 7 + i / 253));
    file.push_back(0);
    file.insert(file.end(), {'W', 'M', 'C', 'U'});
    for (std::size_t i = 0; i < 4004; ++i)
        file.push_back(BYTE(i * 3));
    return file;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

class CBenchRig : public CSimRig
{
public:
    CBenchRig()
    {
        PlugUsb();
        LendPing(m_view.m_netSocket);
        TakePosts(m_view);
        RestartOnUpdate(RestartDownMs);
        m_device.SetUpdateWaits(DeviceEraseMs, DeviceWriteMs);
    }
    CSimFirmwareView m_view{m_backend, m_store};
};

Clock::time_point FirstOf(const std::vector<CSimDevice::StepTime>& times, int step)
{
    for (const auto& [code, at] : times)
        if (code == step)
            return at;
    return {};
}

Clock::time_point LastOf(const std::vector<CSimDevice::StepTime>& times, int step)
{
    Clock::time_point last{};
    for (const auto& [code, at] : times)
        if (code == step)
            last = at;
    return last;
}

void Update(benchmark::State& state, bool usb)
{
    for (auto _ : state) {
        CBenchRig rig;
        const Clock::time_point start = Clock::now();
        const bool started = usb ? rig.m_view.StartUsbUpdate(UpdateFile(), FirmwareLimits())
                                 : rig.Serve() && rig.m_view.StartNetUpdate(UpdateFile(), FirmwareLimits());
        if (!started) {
            state.SkipWithError("the update did not start");
            return;
        }
        if (!rig.m_target.WaitFor(WM_UPDATE_DONE, 1, UpdateLimitMs)) {
            state.SkipWithError("the update did not end");
            return;
        }
        const auto times = rig.m_device.UpdateStepTimes();
        const auto apply = FirstOf(times, CSimDevice::StepApply);
        const auto erase = FirstOf(times, CSimDevice::StepErase);
        const auto firstRecord = FirstOf(times, CSimDevice::StepDspData);
        const auto lastRecord = LastOf(times, CSimDevice::StepDspData);
        const auto end = FirstOf(times, CSimDevice::StepEnd);
        const long records = std::count_if(times.begin(), times.end(),
                                           [](const auto& t) { return t.first == CSimDevice::StepDspData; });
        const auto preambleStart = rig.m_device.PreambleStart();
        state.counters["preamble_reports"] = rig.m_device.PreambleReports();
        state.counters["preamble_per_s"] = rig.m_device.PreambleReports() / (Ms(rig.m_device.PreambleSpan()) / 1000.0);
        state.counters["preamble_to_apply_ms"] = Ms(apply - preambleStart);
        state.counters["apply_to_erase_ms"] = Ms(erase - apply);
        state.counters["erase_extra_ms"] = Ms(firstRecord - erase) - DeviceEraseMs;
        state.counters["record_extra_ms"] = Ms(lastRecord - firstRecord) / double(records - 1) - DeviceWriteMs;
        state.counters["total_s"] = Ms(end - start) / 1000.0;
    }
}

void BM_FirmwareUpdateOverUsb(benchmark::State& state)
{
    Update(state, true);
}

void BM_FirmwareUpdateOverTcp(benchmark::State& state)
{
    Update(state, false);
}

BENCHMARK(BM_FirmwareUpdateOverUsb)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FirmwareUpdateOverTcp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
