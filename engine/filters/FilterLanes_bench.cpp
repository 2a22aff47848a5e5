#include "engine/filters/BiquadLanes.h"
#include "engine/filters/CascadeLanes.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

using namespace Vorelan;

namespace {

constexpr int kFrames = 512; // a block per iteration
constexpr int kLanes = 4;

// Noise in every lane, each lane's cutoff gliding by 2 % over the block, as a slow envelope or
// LFO moves it.
struct LaneSignals {
    std::vector<double> cutoff = std::vector<double>(kFrames * kLanes);
    std::vector<double> input = std::vector<double>(kFrames * kLanes);
    std::vector<double> output = std::vector<double>(kFrames * kLanes);

    LaneSignals()
    {
        uint32_t seed = 1;
        for (int i = 0; i < kFrames; ++i)
            for (int j = 0; j < kLanes; ++j) {
                seed = seed * 1664525u + 1013904223u; // noise in [-1, 1)
                input[i * kLanes + j] = seed / 2147483648.0 - 1.0;
                cutoff[i * kLanes + j] = (0.2 + 0.1 * j) * (1.0 + 0.02 * i / kFrames);
            }
    }
};

// Four cascades (low-, high-, band- and low-pass), a block at a time, at 44.1 kHz (the
// coefficients as they are) and at 48 kHz (mapped to the rate).
void BM_CascadeLanes(benchmark::State& state)
{
    VlFilterPaulKellett filters[kLanes];
    for (int j = 0; j < kLanes; ++j) {
        filters[j].SetMode(j % 3);
        filters[j].SetSampleRate(static_cast<double>(state.range(0)));
    }
    LaneSignals signals;
    CascadeLanes lanes;
    for (auto _ : state) {
        for (VlFilterPaulKellett& filter : filters)
            lanes.Add(filter, 0.6);
        lanes.Run(signals.cutoff.data(), signals.input.data(), signals.output.data(), kFrames);
        lanes.Finish();
        benchmark::DoNotOptimize(signals.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_CascadeLanes)->ArgName("rate")->Arg(44100)->Arg(48000);

// Two low- and two high-pass Butterworth sections, a block at a time.
void BM_BiquadLanes(benchmark::State& state)
{
    BiquadTweakedButterworthLP<double> lowPass[2];
    BiquadTweakedButterworthHP<double> highPass[2];
    LaneSignals signals;
    BiquadLanes lanes;
    for (auto _ : state) {
        lanes.Add(lowPass[0], 0.3);
        lanes.Add(highPass[0], 0.3);
        lanes.Add(lowPass[1], 0.6);
        lanes.Add(highPass[1], 0.6);
        lanes.Run(signals.cutoff.data(), signals.input.data(), signals.output.data(), kFrames);
        lanes.Finish();
        benchmark::DoNotOptimize(signals.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_BiquadLanes);

} // namespace
