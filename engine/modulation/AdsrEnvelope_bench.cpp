/*
 * Times three hot paths of the engine over blocks of 4096 steps: a voice's volume and filter
 * envelopes run through whole notes, a pitch envelope's ValueAt at times spread over the block,
 * and a click layer's Blend. Each reports items per step, so the results compare per sample.
 */
#include "engine/modulation/AdsrEnvelope.h"
#include "engine/modulation/PitchEnvelope.h"
#include "engine/oscillators/ClickSamples.h"
#include "engine/oscillators/MultiSampler.h"

#include <benchmark/benchmark.h>

using Vorelan::AdsrEnvelope;

namespace {

constexpr int kBlock = 4096; // samples per iteration

// A voice's two envelopes through whole notes: attack, decay, sustain, release, idle.
void BM_AdsrEnvelopePair(benchmark::State& state)
{
    AdsrEnvelope volume("Volume Envelope");
    AdsrEnvelope filter("Filter Envelope");
    for (AdsrEnvelope* env : {&volume, &filter}) {
        // At the default 44.1 kHz this gives an attack of 220.5 samples, a decay of 882 and a
        // release of 1323.
        env->SetTimeScale(0.02); // 0.1 s per normalised time
        env->SetAttack(0.05);
        env->SetDecay(0.2);
        env->SetSustain(0.5);
        env->SetRelease(0.3);
    }
    // Counts on across iterations, so each 8192-sample note spans two blocks: triggered at 0 and
    // released at 4096, it is idle long before the next trigger.
    long sample = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i, ++sample) {
            const long inNote = sample % 8192;
            if (inNote == 0) {
                volume.Trigger();
                filter.Trigger();
            } else if (inNote == 4096) {
                volume.Release();
                filter.Release();
            }
            benchmark::DoNotOptimize(volume.NextSample());
            benchmark::DoNotOptimize(filter.NextSample());
        }
    }
    // kBlock steps per iteration; each step runs both envelopes.
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_AdsrEnvelopePair);

void BM_PitchEnvelopeValueAt(benchmark::State& state)
{
    Vorelan::PitchEnvelope env;
    env.amount = 0.5;
    env.decay = 0.3;
    env.power = 0.4;
    env.drop = 0.1;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i)
            benchmark::DoNotOptimize(env.ValueAt(i / 44100.0 * 8.0));
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_PitchEnvelopeValueAt);

void BM_ClickLayerBlend(benchmark::State& state)
{
    Vorelan::MultiSampler layer;
    const double zero = 0.0;
    layer.AppendBuffer(&zero, 1, 44100.0);
    Vorelan::ClickSamples::AppendTo(layer);
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i)
            benchmark::DoNotOptimize(layer.Blend(0.47, i / 44100.0 * 2.0));
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ClickLayerBlend);

} // namespace
