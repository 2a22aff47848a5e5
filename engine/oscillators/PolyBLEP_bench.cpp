/*
 * Times PolyBLEP's shapes and two noise sources over blocks of 512 frames with Google Benchmark,
 * reporting frames per second through SetItemsProcessed. BM_PolyBLEP calls CurrentSample frame by
 * frame and advances and wraps the phase itself, while BM_PolyBLEPRun passes a whole block of
 * increments to AddRun; each shape benchmark takes its type from the benchmark argument. Sums and
 * outputs go through DoNotOptimize so the work is not optimized away.
 */
#include "engine/core/Phase.h"
#include "engine/oscillators/PinkNoise.h"
#include "engine/oscillators/PolyBLEP.h"
#include "platform/crt/CrtRandom.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kBlockFrames = 512;

// One block of a shape at 110 Hz, 44.1 kHz, advancing the phase as a voice does.
void BM_PolyBLEP(benchmark::State& state)
{
    Vorelan::PolyBLEP osc;
    osc.type = static_cast<int>(state.range(0));
    // About 0.0025 cycles a frame, far below the quarter cycle a frame at which the tests show
    // every type turning into a sine, so each type runs its own shape.
    osc.increment = 110.0 / 44100.0;
    osc.width = 0.3;
    double sum = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kBlockFrames; ++i) {
            // The offset is added here, as AddRun adds it, so both benchmarks do the same work per
            // frame.
            sum += osc.CurrentSample() + osc.offset;
            osc.phase = Vorelan::WrapPhase(osc.phase + osc.increment);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_PolyBLEP)
    ->ArgName("type")
    ->Arg(Vorelan::PolyBLEP::kSine)
    ->Arg(Vorelan::PolyBLEP::kTriangle)
    ->Arg(Vorelan::PolyBLEP::kSquare)
    ->Arg(Vorelan::PolyBLEP::kRectangle)
    ->Arg(Vorelan::PolyBLEP::kSawtooth);

// The same through the run form, the increment gliding slightly as FM would move it.
void BM_PolyBLEPRun(benchmark::State& state)
{
    Vorelan::PolyBLEP osc;
    osc.type = static_cast<int>(state.range(0));
    osc.width = 0.3;
    std::vector<double> increments(kBlockFrames), out(kBlockFrames, 0.0);
    for (int i = 0; i < kBlockFrames; ++i)
        increments[i] = 110.0 / 44100.0 * (1.0 + 0.001 * i / kBlockFrames);
    for (auto _ : state) {
        // AddRun adds into out rather than overwriting it, and keeps osc.phase running from one
        // block to the next.
        osc.AddRun(increments.data(), out.data(), kBlockFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_PolyBLEPRun)
    ->ArgName("type")
    ->Arg(Vorelan::PolyBLEP::kSine)
    ->Arg(Vorelan::PolyBLEP::kTriangle)
    ->Arg(Vorelan::PolyBLEP::kSquare)
    ->Arg(Vorelan::PolyBLEP::kRectangle)
    ->Arg(Vorelan::PolyBLEP::kSawtooth);

void BM_PinkNoise(benchmark::State& state)
{
    Vorelan::PinkNoise noise(1600);
    double sum = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kBlockFrames; ++i)
            sum += noise.NextSample();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_PinkNoise);

void BM_WhiteNoise(benchmark::State& state)
{
    crt::CrtRandom random(1800);
    double sum = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kBlockFrames; ++i)
            sum += crt::WhiteNoise(random);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_WhiteNoise);

} // namespace
