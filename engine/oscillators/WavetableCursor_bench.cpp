#include "engine/core/Fft4096.h"
#include "engine/oscillators/BandLimitedOscillator.h"
#include "engine/oscillators/WavetableCursor.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using Vorelan::BandLimitedOscillator;
using Vorelan::WavetableCursor;

namespace {

constexpr int kBlock = 4096; // samples per iteration

const BandLimitedOscillator& Sawtooth()
{
    static BandLimitedOscillator osc;
    if (osc.count == 0) {
        std::vector<double> wave(Vorelan::kFftSize);
        for (int n = 0; n < Vorelan::kFftSize; ++n)
            wave[n] = 2.0 * n / Vorelan::kFftSize - 1.0;
        osc.BuildFromWaveform(wave.data());
    }
    return osc;
}

// One cursor at a steady pitch (argument in Hz at 44.1 kHz): a table search and one linear
// interpolation per sample.
void BM_WavetableCursorSteady(benchmark::State& state)
{
    WavetableCursor cursor;
    cursor.oscillator = &Sawtooth();
    cursor.increment = static_cast<double>(state.range(0)) / 44100.0;
    for (auto _ : state)
        for (int i = 0; i < kBlock; ++i)
            benchmark::DoNotOptimize(cursor.NextSample());
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_WavetableCursorSteady)->Arg(55)->Arg(440)->Arg(3520);

// As a voice drives it: the increment set anew every sample, sweeping 30 Hz .. 8 kHz
// exponentially so that every band is visited.
void BM_WavetableCursorSweep(benchmark::State& state)
{
    std::vector<double> increments(kBlock);
    for (int i = 0; i < kBlock; ++i)
        increments[i] = 30.0 * std::pow(8000.0 / 30.0, static_cast<double>(i) / kBlock) / 44100.0;
    WavetableCursor cursor;
    cursor.oscillator = &Sawtooth();
    for (auto _ : state)
        for (int i = 0; i < kBlock; ++i) {
            cursor.increment = increments[i];
            benchmark::DoNotOptimize(cursor.NextSample());
        }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_WavetableCursorSweep);

// The same sweep through the run form, as the voice renders a chunk.
void BM_WavetableCursorSweepRun(benchmark::State& state)
{
    std::vector<double> increments(kBlock);
    for (int i = 0; i < kBlock; ++i)
        increments[i] = 30.0 * std::pow(8000.0 / 30.0, static_cast<double>(i) / kBlock) / 44100.0;
    std::vector<double> out(kBlock, 0.0);
    WavetableCursor cursor;
    cursor.oscillator = &Sawtooth();
    for (auto _ : state) {
        cursor.AddRun(increments.data(), out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_WavetableCursorSweepRun);

} // namespace
