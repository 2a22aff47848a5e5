/*
 * Measures the cost of rendering voices the way the instrument does. One shared waveform provider
 * is built on first use, and a program block switches on all three oscillators with LFO,
 * saturation and filter, plus sub and click. Each voice is linked to that block, seeded, sized for
 * 512-frame blocks, given waveforms and unison, then triggered. The timed loop calls RenderSample
 * for every voice at each frame, then MixOscillators once per voice per block.
 */
#include "engine/modulation/PitchEnvelope.h"
#include "engine/oscillators/WaveformProvider.h"
#include "engine/voice/Note.h"
#include "engine/voice/VoiceProgramSlots.h"

#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using Vorelan::Note;
namespace VoiceSlot = Vorelan::VoiceSlot;

namespace {

constexpr int kBlock = 512;
constexpr double kRate = 44100.0;

const Vorelan::WaveformProvider& Waves()
{
    // Built once on the first call and kept for the rest of the process, so every voice and every
    // benchmark run reads the same tables.
    static Vorelan::WaveformProvider* provider = [] {
        auto* p = new Vorelan::WaveformProvider(std::string());
        p->Init();
        p->BuildOscillators();
        return p;
    }();
    return *provider;
}

// Voices of a three-oscillator unison patch (sawtooth shape, a wavetable, a triangle shape,
// each with LFO, saturation and filter) plus sub and click, rendered as the instrument does:
// a tick per frame, a mix per block. Reported as seconds of CPU per second of audio.
void BM_VoicesThreeOscillatorUnison(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Value-initialised, so every slot not set below reads 0.
    std::array<double, VoiceSlot::kSlotCount> program{};
    for (int k = 0; k < 3; ++k) {
        double* osc = program.data() + k * VoiceSlot::kOscStride;
        osc[VoiceSlot::kOscOnOff] = 1.0;
        osc[VoiceSlot::kOscPhase] = 0.3;
        osc[VoiceSlot::kOscVolume] = 0.8;
        osc[VoiceSlot::kOscSat] = 0.2;
        // Spreads the oscillators across the stereo field: pans 0.3, 0.5 and 0.7 for k = 0, 1, 2.
        osc[VoiceSlot::kOscPan] = 0.3 + 0.2 * k;
        osc[VoiceSlot::kOscFilterBalance] = 0.4;
        osc[VoiceSlot::kOscFilterCutoff] = 0.7;
        osc[VoiceSlot::kOscFilterResonance] = 0.3;
        osc[VoiceSlot::kOscLfoToTune] = 0.1;
        osc[VoiceSlot::kOscLfoToFilter] = 0.2;
    }
    program[VoiceSlot::kEnvVelocity] = program[VoiceSlot::kEnvAmount] = 1.0;
    program[VoiceSlot::kFilterEnvVelocity] = program[VoiceSlot::kFilterEnvAmount] = 1.0;
    program[VoiceSlot::kSubAmount] = 0.5;
    program[VoiceSlot::kSubClick] = 0.3;
    program[VoiceSlot::kTranspose] = 1.0;
    double bend = 1.0;
    Vorelan::PitchEnvelope pitchEnvelope;
    pitchEnvelope.amount = 0.2;
    pitchEnvelope.decay = 0.2;
    std::atomic<double> tempo{120.0};

    std::vector<std::unique_ptr<Note>> voices;
    for (int i = 0; i < count; ++i) {
        auto v = std::make_unique<Note>();
        v->SetLinks({program.data(), &bend, &Waves(), &pitchEnvelope, &tempo});
        v->SeedNoise(static_cast<uint32_t>(i));
        v->SetSampleRate(kRate);
        v->EnsureBlockBuffers(kBlock);
        // Waveform = floor(40 v + 0.5), so 1/40 selects 1, 14/40 selects 14 and 5/40 selects 5.
        v->SelectWaveform(1, 1.0 / 40.0);  // sawtooth shape
        v->SelectWaveform(2, 14.0 / 40.0); // wavetable
        v->SelectWaveform(3, 5.0 / 40.0);  // triangle shape
        v->unisonCount = 2;
        v->unisonDetune[0] = v->unisonDetune[1] = 0.2;
        for (Vorelan::Modulator& lfo : v->lfo)
            lfo.SetRate(0.2);
        // Keys cycle through 36..83, so with 64 voices voice 48 plays key 36 again.
        v->SetPitch(36 + i % 48);
        v->Trigger(100);
        voices.push_back(std::move(v));
    }
    Vorelan::StereoBuffer main(kBlock);
    std::vector<double> sub(kBlock), volume(kBlock), filter(kBlock), scope(kBlock * 5);

    for (auto _ : state) {
        // MixOscillators adds into main, so main must be cleared before each block.
        main.Clear(kBlock);
        for (int f = 0; f < kBlock; ++f)
            for (auto& v : voices)
                v->RenderSample();
        for (auto& v : voices)
            v->MixOscillators(main, sub.data(), volume.data(), filter.data(), scope.data(), kBlock);
        benchmark::DoNotOptimize(main.left[kBlock - 1]);
    }
    // kIsRate with kInvert gives CPU seconds per audio second: 1000 iterations are 1000 * 512 /
    // 44100 ≈ 11.6 s of audio, and 0.116 s of CPU reports 0.01.
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(double(state.iterations()) * kBlock / kRate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VoicesThreeOscillatorUnison)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
