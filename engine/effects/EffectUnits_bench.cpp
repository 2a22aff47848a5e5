// Each effect unit on a 512-frame stereo block of noise; items per second are stereo frames.
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/effects/EnvFollower.h"
#include "engine/effects/Phaser.h"
#include "engine/effects/RingModulator.h"
#include "engine/effects/Saturator.h"
#include "engine/effects/SoftKneeLimiter.h"
#include "engine/effects/TempoDelay.h"
#include "platform/crt/CrtRandom.h"

#include <benchmark/benchmark.h>

using namespace Vorelan;

namespace {

// Block length shared by the copy, the processing call and the item count. Every iteration handles
// 512 stereo frames.
constexpr int kFrames = 512;

// A fresh noise block per iteration would dominate; the units run on a copy of one.
struct NoiseBlock {
    // Holds the noise, generated once. Every iteration copies it into io, so each unit starts each
    // pass from the same input rather than from its own previous output.
    StereoBuffer source{kFrames};
    StereoBuffer io{kFrames};
    NoiseBlock()
    {
        // A fixed seed gives every benchmark and every run the same noise, scaled to half
        // amplitude.
        crt::CrtRandom random(1);
        for (int i = 0; i < kFrames; ++i) {
            source.left[i] = 0.5 * crt::WhiteNoise(random);
            source.right[i] = 0.5 * crt::WhiteNoise(random);
        }
    }
    // Copies both channels of source into io and returns io. The copy sits inside the timed loop,
    // so its cost counts in every measurement.
    StereoBuffer& Fresh()
    {
        std::copy(source.left, source.left + kFrames, io.left);
        std::copy(source.right, source.right + kFrames, io.right);
        return io;
    }
};

template <class Process> void Run(benchmark::State& state, Process&& process)
{
    NoiseBlock block;
    for (auto _ : state) {
        StereoBuffer& io = block.Fresh();
        process(io);
        // Reading the last left sample through DoNotOptimize keeps the compiler from discarding
        // the processing as unused work.
        benchmark::DoNotOptimize(io.left[kFrames - 1]);
    }
    // Items are iterations times 512, so the items-per-second figure counts stereo frames per
    // second.
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_RingModulator(benchmark::State& state)
{
    RingModulator ring;
    ring.SetAmount(0.8);
    ring.SetFrequency(0.3);
    // The arguments 0, 2 and 4 give waveforms 0, 0.5 and 1.0.
    ring.SetWaveform(state.range(0) / 4.0);
    Run(state, [&](StereoBuffer& io) { ring.ProcessBlock(io, kFrames); });
}
BENCHMARK(BM_RingModulator)->Arg(0)->Arg(2)->Arg(4);

void BM_Phaser(benchmark::State& state)
{
    Phaser phaser;
    phaser.SetDepth(0.8);
    phaser.SetFeedback(0.7);
    phaser.SetRate(0.1);
    Run(state, [&](StereoBuffer& io) { phaser.ProcessBlock(io, kFrames); });
}
BENCHMARK(BM_Phaser);

void BM_Saturator(benchmark::State& state)
{
    // Static, so the provider is built once and reused by every run of this benchmark.
    static const DistortionDataProvider provider;
    Saturator saturator(0);
    saturator.AssignCurve(provider);
    saturator.SetAmount(0.7);
    Run(state, [&](StereoBuffer& io) { saturator.ProcessBlock(io, kFrames); });
}
BENCHMARK(BM_Saturator);

void BM_SoftKneeLimiter(benchmark::State& state)
{
    SoftKneeLimiter limiter;
    limiter.SetThreshold(0.3);
    // The limiter only offers a per-frame call, so the lambda loops over the frames itself.
    Run(state, [&](StereoBuffer& io) {
        for (int i = 0; i < kFrames; ++i)
            limiter.ProcessFrame(io.left[i], io.right[i]);
    });
}
BENCHMARK(BM_SoftKneeLimiter);

void BM_EnvFollower(benchmark::State& state)
{
    EnvFollower follower;
    follower.SetTimes(0.01, 0.5);
    Run(state, [&](StereoBuffer& io) { follower.ProcessBlock(io, kFrames); });
}
BENCHMARK(BM_EnvFollower);

void BM_TempoDelay(benchmark::State& state)
{
    TempoDelay delay;
    delay.SetSampleRate(44100.0);
    delay.SetAmount(0.5);
    delay.SetFeedback(0.6);
    delay.SetDamping(0.5);
    delay.SetSpread(0.8);
    Run(state, [&](StereoBuffer& io) { delay.ProcessBlock(io, kFrames); });
}
BENCHMARK(BM_TempoDelay);

} // namespace
