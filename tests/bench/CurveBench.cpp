// How long the response graph waits for its curves while the user drags a band: one band's
// response, one output channel from scratch, all twelve outputs from scratch, and one band edited
// with its channel summed again. Every band is audible, so nothing takes the flat shortcut.

#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "tests/bench/CurveFloor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr GraphRect Plot{0, 0, 900, 300};
constexpr int OutputChannels = 12;

// An output channel with every equaliser band boosted or cut and both crossovers working.
std::unique_ptr<CKTVEQ> BusyOutputChannel(int channel)
{
    auto list = std::make_unique<CKTVEQ>();
    list->BuildOutputBands(30, 32, 12, 20, 20000);
    list->Layout(Plot);
    for (int i = 0; i < 31; ++i) {
        CFilter* band = list->GetAt(i);
        band->SetGainStep(200 + ((i + channel) % 7 - 3) * 25 + 3);
        band->SetBandwidthStep(20 + (i * 7) % 200);
    }
    CFilter* highPass = list->GetAt(31);
    highPass->SetAlign(ALIGN_LINKWITZ_RILEY, 0);
    highPass->SetSlope(3, 0);
    highPass->SetFreq(80 + channel, 0);
    CFilter* lowPass = list->GetAt(32);
    lowPass->SetAlign(ALIGN_BESSEL, 0);
    lowPass->SetSlope(7, 0);
    lowPass->SetFreq(8000 - channel, 0);
    return list;
}

void RecomputeChannel(CKTVEQ& list)
{
    for (int i = 0; i < list.GetSize(); ++i)
        list.GetAt(i)->Recompute();
    list.SumResponseRowsF();
}

void BM_OneBandResponse(benchmark::State& state)
{
    CFilter band;
    band.SetGraphRect(Plot);
    switch (state.range(0)) {
    case 0:
        state.SetLabel("peaking");
        band.SetGainStep(260);
        break;
    case 1:
        state.SetLabel("Linkwitz-Riley 24 dB/Oct high-pass");
        band.SetEqBand(0);
        band.SetType(FILTER_HPF);
        band.SetSlope(3, 0);
        band.SetFreq(100, 0);
        break;
    default:
        state.SetLabel("Bessel 48 dB/Oct low-pass");
        band.SetEqBand(0);
        band.SetType(FILTER_LPF);
        band.SetAlign(ALIGN_BESSEL, 0);
        band.SetSlope(7, 0);
        band.SetFreq(5000, 0);
        break;
    }
    for (auto _ : state) {
        band.Recompute();
        benchmark::DoNotOptimize(band.GetResponse().data());
    }
}
BENCHMARK(BM_OneBandResponse)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ChannelFromScratch(benchmark::State& state)
{
    auto list = BusyOutputChannel(0);
    for (auto _ : state) {
        RecomputeChannel(*list);
        benchmark::DoNotOptimize(list->GetCurveF().data());
    }
}
BENCHMARK(BM_ChannelFromScratch)->Unit(benchmark::kMicrosecond);

void BM_TwelveOutputsFromScratch(benchmark::State& state)
{
    std::array<std::unique_ptr<CKTVEQ>, OutputChannels> outputs;
    for (int ch = 0; ch < OutputChannels; ++ch)
        outputs[ch] = BusyOutputChannel(ch);
    for (auto _ : state) {
        for (auto& list : outputs)
            RecomputeChannel(*list);
        benchmark::DoNotOptimize(outputs.back()->GetCurveF().data());
    }
}
BENCHMARK(BM_TwelveOutputsFromScratch)->Unit(benchmark::kMicrosecond);

// The floor beside it: the same work as plain loops compiled for this processor.
void BM_TwelveOutputsFloor(benchmark::State& state)
{
    FloorRows rows;
    int step = 0;
    for (auto _ : state) {
        ComputeFloorCurves(step++ & 1, rows);
        benchmark::DoNotOptimize(rows.back().data());
    }
}
BENCHMARK(BM_TwelveOutputsFloor)->Unit(benchmark::kMicrosecond);

// One drag step: a band's gain changes (layout and response) and its channel is summed again.
void BM_OneBandEditedAndResummed(benchmark::State& state)
{
    auto list = BusyOutputChannel(0);
    CFilter* band = list->GetAt(17);
    int step = 250;
    for (auto _ : state) {
        step = step == 250 ? 251 : 250;
        band->SetGainStep(step);
        list->SumResponseRowsF();
        benchmark::DoNotOptimize(list->GetCurveF().data());
    }
}
BENCHMARK(BM_OneBandEditedAndResummed)->Unit(benchmark::kMicrosecond);

} // namespace
