#include "engine/distortion/DistortionStage.h"
#include "platform/crt/CrtRandom.h"

#include <benchmark/benchmark.h>
#include <vector>

using Vorelan::DistortionStage;

namespace {

constexpr int kBlock = 512; // frames per iteration, stereo

// The stage with every unit on: rate reducer, 12-bit quantiser, gate, waveshaper in mode 2 with
// cubic lookups, sine-bump dynamic shaper in mode 3, both envelope modulations.
void BM_DistortionStageAllUnits(benchmark::State& state)
{
    static const Vorelan::DistortionDataProvider provider;
    DistortionStage stage(provider);
    stage.PrepareCurves();
    stage.SetBlockSize(kBlock);
    const std::pair<int, double> settings[] = {
        {100, 1.0}, {101, 0.8}, {102, 33 / 41.0}, {103, 1.0}, {104, 1.0}, {105, 0.7},
        {107, 0.0}, {108, 1.0}, {110, 0.58},      {111, 0.8}, {112, 0.3}};
    for (const auto& [id, value] : settings)
        stage.SetParameter(id, value);

    crt::CrtRandom random(3);
    std::vector<double> left(kBlock), right(kBlock), envelope(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        left[i] = 0.8 * crt::WhiteNoise(random);
        right[i] = 0.8 * crt::WhiteNoise(random);
        envelope[i] = 1.0 - i / double(kBlock);
    }
    Vorelan::StereoBuffer block(kBlock);
    for (auto _ : state) {
        std::copy(left.begin(), left.end(), block.left);
        std::copy(right.begin(), right.end(), block.right);
        stage.ProcessBlock(block, envelope.data(), envelope.data(), kBlock);
        benchmark::DoNotOptimize(block.left[kBlock - 1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock); // stereo frames
}
BENCHMARK(BM_DistortionStageAllUnits);

} // namespace
