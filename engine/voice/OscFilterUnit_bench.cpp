#include "engine/voice/OscFilterUnit.h"

#include "platform/crt/CrtRandom.h"

#include <benchmark/benchmark.h>
#include <vector>

using Vorelan::OscFilterUnit;

namespace {

constexpr int kBlock = 4096; // samples per iteration

// One oscillator's filter unit on noise with the cutoff sweeping every sample, as an envelope or
// LFO drives it. Arguments: left and right type index (0..4).
void BM_OscFilterUnit(benchmark::State& state)
{
    OscFilterUnit unit;
    unit.SelectLeftType(state.range(0) * 0.25);
    unit.SelectRightType(state.range(1) * 0.25);
    unit.SetBalanceTarget(0.5);
    std::vector<double> input(kBlock), cutoff(kBlock);
    crt::CrtRandom random(1);
    for (int i = 0; i < kBlock; ++i) {
        input[i] = crt::WhiteNoise(random);
        cutoff[i] = 0.1 + 0.8 * i / kBlock;
    }
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i)
            benchmark::DoNotOptimize(unit.ProcessSample(input[i], cutoff[i], 0.6));
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

} // namespace

BENCHMARK(BM_OscFilterUnit)
    ->ArgNames({"left", "right"})
    ->Args({0, 3})  // defaults: cascade low-pass, Butterworth high-pass
    ->Args({0, 1})  // two cascades
    ->Args({3, 4}); // two biquads, two tangents per sample
