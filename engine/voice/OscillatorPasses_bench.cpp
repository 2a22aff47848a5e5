/*
 * Times FeedOscillatorFilter over one 64-frame chunk on whichever path the processor selects,
 * reporting frames processed per second.
 */
#include "engine/voice/OscillatorPasses.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace Vorelan;

namespace {

constexpr int kFrames = 64; // a voice's chunk

// The saturation, cutoff and LFO level pass over one oscillator's chunk.
void BM_FeedOscillatorFilter(benchmark::State& state)
{
    // Cutoff 0.6, LFO depths 0.3 on the filter and 0.1 on the level; saturates stays true with no
    // held drive, so the per-frame drives of 0.2 are read and every frame is soft-clipped.
    const FilterFeed feed{0.6, 0.3, 0.1};
    std::vector<double> lfo(kFrames), sats(kFrames, 0.2), envelope(kFrames), source(kFrames);
    std::vector<double> samples(kFrames), cutoffs(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        lfo[i] = std::sin(0.01 * i);
        envelope[i] = 0.7 + 0.001 * i;
        // Amplitude 1.5 sends some frames past ±1, where the saturation holds.
        source[i] = std::sin(0.3 * i) * 1.5;
    }
    for (auto _ : state) {
        // The pass overwrites samples in place, so each iteration starts again from the
        // unsaturated source.
        samples = source;
        FeedOscillatorFilter(feed, lfo.data(), sats.data(), envelope.data(), samples.data(),
                             cutoffs.data(), kFrames);
        benchmark::DoNotOptimize(samples.data());
        benchmark::DoNotOptimize(cutoffs.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FeedOscillatorFilter);

} // namespace
