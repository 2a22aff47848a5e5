#include "engine/voice/Note.h"

#include "engine/core/ChoiceIndex.h"
#include "engine/core/Phase.h"
#include "engine/core/SimdLevel.h"
#include "engine/core/SineCycles.h"
#include "engine/modulation/ModulatorLanes.h"
#include "engine/modulation/PitchEnvelope.h"
#include "engine/oscillators/ClickSamples.h"
#include "engine/oscillators/SincInterpolator.h"
#include "engine/oscillators/WaveformProvider.h"
#include "engine/voice/OscillatorPasses.h"
#include "engine/voice/VoiceProgramSlots.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Vorelan {

namespace {

// Gain of the first 16 frames of a note, against the click of a phase that does not start at 0.
constexpr double kStartRamp[Note::kRampSteps] = {
    0.0,   0.125, 0.241666666666667, 0.35, 0.45,  0.541666666666667, 0.625, 0.7, 0.766666666666667,
    0.825, 0.875, 0.916666666666667, 0.95, 0.975, 0.991666666666667, 1.0};

// Base frequencies of the fixed-pitch kick modes 3..7, Hz.
constexpr double kKickFrequency[5] = {43.65, 46.25, 49.0, 51.91, 65.4};

constexpr double kSemitoneRatio = 1.0594630943592953; // 2^(1/12)
constexpr double kArpeggioKeep = 0.442305198;         // arpeggio glide per sample at 44.1 kHz
constexpr double kArpeggioNew = 0.557694802;
constexpr int64_t kMaxArpStep = int64_t{1} << 30; // samples

// A value that cannot reach an increment as NaN or infinity.
inline double Finite(double v) noexcept
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

Note::Note()
{
    // The click layer's position 0: one silent frame, so small blend values fade click 1 in.
    const double silence = 0.0;
    clickLayer.AppendBuffer(&silence, 1, 44100.0);
    Initialise();
}

void Note::Initialise()
{
    for (int k = 0; k < 3; ++k) {
        majorIntervals[k] = std::pow(kSemitoneRatio, k == 0 ? 0 : (k == 1 ? 4 : 7));
        minorIntervals[k] = std::pow(kSemitoneRatio, k == 0 ? 0 : (k == 1 ? 3 : 7));
    }
    intervals = majorIntervals;

    for (int k = 0; k < kOscillators; ++k) {
        oscFilter[k].ConfigureModes();
        volumeSmoother[k] = panSmoother[k] = satSmoother[k] =
            OnePoleSmoother{kSmoothKeep1ms, kSmoothTake1ms};
        pitchFactor[k] = 1.0;
        tuneFactor[k] = 1.0;
        lfo[k].depth = 1.0;
        lfo[k].baseFrequency = 20.0;
        lfo[k].Restart();
        for (PolyBLEP& shape : shapes[k]) {
            shape.type = PolyBLEP::kSawtooth;
            shape.phase = 0.0;
        }
        for (WavetableCursor& cursor : cursors[k])
            cursor.phase = 0.0;
    }
    unisonDetune[1] = unisonDetune[0];
    unisonDetune[2] = 0.75 * unisonDetune[0];
    unisonDetune[3] = 0.5 * unisonDetune[0];
    unisonDetune[4] = 0.25 * unisonDetune[0];

    subPhase = 0.0;
    samplesSinceTrigger = 0;
    rampStep = 0;
    rampFraction = 0.0;
    frameIndex = 0;
    startOffset = 0;
    releaseFrame = -1;
    chokeFrame = -1;
    chokeGain = 1.0;
    arpCounter = 0;
    arpStepIndex = 0;
    volumeEnvelope.Reset();
    filterEnvelope.Reset();
    velocity = 1.0;
    fmModulator.Restart();
    links = VoiceLinks{};

    if (clickLayer.Count() == 1)
        ClickSamples::AppendTo(clickLayer);
}

void Note::SetLinks(const VoiceLinks& newLinks)
{
    links = newLinks;
    for (int k = 0; k < kOscillators; ++k)
        PointCursors(k);
}

void Note::SeedNoise(uint32_t voiceIndex) noexcept
{
    for (int k = 0; k < kOscillators; ++k) {
        noiseClock[k] = 0.0;
        noiseHeld[k] = 0.0;
        std::fill(std::begin(noiseHistory[k]), std::end(noiseHistory[k]), 0.0);
        noiseNewest[k] = 0;
        noisePrimed[k] = false;
    }
    for (uint32_t k = 0; k < kOscillators; ++k) {
        // Odd multipliers keep the 64 x 6 seeds apart.
        whiteNoise[k].Seed(voiceIndex * 2654435761u + k * 40503u + 1u);
        pinkNoise[k].Seed(voiceIndex * 2246822519u + k * 3266489917u + 7u);
        pinkNoise[k].s1 = pinkNoise[k].s2 = pinkNoise[k].s3 = 0.0;
    }
}

void Note::SetSampleRate(double rate)
{
    if (!(rate > 0.0) || !std::isfinite(rate))
        return;
    const double scale = sampleRate / rate; // old / new keeps every frequency
    AudioProcessingUnit::SetSampleRate(rate);
    inverseSampleRate = 1.0 / rate;
    volumeEnvelope.SetSampleRate(rate);
    filterEnvelope.SetSampleRate(rate);
    fmModulator.SetSampleRate(rate);
    for (int k = 0; k < kOscillators; ++k) {
        lfo[k].SetSampleRate(rate);
        oscFilter[k].SetSampleRate(rate);
        oscFilter[k].Reset();
        for (int u = 0; u < 2; ++u) {
            shapes[k][u].increment *= scale;
            shapes[k][u].sampleRate = rate;
            cursors[k][u].increment *= scale;
            cursors[k][u].sampleRate = rate;
        }
    }
    baseIncrement *= scale;
    clickLayer.SetSampleRate(rate);

    // Per-sample smoothing factors are set for 44.1 kHz; at other rates they keep their time in
    // seconds. Noise is drawn at 44.1 kHz at most.
    const double perSample44k = 44100.0 / rate;
    const bool native = rate == 44100.0;
    const double keep = native ? kSmoothKeep1ms : std::pow(kSmoothKeep1ms, perSample44k);
    for (OnePoleSmoother* group : {volumeSmoother, panSmoother, satSmoother})
        for (int k = 0; k < kOscillators; ++k) {
            group[k].keep = keep;
            group[k].take = native ? kSmoothTake1ms : 1.0 - keep;
        }
    arpKeep = native ? kArpeggioKeep : std::pow(kArpeggioKeep, perSample44k);
    arpNew = native ? kArpeggioNew : 1.0 - arpKeep;
    noiseStep = std::min(1.0, perSample44k);
    rampAdvance = perSample44k;
    chokeStep = perSample44k / kChokeFrames;
}

void Note::EnsureBlockBuffers(int frames)
{
    if (frames <= blockLength)
        return;
    blockLength = frames;
    for (DoubleArray& buffer : oscBuffer)
        buffer.Resize(frames);
    subBuffer.Resize(frames);
    clickBuffer.Resize(frames);
    ClearBlockBuffers();
}

void Note::ClearBlockBuffers() noexcept
{
    if (blockLength <= 0)
        return;
    const size_t bytes = sizeof(double) * static_cast<size_t>(blockLength);
    for (DoubleArray& buffer : oscBuffer)
        std::memset(buffer.data, 0, bytes);
    std::memset(subBuffer.data, 0, bytes);
    std::memset(clickBuffer.data, 0, bytes);
}

double Note::OscSlot(int oscillator, int slot) const noexcept
{
    return links.program[slot + oscillator * VoiceSlot::kOscStride];
}

double Note::HostTempo() noexcept
{
    if (links.hostTempo != nullptr) {
        const double tempo = links.hostTempo->load(std::memory_order_relaxed);
        if (std::isfinite(tempo) && tempo > 0.0)
            lastTempo = tempo;
    }
    return lastTempo;
}

void Note::SetPitch(int note) noexcept
{
    if (IsActive() || links.program == nullptr)
        return;
    noteNumber = note;

    const double modeValue = Slot(VoiceSlot::kNoteMode);
    noteMode = ChoiceIndex(Finite(modeValue), 9);

    double f;
    if (noteMode >= 3 && noteMode <= 7) {
        f = kKickFrequency[noteMode - 3];
    } else {
        // The standard mode sits one octave up: key 69 plays 880 Hz.
        f = 2.0 * 440.0 * std::pow(2.0, (note - 69) / 12.0);
        if (noteMode == 1)
            f *= 0.5;
        else if (noteMode == 2)
            f *= 2.0;
    }
    baseFrequency = f;
    baseIncrement = f / sampleRate;
    noteFrequency = Finite(f * Slot(VoiceSlot::kTranspose));
    fmModulator.SetFrequency(noteFrequency);

    for (int k = 0; k < kOscillators; ++k) {
        const double p = WrapPhase(OscSlot(k, VoiceSlot::kOscPhase) - 0.5);
        for (int u = 0; u < 2; ++u) {
            shapes[k][u].phase = p;
            shapes[k][u].increment = noteFrequency / shapes[k][u].sampleRate;
            cursors[k][u].phase = p;
            cursors[k][u].increment = noteFrequency / sampleRate;
        }
    }

    arpStepIndex = 0;
    arpCounter = 0;
    arpTarget = 1.0;
    arpStepFraction = 0.0625;
    intervals = noteMode == 9 ? minorIntervals : majorIntervals;
    const double length = 60.0 / HostTempo() * arpStepFraction * sampleRate;
    arpStepLength = std::clamp(static_cast<int64_t>(std::min(length, double(kMaxArpStep))),
                               int64_t{1}, kMaxArpStep);
    arpNextStep = arpStepLength;
}

void Note::Trigger(int keyVelocity) noexcept
{
    volumeEnvelope.Trigger();
    filterEnvelope.Trigger();
    samplesSinceTrigger = 0;
    rampStep = 0;
    rampFraction = 0.0;
    frameIndex = 0;
    startOffset = 0;
    subPhase = 0.0;
    releaseFrame = -1;
    chokeFrame = -1;
    chokeGain = 1.0;
    ClearBlockBuffers();
    UpdatePhases(PlanRun(), 1.0, LinkedBend());
    for (Modulator& l : lfo)
        l.Restart();
    fmModulator.Restart();
    for (OscFilterUnit& filter : oscFilter)
        filter.Reset();
    // Smoothing is for changes while a note sounds: each note starts at the current settings,
    // so the first hit after a reset sounds like every later one.
    if (links.program != nullptr) {
        for (int k = 0; k < kOscillators; ++k) {
            volumeSmoother[k].SnapTo(OscSlot(k, VoiceSlot::kOscVolume));
            panSmoother[k].SnapTo(OscSlot(k, VoiceSlot::kOscPan));
            satSmoother[k].SnapTo(OscSlot(k, VoiceSlot::kOscSat));
            oscFilter[k].SnapBalance(OscSlot(k, VoiceSlot::kOscFilterBalance));
        }
    }
    velocity = std::clamp(keyVelocity, 0, 127) / 127.0;
}

void Note::Release() noexcept
{
    if (!IsActive() || releaseFrame >= 0)
        return;
    // The frame the next RenderSample writes: the one the note off belongs to.
    releaseFrame = std::max(0, frameIndex + startOffset);
}

void Note::Choke() noexcept
{
    if (!IsActive() || IsChoking())
        return;
    chokeFrame = std::max(0, frameIndex + startOffset);
}

void Note::Stop() noexcept
{
    volumeEnvelope.Reset();
    filterEnvelope.Reset();
    releaseFrame = -1;
    chokeFrame = -1;
    chokeGain = 1.0;
}

void Note::ReturnToRest(uint32_t voiceIndex) noexcept
{
    Stop();
    SeedNoise(voiceIndex);
    for (int k = 0; k < kOscillators; ++k) {
        volumeSmoother[k].SnapTo(0.0);
        panSmoother[k].SnapTo(0.0);
        satSmoother[k].SnapTo(0.0);
        oscFilter[k].Reset();
        oscFilter[k].SnapBalance(0.0);
        lfo[k].Restart();
    }
    fmModulator.Restart();
    arpSmoothed = 1.0;
    arpTarget = 1.0;
    arpStepIndex = 0;
    arpCounter = 0;
    subPhase = 0.0;
    samplesSinceTrigger = 0;
    rampStep = 0;
    rampFraction = 0.0;
    frameIndex = 0;
    startOffset = 0;
    noteNumber = -1;
}

void Note::SelectWaveform(int oscillator, double value) noexcept
{
    if (oscillator < 1 || oscillator > kOscillators)
        return;
    const int k = oscillator - 1;
    const int w = WaveformProvider::WaveformFromValue(value);
    waveform[k] = w;

    int type = PolyBLEP::kSine;
    double width = 0.5;
    double offset = 0.0;
    switch (w) {
    case 1:
        type = PolyBLEP::kSawtooth;
        break;
    case 2:
        type = PolyBLEP::kRectangle;
        break;
    case 3: // quarter pulse, centred
        type = PolyBLEP::kRectangle;
        width = 0.25;
        offset = -0.5;
        break;
    case 4: // eighth pulse, centred
        type = PolyBLEP::kRectangle;
        width = 0.125;
        offset = -0.75;
        break;
    case 5:
        type = PolyBLEP::kTriangle;
        break;
    default:
        break;
    }
    for (PolyBLEP& shape : shapes[k]) {
        shape.type = type;
        shape.width = width;
        shape.offset = offset;
    }
    shapeFlag[k] = w <= 5 ? 1 : 0;
    noiseKind[k] = w == 8 ? kWhiteNoise : (w == 9 ? kPinkNoise : kNoNoise);
    PointCursors(k);
}

void Note::PointCursors(int oscillator) noexcept
{
    const BandLimitedOscillator* osc =
        links.waves != nullptr ? links.waves->Oscillator(waveform[oscillator]) : nullptr;
    for (WavetableCursor& cursor : cursors[oscillator])
        cursor.oscillator = osc;
}

void Note::ApplyTranspose(double transposeFactor) noexcept
{
    noteFrequency = Finite(transposeFactor * baseFrequency);
    fmModulator.SetFrequency(noteFrequency);
}

Note::RunPlan Note::PlanRun() noexcept
{
    RunPlan plan;
    if (unisonDetune[1] != detuneSetting) {
        detuneSetting = unisonDetune[1];
        detuneFactor = 1.0 / (1.0 + kSemitoneStep * detuneSetting);
    }
    plan.detune = detuneFactor;
    plan.unison = unisonCount >= 2 ? 2 : 1;
    if (links.program == nullptr)
        return plan;
    plan.phases = true;
    plan.renders = !bypass && links.waves != nullptr && blockLength > 0;
    plan.transpose = Slot(VoiceSlot::kTranspose);
    plan.arpeggio = noteMode == 8 || noteMode == 9;
    plan.subToFm = Slot(VoiceSlot::kSubToFm) != 0.0;
    plan.sub = Slot(VoiceSlot::kSubAmount) > 0.0;
    plan.click = Slot(VoiceSlot::kSubClick);
    for (int k = 0; k < kOscillators; ++k) {
        // The LFO's last output, which moves only in the block mix.
        const double v = OscSlot(k, VoiceSlot::kOscLfoToTune) * lfo[k].value;
        const double g = v >= 0.0 ? 1.0 + v * kSemitoneStep : 1.0 / (1.0 - v * kSemitoneStep);
        // The leading factors of the frame's product, multiplied in the same order.
        plan.hzScale[k] = noteFrequency * pitchFactor[k] * tuneFactor[k] * g;

        RunPlan::Source source = RunPlan::kCursor;
        if (!(OscSlot(k, VoiceSlot::kOscOnOff) > 0.5))
            source = RunPlan::kOff;
        else if (!(OscSlot(k, VoiceSlot::kOscVolume) > 0.0))
            source = RunPlan::kSilent;
        else if (noiseKind[k] == kWhiteNoise)
            source = RunPlan::kWhite;
        else if (noiseKind[k] == kPinkNoise)
            source = RunPlan::kPink;
        else if (shapeFlag[k] != 0)
            source = RunPlan::kShape;
        plan.source[k] = source;
    }
    return plan;
}

[[gnu::always_inline]] inline void Note::ControlPass(const RunPlan& plan, const double* bendFactors,
                                                     ChunkControl& control, int count) noexcept
{
    for (int i = 0; i < count; ++i) {
        const auto ticks = static_cast<uint32_t>(samplesSinceTrigger + static_cast<uint32_t>(i));
        control.seconds[i] = ticks * inverseSampleRate; // seconds since the note started
    }
    double envelope[kChunkFrames]; // pitch-envelope factor
    // The times rise through the chunk unless the tick counter wraps in it: from a time where
    // the envelope holds, every frame takes that value.
    const bool rising = samplesSinceTrigger <= UINT32_MAX - static_cast<uint32_t>(count);
    double held = 1.0;
    if (links.pitchEnvelope == nullptr ||
        (rising && links.pitchEnvelope->HoldsFrom(control.seconds[0], held)))
        std::fill(envelope, envelope + count, held);
    else
        links.pitchEnvelope->ValuesAt(control.seconds, envelope, count);
    double fm[kChunkFrames]; // FM source values
    fmModulator.NextValues(fm, count);

    const double T = plan.transpose;
    double arp[kChunkFrames]; // arpeggio factor
    if (plan.arpeggio) {
        for (int i = 0; i < count; ++i)
            arp[i] = NextArpeggioFactor();
    }
    // Without an arpeggio the factor is 1, and a product times 1 is that product: the loop
    // leaves it out and runs in vector lanes.
    const auto pitchFrames = [&](const auto& arpeggioAt) __attribute__((always_inline))
    {
        for (int i = 0; i < count; ++i) {
            const double e = envelope[i];
            const double bend = bendFactors[i];
            const double P = arpeggioAt(e * T * bend, i) * (1.0 + fm[i] * kFmDepth);
            control.pitch[i] = P;
            // T enters the oscillators through F and again through P, the sub-oscillator once.
            control.subStep[i] = plan.subToFm ? baseIncrement * P : baseIncrement * e * T * bend;
        }
    };
    if (plan.arpeggio)
        pitchFrames([&](double product, int i)
                        __attribute__((always_inline)) { return product * arp[i]; });
    else
        pitchFrames([](double product, int) __attribute__((always_inline)) { return product; });
}

[[gnu::always_inline]] inline void Note::RenderOscillatorChunk(int k, const RunPlan& plan,
                                                               const double* pitch, double* out,
                                                               double* last, int count) noexcept
{
    const RunPlan::Source source = plan.source[k];
    const double scale = plan.hzScale[k];
    const double detune = plan.detune;
    // Each frame steps with the increments the frame before it set; the first with those stored.
    // Entry i + 1 is what frame i sets: the loop takes every frame of the chunk (whole vectors
    // where the chunk is a multiple of them), and the last entry is what the next chunk starts
    // from.
    double incA[kChunkFrames + 1];
    double incB[kChunkFrames + 1];
    if (source == RunPlan::kShape || source == RunPlan::kCursor) {
        const bool cursor = source == RunPlan::kCursor;
        incA[0] = cursor ? cursors[k][0].increment : shapes[k][0].increment;
        incB[0] = cursor ? cursors[k][1].increment : shapes[k][1].increment;
        for (int i = 0; i < count; ++i) {
            const double a = Finite(scale * pitch[i] * inverseSampleRate);
            incA[i + 1] = a;
            incB[i + 1] = Finite(a * detune);
        }
        last[0] = incA[count];
        last[1] = incB[count];
    } else {
        last[0] = Finite(scale * pitch[count - 1] * inverseSampleRate);
        last[1] = Finite(last[0] * detune);
    }
    const int unison = plan.unison;
    switch (source) {
    case RunPlan::kWhite:
    case RunPlan::kPink: {
        // Noise is drawn at 44.1 kHz, so that its level in the audible band, and the filters'
        // and effects' response to it, stay what they are at 44.1 kHz; at higher rates it is
        // read between its draws through a windowed sinc, which keeps its top octave.
        double clock = noiseClock[k];
        double held = noiseHeld[k];
        if (noiseStep >= 1.0) {
            for (int i = 0; i < count; ++i) {
                clock += noiseStep;
                if (clock >= 1.0) {
                    clock -= std::floor(clock);
                    held = source == RunPlan::kWhite ? crt::WhiteNoise(whiteNoise[k])
                                                     : pinkNoise[k].NextSample();
                }
                out[i] = held;
            }
        } else {
            double* history = noiseHistory[k];
            int newest = noiseNewest[k];
            if (!noisePrimed[k]) { // draws on both sides of the first read, not silence
                for (int d = 0; d < kNoiseHistory; ++d) {
                    held = source == RunPlan::kWhite ? crt::WhiteNoise(whiteNoise[k])
                                                     : pinkNoise[k].NextSample();
                    newest = (newest + 1) % kNoiseHistory;
                    history[newest] = history[newest + kNoiseHistory] = held;
                }
                noisePrimed[k] = true;
            }
            for (int i = 0; i < count; ++i) {
                clock += noiseStep;
                if (clock >= 1.0) {
                    clock -= 1.0;
                    held = source == RunPlan::kWhite ? crt::WhiteNoise(whiteNoise[k])
                                                     : pinkNoise[k].NextSample();
                    newest = (newest + 1) % kNoiseHistory;
                    history[newest] = history[newest + kNoiseHistory] = held;
                }
                // Half the history behind the newest draw, where the kernel has draws on both
                // sides.
                out[i] = SincInterpolator::Read(history + newest + 1, kNoiseHistory,
                                                SincInterpolator::kHalfTaps - 1 + clock);
            }
            noiseNewest[k] = newest;
        }
        noiseClock[k] = clock;
        noiseHeld[k] = held;
        break;
    }
    case RunPlan::kShape:
    case RunPlan::kCursor:
        std::fill(out, out + count, 0.0);
        if (unison == 2) {
            if (source == RunPlan::kShape)
                PolyBLEP::AddRunPair(shapes[k][0], incA, shapes[k][1], incB, out, count);
            else
                WavetableCursor::AddRunPair(cursors[k][0], incA, cursors[k][1], incB, out, count);
            for (int i = 0; i < count; ++i)
                out[i] *= 0.5;
        } else if (source == RunPlan::kShape) {
            shapes[k][0].AddRun(incA, out, count);
        } else {
            cursors[k][0].AddRun(incA, out, count);
        }
        break;
    default: // switched on but silent: zeros, so the mix never replays an earlier block
        std::fill(out, out + count, 0.0);
        break;
    }
}

[[gnu::always_inline]] inline void Note::RenderChunk(const RunPlan& plan, const double* bendFactors,
                                                     int count) noexcept
{
    ChunkControl control;
    ControlPass(plan, bendFactors, control, count);

    // Buffer frame of the chunk's first frame; the frames from there to the buffers' end land.
    const int64_t first = int64_t{frameIndex} + startOffset;
    const int landing = static_cast<int>(std::clamp<int64_t>(blockLength - first, 0, count));
    double scratch[kChunkFrames];
    for (int k = 0; k < kOscillators; ++k) {
        // The increments the last frame sets, for the next chunk (and for sources off now).
        double last[2];
        if (plan.source[k] != RunPlan::kOff) { // switched off: its buffer may keep anything
            double* buffer = oscBuffer[k].data + (landing > 0 ? first : 0);
            double* out = landing == count ? buffer : scratch;
            RenderOscillatorChunk(k, plan, control.pitch, out, last, count);
            if (out == scratch && landing > 0)
                std::copy(scratch, scratch + landing, buffer);
        } else {
            last[0] = Finite(plan.hzScale[k] * control.pitch[count - 1] * inverseSampleRate);
            last[1] = Finite(last[0] * plan.detune);
        }
        const double incA = last[0];
        const double incB = last[1];
        shapes[k][0].increment = incA;
        shapes[k][1].increment = incB;
        cursors[k][0].increment = incA;
        cursors[k][1].increment = incB;
    }

    double* sub = subBuffer.data + (landing > 0 ? first : 0);
    double phase = subPhase;
    if (!plan.sub) { // silent, but its phase runs on for when it is switched on
        std::fill(sub, sub + landing, 0.0);
        for (int i = 0; i < count; ++i)
            phase = WrapPhase(phase + control.subStep[i]);
    }
    for (int r0 = 0; r0 < count && plan.sub; r0 += kSineRun) {
        const int end = std::min(r0 + kSineRun, count);
        const double step = control.subStep[r0];
        bool steady = plan.sub && end - r0 > 2 && std::isfinite(step);
        for (int i = r0 + 1; i < end && steady; ++i)
            steady = control.subStep[i] == step;
        if (steady) {
            // A steady pitch: an exact sine at the run's first frame, turned by the step after.
            subTurns.Prepare(step);
            double sine = 0.0, cosine = 0.0;
            SinCosCycles(phase, sine, cosine);
            const int stored = std::min(end, landing);
            for (int i = r0; i < stored; ++i)
                sub[i] = sine * subTurns.cosine[i - r0] + cosine * subTurns.sine[i - r0];
            for (int i = r0; i < end; ++i)
                phase = WrapPhase(phase + step);
            continue;
        }
        for (int i = r0; i < end; ++i) {
            if (i < landing)
                sub[i] = plan.sub ? SinCycles(phase) : 0.0;
            phase = WrapPhase(phase + control.subStep[i]);
        }
    }
    subPhase = phase;

    double* click = clickBuffer.data + (landing > 0 ? first : 0);
    const double clickEnd = plan.click > 0.0 ? clickLayer.SilentFrom() : 0.0;
    if (!(clickEnd > 0.0)) // no frame's time since the start lies below it
        std::fill(click, click + landing, 0.0);
    for (int i = 0; i < landing && clickEnd > 0.0; ++i) {
        const double t = control.seconds[i];
        click[i] = t < clickEnd ? clickLayer.Blend(plan.click, t) : 0.0;
    }

    samplesSinceTrigger += static_cast<uint32_t>(count);
    frameIndex += count;
    if (frameIndex >= blockLength)
        frameIndex = 0;
}

[[gnu::always_inline]] inline void Note::RenderChunks(const RunPlan& plan,
                                                      const double* bendFactors, int count) noexcept
{
    while (count > 0) {
        // A chunk ends where the frame counter wraps, so its buffer frames follow one another
        // (a counter at or past the end wraps after one frame).
        const int chunk = std::min({count, kChunkFrames, std::max(1, blockLength - frameIndex)});
        RenderChunk(plan, bendFactors, chunk);
        bendFactors += chunk;
        count -= chunk;
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void
Note::RenderChunksAvx2(const RunPlan& plan, const double* bendFactors, int count) noexcept
{
    RenderChunks(plan, bendFactors, count);
}
#endif

void Note::RenderSample() noexcept
{
    const double bend = LinkedBend();
    RenderRun(&bend, 1);
}

void Note::RenderRun(const double* bendFactors, int count) noexcept
{
    if (count <= 0)
        return;
    const RunPlan plan = PlanRun();
    if (!plan.renders)
        return;
#if defined(__x86_64__)
    if (ActiveSimdLevel() == SimdLevel::kAvx2Fma) {
        RenderChunksAvx2(plan, bendFactors, count);
        return;
    }
#endif
    RenderChunks(plan, bendFactors, count);
}

double Note::NextArpeggioFactor() noexcept
{
    const int64_t taken = arpCounter++;
    if (taken > arpNextStep) {
        arpNextStep += arpStepLength;
        arpStepIndex = (arpStepIndex + 1) % 3;
        arpTarget = intervals[arpStepIndex];
    }
    arpSmoothed = arpNew * arpTarget + arpKeep * arpSmoothed;
    return arpSmoothed;
}

void Note::UpdatePhases(const RunPlan& plan, double e, double bend) noexcept
{
    if (!plan.phases)
        return;
    const double T = plan.transpose;

    const double fm = 1.0 + fmModulator.NextValue() * kFmDepth;
    const double arp = plan.arpeggio ? NextArpeggioFactor() : 1.0;
    const double P = e * T * bend * arp * fm;

    const double detune = plan.detune;
    for (int k = 0; k < kOscillators; ++k) {
        // T enters through F and again through P: the oscillators move by twice the transpose
        // interval, the sub-oscillator by it once.
        const double hz = plan.hzScale[k] * P;
        const double incA = Finite(hz * inverseSampleRate);
        const double incB = Finite(incA * detune);
        shapes[k][0].increment = incA;
        shapes[k][1].increment = incB;
        cursors[k][0].increment = incA;
        cursors[k][1].increment = incB;
    }

    const double subStep = plan.subToFm ? baseIncrement * P : baseIncrement * e * T * bend;
    subPhase = WrapPhase(subPhase + subStep);
}

namespace {

// smoother.Next(target) for each of frames into out. A smoother at its fixed point (a step gives
// back the value it started from) stays there while the target holds, so the chunk is its value
// throughout, exactly as the steps would give it.
// Returns true where the chunk is that one value (smoother.value); out is then filled only where
// fillHeld asks for it.
bool SmoothToward(OnePoleSmoother& smoother, double target, double* out, int frames,
                  bool fillHeld = true) noexcept
{
    if (smoother.keep * smoother.value + smoother.take * target == smoother.value) {
        if (fillHeld)
            std::fill(out, out + frames, smoother.value);
        return true;
    }
    for (int i = 0; i < frames; ++i)
        out[i] = smoother.Next(target);
    return false;
}

} // namespace

[[gnu::always_inline]] inline bool Note::BeginMix(MixSettings& mix, const StereoBuffer& main,
                                                  int frames) noexcept
{
    if (links.program == nullptr)
        return false;
    mix.frames = std::min({frames, blockLength, main.frames});
    // The note's own first frame in the block it began in; envelopes, LFOs and the start ramp
    // start there.
    mix.first = std::max(0, startOffset);
    startOffset = 0;
    frameIndex = 0;

    // The program block holds still during a block: its slots once, into locals the compiler
    // keeps in registers (stores into the buses could otherwise alias them).
    mix.playingCount = 0;
    for (int k = 0; k < kOscillators; ++k) {
        if (!(OscSlot(k, VoiceSlot::kOscOnOff) > 0.5))
            continue;
        mix.playing[mix.playingCount++] = OscillatorSlots{
            k,
            OscSlot(k, VoiceSlot::kOscVolume),
            OscSlot(k, VoiceSlot::kOscSat),
            OscSlot(k, VoiceSlot::kOscPan),
            OscSlot(k, VoiceSlot::kOscLfoToPan),
            OscSlot(k, VoiceSlot::kOscFilterCutoff),
            OscSlot(k, VoiceSlot::kOscLfoToFilter),
            OscSlot(k, VoiceSlot::kOscFilterResonance),
            OscSlot(k, VoiceSlot::kOscLfoToVolume),
            OscSlot(k, VoiceSlot::kOscPhase) == 0.5,
        };
        if (mix.first < mix.frames)
            oscFilter[k].SetBalanceTarget(OscSlot(k, VoiceSlot::kOscFilterBalance));
    }
    mix.envVelocity = Slot(VoiceSlot::kEnvVelocity);
    mix.envAmount = Slot(VoiceSlot::kEnvAmount);
    mix.filterEnvVelocity = Slot(VoiceSlot::kFilterEnvVelocity);
    mix.filterEnvAmount = Slot(VoiceSlot::kFilterEnvAmount);
    mix.ramp = 1.0;
    return true;
}

[[gnu::always_inline]] inline void Note::MixFront(MixSettings& mix, MixChunk& chunk,
                                                  FilterPass& pass, bool withScope, int c0,
                                                  int count) noexcept
{
    static_assert(kOscillators <= OscFilterUnit::kMostUnits && kOscillators <= kMostPanSweeps &&
                  kOscillators <= ModulatorLanes::kLanes && kOscillators <= kMostVolumePanSources);
    double* envelopeV = chunk.envelopeV;
    double* envelopeG = chunk.envelopeG;
    // The envelopes, the start ramp and the choke fade each in a pass of their own (each keeps
    // its own state). The envelopes run up to a note off in the chunk, then on from it released.
    int held = count;
    if (releaseFrame >= 0 && releaseFrame - c0 < count)
        held = std::max(0, releaseFrame - c0);
    // Each envelope's term, scale * (amount * level); a level that holds through the chunk (a
    // sustain, or idle) is one term for every frame.
    const auto envelopeTerms = [&](AdsrEnvelope & envelope, double scale, double amount,
                                   double* terms) __attribute__((always_inline))
    {
        if (held == count && envelope.HoldsLevel()) {
            std::fill(terms, terms + count, scale * (amount * envelope.GetLevel()));
            return;
        }
        envelope.RunLevels(terms, held);
        if (held < count) {
            envelope.Release();
            envelope.RunLevels(terms + held, count - held);
        }
        for (int i = 0; i < count; ++i)
            terms[i] = scale * (amount * terms[i]);
    };
    envelopeTerms(volumeEnvelope, velocity * mix.envVelocity, mix.envAmount, envelopeV);
    envelopeTerms(filterEnvelope, velocity * mix.filterEnvVelocity, mix.filterEnvAmount, envelopeG);
    if (held < count)
        releaseFrame = -1;
    // Past its last step the start ramp's gain is 1, which the volume pass leaves out.
    // The ramp lasts its 16 frames of 44.1 kHz at every rate: between entries it runs along
    // the straight line from one to the next.
    chunk.ramping = rampStep < kRampSteps;
    if (chunk.ramping) {
        double r = mix.ramp;
        for (int i = 0; i < count; ++i) {
            if (rampStep < kRampSteps) {
                const double next = rampStep + 1 < kRampSteps ? kStartRamp[rampStep + 1] : 1.0;
                r = kStartRamp[rampStep] + rampFraction * (next - kStartRamp[rampStep]);
                rampFraction += rampAdvance;
                while (rampFraction >= 1.0 && rampStep < kRampSteps) { // exact at 44.1 kHz
                    rampFraction -= 1.0;
                    ++rampStep;
                }
            }
            chunk.ramps[i] = r;
        }
        mix.ramp = r;
    }
    // Without a choke the gain is 1 throughout: the terms stay as they are.
    if (chokeFrame >= 0 || chokeGain < 1.0) {
        for (int i = 0; i < count; ++i) {
            if (chokeFrame >= 0 && c0 + i >= chokeFrame) {
                chokeFrame = -1;
                chokeGain = 1.0 - chokeStep;
            } else if (chokeGain < 1.0) {
                chokeGain = std::max(0.0, chokeGain - chokeStep);
            }
            envelopeV[i] *= chokeGain;
        }
    }

    // The playing oscillators' LFOs side by side; each oscillator's smoothers; its saturation,
    // cutoff and LFO level in lanes.
    Modulator* lfos[kOscillators];
    double* lfoRows[kOscillators];
    for (int n = 0; n < mix.playingCount; ++n) {
        lfos[n] = &lfo[mix.playing[n].k];
        lfoRows[n] = chunk.lfoValues[mix.playing[n].k];
    }
    if (withScope) { // the scope shows 0 for an oscillator switched off
        for (double* row : chunk.lfoValues)
            std::fill(row, row + count, 0.0);
    }
    lfoLanes.NextValues(lfos, lfoRows, mix.playingCount, count);
    // The pan smoothers under their LFOs side by side. The pan may leave 0..1; the pan law
    // then inverts one side. Without LFO to pan the target is exactly the pan (l * 0 * 0.5 is a
    // zero, and adding a zero to it gives it back).
    PanSweep sweeps[kOscillators];
    int sweepCount = 0;
    for (int n = 0; n < mix.playingCount; ++n) {
        const OscillatorSlots& o = mix.playing[n];
        if (o.lfoToPan == 0.0)
            SmoothToward(panSmoother[o.k], o.pan, chunk.pans[n], count);
        else
            sweeps[sweepCount++] =
                PanSweep{&panSmoother[o.k], chunk.lfoValues[o.k], o.lfoToPan, o.pan, chunk.pans[n]};
    }
    SmoothPans(sweeps, sweepCount, count);
    for (int n = 0; n < mix.playingCount; ++n) {
        const OscillatorSlots& o = mix.playing[n];
        const int k = o.k;
        double* samples = oscBuffer[k].data + c0;
        double sats[kMixChunk]; // smoothed saturation, unless held
        SmoothToward(volumeSmoother[k], o.volume, chunk.volumes[n], count);
        // A held saturation is one drive, which the feed takes alone: the frames are left unfilled.
        const bool satHeld = SmoothToward(satSmoother[k], o.sat, sats, count, false);
        const double firstSat = satHeld ? satSmoother[k].value : sats[0];
        // A saturation held at 0 (or below) clips no frame.
        const bool saturates = !satHeld || firstSat > 0.0;
        const double heldDrive = satHeld && firstSat > 0.0 ? firstSat : 0.0;
        FeedOscillatorFilter(
            FilterFeed{o.cutoff, o.lfoToFilter, o.lfoToVolume, saturates, heldDrive},
            chunk.lfoValues[k], sats, envelopeG, samples, chunk.cutoffs[n], count);
        const int u = pass.count++;
        pass.units[u] = &oscFilter[k];
        pass.inputs[u] = samples;
        pass.cutoffs[u] = chunk.cutoffs[n];
        pass.resonances[u] = o.resonance;
        pass.outputs[u] = samples;
    }
}

[[gnu::always_inline]] inline void Note::MixBack(const MixSettings& mix, const MixChunk& chunk,
                                                 StereoBuffer& main, double* sub,
                                                 double* volumeSignal, double* filterSignal,
                                                 double* scope, int c0, int count) noexcept
{
    const double* envelopeV = chunk.envelopeV;
    const double* envelopeG = chunk.envelopeG;
    // Volume, start ramp and pan; the pan sums add the oscillators in order.
    VolumePanSource sources[kOscillators];
    for (int n = 0; n < mix.playingCount; ++n) {
        const OscillatorSlots& o = mix.playing[n];
        sources[n] = VolumePanSource{oscBuffer[o.k].data + c0, chunk.volumes[n], chunk.pans[n],
                                     o.fullGainFromStart || !chunk.ramping ? nullptr : chunk.ramps};
    }
    // The voice sum into the buses in the same pass, then each optional output in a pass of its
    // own (each frame's values are the same whichever pass makes them). Velocity enters twice:
    // the voice gain is velocity squared times the envelope.
    MixVolumesAndPans(
        sources, mix.playingCount,
        VoiceBus{velocity, envelopeV, clickBuffer.data + c0, main.left + c0, main.right + c0},
        count);
    if (sub != nullptr) {
        for (int i = 0; i < count; ++i)
            sub[c0 + i] += velocity * envelopeV[i] * subBuffer.data[c0 + i];
    }
    if (scope != nullptr) {
        for (int i = 0; i < count; ++i) {
            double* record = scope + static_cast<ptrdiff_t>(c0 + i) * kScopeStride;
            record[0] = chunk.lfoValues[0][i];
            record[1] = chunk.lfoValues[1][i];
            record[2] = chunk.lfoValues[2][i];
        }
    }
    if (volumeSignal != nullptr) {
        for (int i = 0; i < count; ++i)
            volumeSignal[c0 + i] += envelopeV[i];
    }
    if (filterSignal != nullptr) {
        for (int i = 0; i < count; ++i)
            filterSignal[c0 + i] += envelopeG[i];
    }
}

void Note::EndMix() noexcept
{
    if (releaseFrame >= 0) { // a note off beyond the frames mixed
        volumeEnvelope.Release();
        filterEnvelope.Release();
        releaseFrame = -1;
    }
    if (chokeFrame >= 0) // a choke beyond the frames mixed starts with the next block
        chokeFrame = 0;
    if (chokeGain <= 0.0) { // faded out: the voice is free
        volumeEnvelope.Reset();
        filterEnvelope.Reset();
        chokeGain = 1.0;
    }
    frameIndex = 0;
    if (HasFallenSilent()) {
        // Nothing of the voice can be heard again before its next note: it stops here, and
        // costs nothing until then.
        volumeEnvelope.Reset();
        filterEnvelope.Reset();
    }
}

// Chunks of frames, each in passes: the envelopes and the start ramp; each oscillator's LFO,
// smoothers and saturation; all its filters together; each oscillator's volume and pan; the voice
// sum into the buses. Per frame every value is made by the same operations in the same order as
// one frame at a time (where AVX2 runs, some multiply-adds are fused), except the Butterworth
// filters' coefficients, designed at a control rate where the cutoff moves slowly
// (OscFilterUnit::ProcessBlock); the pan sums add the oscillators in order.
[[gnu::always_inline]] inline void Note::MixBegun(MixSettings& mix, StereoBuffer& main, double* sub,
                                                  double* volumeSignal, double* filterSignal,
                                                  double* scope,
                                                  OscFilterUnit::PassLanes* lanes) noexcept
{
    for (int c0 = mix.first; c0 < mix.frames; c0 += kMixChunk) {
        const int count = std::min(kMixChunk, mix.frames - c0);
        MixChunk chunk;
        FilterPass pass;
        MixFront(mix, chunk, pass, scope != nullptr, c0, count);
        // All the voice's filters at once, their sections side by side.
        OscFilterUnit::ProcessUnits(pass.units, pass.count, pass.inputs, pass.cutoffs,
                                    pass.resonances, pass.outputs, count, lanes);
        MixBack(mix, chunk, main, sub, volumeSignal, filterSignal, scope, c0, count);
    }
}

[[gnu::always_inline]] inline bool Note::MixChunks(StereoBuffer& main, double* sub,
                                                   double* volumeSignal, double* filterSignal,
                                                   double* scope, int frames,
                                                   OscFilterUnit::PassLanes* lanes) noexcept
{
    MixSettings mix;
    if (!BeginMix(mix, main, frames))
        return false;
    MixBegun(mix, main, sub, volumeSignal, filterSignal, scope, lanes);
    return true;
}

// Two voices chunk by chunk, their filters in one pass: a voice of one or two oscillators fills
// only part of the filter lanes alone. Each voice's values, and the order in which the buses add
// them, are those of MixChunks for the first voice and then the second.
[[gnu::always_inline]] inline int Note::MixPairChunks(Note& a, Note& b, StereoBuffer& main,
                                                      double* sub, double* volumeSignal,
                                                      double* filterSignal, double* scopeA,
                                                      double* scopeB, int frames,
                                                      OscFilterUnit::PassLanes* lanes) noexcept
{
    MixSettings mixA, mixB;
    const bool mixesA = a.BeginMix(mixA, main, frames);
    const bool mixesB = b.BeginMix(mixB, main, frames);
    if (!mixesA || !mixesB || mixA.first != mixB.first || mixA.frames != mixB.frames) {
        // Chunks that do not line up: one voice after the other, as MixChunks mixes them.
        if (mixesA)
            a.MixBegun(mixA, main, sub, volumeSignal, filterSignal, scopeA, lanes);
        if (mixesB)
            b.MixBegun(mixB, main, sub, volumeSignal, filterSignal, scopeB, lanes);
        return (mixesA ? 1 : 0) | (mixesB ? 2 : 0);
    }
    for (int c0 = mixA.first; c0 < mixA.frames; c0 += kMixChunk) {
        const int count = std::min(kMixChunk, mixA.frames - c0);
        MixChunk chunkA, chunkB;
        FilterPass pass;
        a.MixFront(mixA, chunkA, pass, scopeA != nullptr, c0, count);
        b.MixFront(mixB, chunkB, pass, scopeB != nullptr, c0, count);
        static_assert(FilterPass::kMost <= OscFilterUnit::kMostUnits);
        OscFilterUnit::ProcessUnits(pass.units, pass.count, pass.inputs, pass.cutoffs,
                                    pass.resonances, pass.outputs, count, lanes);
        a.MixBack(mixA, chunkA, main, sub, volumeSignal, filterSignal, scopeA, c0, count);
        b.MixBack(mixB, chunkB, main, sub, volumeSignal, filterSignal, scopeB, c0, count);
    }
    return 3;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) bool Note::MixChunksAvx2(StereoBuffer& main, double* sub,
                                                         double* volumeSignal, double* filterSignal,
                                                         double* scope, int frames,
                                                         OscFilterUnit::PassLanes* lanes) noexcept
{
    const bool begun = MixChunks(main, sub, volumeSignal, filterSignal, scope, frames, lanes);
    // The compiler does not always clear the upper halves on the way out of these long forms;
    // left dirty, they slow every later instruction of the old encoding, the host's included.
    _mm256_zeroupper();
    return begun;
}

__attribute__((target("avx2"))) int
Note::MixPairChunksAvx2(Note& a, Note& b, StereoBuffer& main, double* sub, double* volumeSignal,
                        double* filterSignal, double* scopeA, double* scopeB, int frames,
                        OscFilterUnit::PassLanes* lanes) noexcept
{
    const int begun =
        MixPairChunks(a, b, main, sub, volumeSignal, filterSignal, scopeA, scopeB, frames, lanes);
    _mm256_zeroupper();
    return begun;
}
#endif

// EndMix runs out here, past the vector forms: it is plain scalar code.
void Note::MixOscillators(StereoBuffer& main, double* sub, double* volumeSignal,
                          double* filterSignal, double* scope, int frames,
                          OscFilterUnit::PassLanes* lanes) noexcept
{
#if defined(__x86_64__)
    const bool begun =
        ActiveSimdLevel() == SimdLevel::kAvx2Fma
            ? MixChunksAvx2(main, sub, volumeSignal, filterSignal, scope, frames, lanes)
            : MixChunks(main, sub, volumeSignal, filterSignal, scope, frames, lanes);
#else
    const bool begun = MixChunks(main, sub, volumeSignal, filterSignal, scope, frames, lanes);
#endif
    if (begun)
        EndMix();
}

void Note::MixTwoVoices(Note& a, Note& b, StereoBuffer& main, double* sub, double* volumeSignal,
                        double* filterSignal, double* scopeA, double* scopeB, int frames,
                        OscFilterUnit::PassLanes* lanes) noexcept
{
#if defined(__x86_64__)
    const int begun = ActiveSimdLevel() == SimdLevel::kAvx2Fma
                          ? MixPairChunksAvx2(a, b, main, sub, volumeSignal, filterSignal, scopeA,
                                              scopeB, frames, lanes)
                          : MixPairChunks(a, b, main, sub, volumeSignal, filterSignal, scopeA,
                                          scopeB, frames, lanes);
#else
    const int begun =
        MixPairChunks(a, b, main, sub, volumeSignal, filterSignal, scopeA, scopeB, frames, lanes);
#endif
    if ((begun & 1) != 0)
        a.EndMix();
    if ((begun & 2) != 0)
        b.EndMix();
}

bool Note::HasFallenSilent() const noexcept
{
    // The voice gain is the volume envelope's level, so the sound has ended for good when that
    // envelope has ended, or holds a sustain level of exactly 0 (a drum held down past its
    // decay; a note off then releases from 0, which ends at once).
    const bool volumeEnded =
        volumeEnvelope.IsIdle() ||
        (volumeEnvelope.GetStage() == AdsrEnvelope::kSustain &&
         volumeEnvelope.GetSustain() == 0.0 && volumeEnvelope.GetLevel() == 0.0);
    if (!volumeEnded)
        return false;
    // A filter envelope still running feeds the filter-envelope signal, which the program may
    // route into the dynamic shaper of the effect chain: then the voice goes on.
    return filterEnvelope.IsIdle() || links.program == nullptr ||
           Slot(VoiceSlot::kFilterEnvToDynShaper) == 0.0;
}

} // namespace Vorelan
