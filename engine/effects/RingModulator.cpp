/*
 * Ring-modulates a stereo block in place, multiplying each sample by a carrier value and blending
 * the result with the dry sample by the smoothed amount times the bypass fade. The carrier comes
 * from one to three PolyBLEP oscillators running at 1, 2 and 4 times the scaled frequency, picked
 * by the waveform. UpdateIncrements reruns on each frequency or rate change. PassSilence moves the
 * phases, the smoothing and the fade on as ProcessBlock would over silent frames.
 */
#include "engine/effects/RingModulator.h"

#include "engine/core/BlockSteps.h"
#include "engine/core/ChoiceIndex.h"
#include "engine/core/Phase.h"

#include <cmath>

namespace Vorelan {

namespace {

double Clamp01(double v) noexcept
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

} // namespace

void RingModulator::SetSampleRate(double rate)
{
    if (!std::isfinite(rate) || rate <= 0.0)
        return;
    sampleRate = rate;
    for (PolyBLEP& carrier : carriers)
        carrier.sampleRate = rate;
    UpdateIncrements();
    smoothedAmount.SetSharesForRate(kSmoothKeep1ms, kSmoothTake1ms, rate);
}

void RingModulator::SetAmount(double v) noexcept
{
    if (std::isfinite(v))
        amount = Clamp01(v);
}

void RingModulator::SetFrequency(double v) noexcept
{
    if (!std::isfinite(v))
        return;
    frequency = Clamp01(v);
    UpdateIncrements();
}

void RingModulator::UpdateIncrements() noexcept
{
    // With frequency 0.5, carrier 0 runs at half of baseFrequency, carrier 1 at baseFrequency and
    // carrier 2 at twice it, each divided by its own sample rate.
    const double f = frequency * baseFrequency;
    const double factor[3] = {1.0, 2.0, 4.0};
    for (int i = 0; i < 3; ++i)
        carriers[i].increment = factor[i] * f / carriers[i].sampleRate;
}

void RingModulator::SetWaveform(double v) noexcept
{
    if (std::isnan(v))
        return;
    // Pulse and saw change carrier 0 only; every other choice sets all three carriers to sine.
    waveform = ChoiceIndex(v, 4);
    switch (waveform) {
    case kPulse:
        carriers[0].type = PolyBLEP::kSquare;
        break;
    case kSaw:
        carriers[0].type = PolyBLEP::kSawtooth;
        break;
    default:
        for (PolyBLEP& carrier : carriers)
            carrier.type = PolyBLEP::kSine;
        break;
    }
}

double RingModulator::Step(PolyBLEP& carrier) noexcept
{
    // The value is taken at the phase before stepping, shifted by the carrier's offset.
    const double value = carrier.CurrentSample() + carrier.offset;
    carrier.phase = WrapPhase(carrier.phase + carrier.increment);
    return value;
}

void RingModulator::ProcessBlock(StereoBuffer& io, int frames) noexcept
{
    if (IsFullyBypassed())
        return;
    if (frequency == 0.0 || amount == 0.0)
        return;
    if (frames < 1 || frames > io.frames || io.left == nullptr || io.right == nullptr)
        return;
    const bool amountHeld = IsSettled(smoothedAmount, amount);
    for (int i = 0; i < frames; ++i) {
        double c;
        switch (waveform) {
        case kSine2:
            // This extra step before Step makes carrier 0 advance two increments per frame.
            carriers[0].phase = WrapPhase(carriers[0].phase + carriers[0].increment);
            c = Step(carriers[0]);
            break;
        case kSine3: {
            const double c1 = Step(carriers[0]);
            const double c2 = Step(carriers[1]);
            const double c3 = Step(carriers[2]);
            c = 0.3 * (c3 + c2 - c1);
            break;
        }
        default:
            c = Step(carriers[0]);
            break;
        }
        // Once the smoother has settled on the amount, its value is read without stepping it.
        const double h =
            (amountHeld ? smoothedAmount.value : smoothedAmount.Next(amount)) * fadeGain;
        // This gives x times (h times c plus 1 minus h). At h 0 the dry sample is left as it is,
        // and at h 1 the result is x times c. With h 0.5 and c equal to -1, the sample becomes 0.
        io.left[i] = h * io.left[i] * c + (1.0 - h) * io.left[i];
        io.right[i] = h * io.right[i] * c + (1.0 - h) * io.right[i];
        AdvanceFade();
        AdvanceFade();
    }
}

void RingModulator::PassSilence(int frames) noexcept
{
    if (IsFullyBypassed() || frequency == 0.0 || amount == 0.0 || frames < 1)
        return;
    // The phases step as in Step; the carriers' values, multiplied by silence, are not needed.
    const auto advance = [frames](PolyBLEP& carrier, int stepsPerFrame) {
        double phase = carrier.phase;
        for (int i = 0; i < frames * stepsPerFrame; ++i)
            phase = WrapPhase(phase + carrier.increment);
        carrier.phase = phase;
    };
    switch (waveform) {
    case kSine2:
        // Two steps per frame, matching the kSine2 case in ProcessBlock.
        advance(carriers[0], 2);
        break;
    case kSine3:
        for (PolyBLEP& carrier : carriers)
            advance(carrier, 1);
        break;
    default:
        advance(carriers[0], 1);
        break;
    }
    StepSmoother(smoothedAmount, amount, frames);
    // Twice the frames, because ProcessBlock advances the fade twice per frame.
    StepFade(*this, 2 * frames);
}

void RingModulator::Reset() noexcept
{
    smoothedAmount.SnapTo(0.0);
    for (PolyBLEP& carrier : carriers)
        carrier.phase = 0.0;
    fadeGain = bypass ? 0.0 : 1.0;
}

} // namespace Vorelan
