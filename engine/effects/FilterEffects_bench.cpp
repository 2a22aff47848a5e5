// Stereo block throughput of the filter-based effect units, in frames per second, settled and
// with a parameter glide running in every block (coefficients recomputed per sample).
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/effects/DumpExpand.h"
#include "engine/effects/Equalizer.h"
#include "engine/effects/FilterUnit.h"
#include "engine/testing/StereoBlockSignals.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace Vorelan;

namespace {

// Frames per ProcessBlock call. Items processed count these frames, so the reported rate is frames
// per second.
constexpr int kBlock = 512;

// One provider is shared by every benchmark and built on first use.
const DistortionDataProvider& Provider()
{
    static const DistortionDataProvider provider;
    return provider;
}

// Times ProcessBlock on a fresh copy of the same noise in each iteration. With `glide` set, the
// knob alternates between 0.3 and 0.7 before every block, so a glide is always running.
template <typename Unit, typename Knob>
void Run(benchmark::State& state, Unit& unit, Knob&& knob, bool glide)
{
    StereoBuffer noise(kBlock), block(kBlock);
    unsigned seed = 1;
    Vorelan::testing::FillNoise(noise, kBlock, seed, 0.5);
    int n = 0;
    for (auto _ : state) {
        if (glide)
            knob(unit, (n++ & 1) ? 0.3 : 0.7);
        // Fresh noise every block keeps the filters out of the denormal range.
        std::copy(noise.left, noise.left + kBlock, block.left);
        std::copy(noise.right, noise.right + kBlock, block.right);
        unit.ProcessBlock(block, kBlock);
        benchmark::DoNotOptimize(block.left[kBlock - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_FilterUnit(benchmark::State& state)
{
    FilterUnit unit;
    unit.CreateFilters(Provider());
    unit.SelectFilterB(0.6); // 24 dB low-pass
    unit.SetCutoff(0.6);
    unit.SetResonance(0.4);
    unit.SetDrive(0.5);
    Run(
        state, unit, [](FilterUnit& u, double x) { u.SetCutoff(x); }, state.range(0) != 0);
}

void BM_DumpExpand(benchmark::State& state)
{
    DumpExpand unit;
    unit.SetPosition(0.3);
    Run(
        state, unit, [](DumpExpand& u, double x) { u.SetPosition(x); }, state.range(0) != 0);
}

void BM_Equalizer(benchmark::State& state)
{
    Equalizer unit;
    // All three bands at 0.6, which is -24 + 48 * 0.6 = +4.8 dB, so even the settled run filters
    // with non-flat shelves.
    for (int band = 0; band < 3; ++band)
        unit.SetBandGain(band, 0.6);
    Run(
        state, unit, [](Equalizer& u, double x) { u.SetBandGain(Equalizer::kMid, x); },
        state.range(0) != 0);
}

} // namespace

// Arg 0 measures the settled unit and Arg 1 the gliding one.
BENCHMARK(BM_FilterUnit)->ArgName("gliding")->Arg(0)->Arg(1);
BENCHMARK(BM_DumpExpand)->ArgName("gliding")->Arg(0)->Arg(1);
BENCHMARK(BM_Equalizer)->ArgName("gliding")->Arg(0)->Arg(1);
