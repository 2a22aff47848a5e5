#pragma once

#include "engine/core/LanePower.h"
#include "engine/core/PowerLanes.h"
#include "engine/filters/FilterInput.h"
#include "engine/filters/IVlFilter.h"

#include <cmath>

namespace Vorelan {

// Resonant four-stage one-pole cascade with low-pass, high-pass and band-pass outputs. The
// cutoff is a normalised coefficient, not Hz: the one-pole coefficient g is cutoff +
// cutoffOffset limited to [0.01, 0.99] as it stands at 44.1 kHz; at other rates g is mapped
// so that each stage keeps its corner in Hz (1 - g' = (1 - g)^(44100 / rate)): the power in full
// where 1 - g has moved out of reach of where it was last taken (the anchor, PowerAnchor), else
// by a short series from there, as the lanes (CascadeLanes) do it. Resonance feeds the
// difference of the first two stages back into the first; at resonance 1 the loop is lossless
// (self-oscillation), above it would grow, so resonance is held to [0, 1].
// A one-pole stage at 44.1 kHz is brighter near 20 kHz than the same pole at a higher rate (its
// response folds about 22.05 kHz). Above 48 kHz a zero, lift times the change of a stage's input,
// gives a stage the 44.1 kHz stage's response up to 20 kHz (within about 0.3 dB). Stages 3 and 4
// each take it twice, for themselves and for stages 1 and 2, which stay as they are: they hold the
// resonance loop, whose peak a zero in it would move; the band-pass output (stage 1 less stage
// 4) takes stage 1 through the zero once.
//
// The tempo delay drives it through SetCoefficients and ProcessSample with its own cutoff.
// Thread: audio, under the instance lock.
class VlFilterPaulKellett final : public IVlFilter {
public:
    enum Mode : int { kLowPass = 0, kHighPass = 1, kBandPass = 2 };

    // Maps the cutoff through cutoffCurve, stores cutoff and resonance, recomputes the
    // feedback and filters one sample.
    double Process(double input, double cutoff, double resonance) noexcept override;
    // A rate that is not a positive finite number is ignored.
    void SetSampleRate(double rate) override
    {
        if (rate > 0.0 && std::isfinite(rate)) {
            sampleRate = rate;
            rateExponent = 44100.0 / rate;
            rateSeries = PowerSeriesOf(rateExponent);
            seriesReach = PowerSeriesReachAt(rateExponent);
            SetLift(rate);
            ForgetMapping();
        }
    }
    void SetMode(int newMode) noexcept override { mode = newMode; }
    void Reset() noexcept override;

    // Stores an already mapped cutoff and a resonance and derives the feedback from them.
    // A NaN cutoff counts as 0; resonance is held to [0, 1] (NaN 0).
    void SetCoefficients(double mappedCutoff, double newResonance) noexcept;

    // One-pole coefficient g from the stored cutoff and offset, in [0.01, 0.99] at 44.1 kHz,
    // mapped to the sample rate.
    double Coefficient() noexcept;

    // One sample with the stored coefficients. An input of exactly 0 (or a non-finite one)
    // returns 0 and leaves the stages as they are, so a ringing resonance holds on silence.
    double ProcessSample(double x) noexcept;

    // The stages' lift at a rate: 0 up to 48 kHz.
    void SetLift(double rate) noexcept;
    // The lift for a coefficient g44 as set at 44.1 kHz: less for high corners, where the stage
    // at 44.1 kHz is flat up to 20 kHz too.
    double LiftAt(double g44) const noexcept
    {
        const double g2 = g44 * g44;
        return lift - liftFall * (g2 * g2);
    }

    // The coefficients are mapped anew from the next sample on, as after SetSampleRate.
    void ForgetMapping() noexcept
    {
        mappedFrom = -1.0;
        anchor.at = -1.0;
        anchor.reachSquared = 0.0;
    }

    int mode = kLowPass;         // output: 0 low-pass, 1 high-pass, 2 band-pass, other silent
    int cutoffCurve = 0;         // cutoff mapping: 0 linear, 1 squared, 2 cubed
    double cutoff = 0.99;        // normalised, after the mapping
    double resonance = 0.0;      // 0..1
    double feedback = 0.0;       // resonance + resonance / (1 - g), 1 - g as mapped to the rate
    double cutoffOffset = 0.0;   // added to the cutoff before limiting
    double sampleRate = 44100.0; // Hz
    double rateExponent = 1.0;   // 44100 / sampleRate
    double mappedFrom = -1.0;    // the 44.1 kHz coefficient mappedTo was computed from
    double mappedTo = 0.0;       // its coefficient at sampleRate
    double mappedPole = 1.0;     // 1 - g at sampleRate (the power), for the feedback
    // Where the power of 1 - g was last taken in full (at -1: none).
    PowerAnchor<double> anchor = {-1.0, 0.0, 1.0, 0.0, {}};
    PowerSeries<double> rateSeries = PowerSeriesOf(1.0);
    double seriesReach = kPowerSeriesReach; // how far u may go from the anchor (0 at low rates)
    double stage1 = 0.0;                    // one-pole states, stage1 fed back
    double stage2 = 0.0;
    double stage3 = 0.0;
    double stage4 = 0.0;
    double lift = 0.0;     // above 48 kHz, each stage's input change weighted in (0 below)
    double liftFall = 0.0; // the lift taken off times g44^4
    double change2 = 0.0;  // stage 2's and stage 3's last steps, for the lift's second zero
    double change3 = 0.0;
};

// Inline: the oscillator filter unit calls these directly, sample by sample.

inline double VlFilterPaulKellett::Process(double input, double newCutoff,
                                           double newResonance) noexcept
{
    SetCoefficients(MapCutoffCurve(FiniteOrZero(newCutoff), cutoffCurve), newResonance);
    return ProcessSample(input);
}

inline void VlFilterPaulKellett::SetCoefficients(double mappedCutoff, double newResonance) noexcept
{
    cutoff = FiniteOrZero(mappedCutoff);
    resonance = ClampNanToLow(newResonance, 0.0, 1.0);
    const double g = Coefficient();
    feedback = resonance + resonance / (rateExponent == 1.0 ? 1.0 - g : mappedPole);
}

inline double VlFilterPaulKellett::Coefficient() noexcept
{
    const double g = ClampNanToLow(cutoff + cutoffOffset, 0.01, 0.99);
    if (rateExponent == 1.0)
        return g;
    if (g != mappedFrom) {
        double d = g - anchor.at;
        if (PowerOutOfReach(d, anchor) < 0.0) {
            const double base = 1.0 - g;
            anchor = PowerAnchorAt(g, base, LanePower(base, rateExponent).power, seriesReach,
                                   rateSeries);
            d = 0.0;
        }
        const PowerNearValues<double> near = PowerNear(d, anchor);
        mappedPole = near.power;
        mappedFrom = g;
        mappedTo = near.complement;
    }
    return mappedTo;
}

inline double VlFilterPaulKellett::ProcessSample(double x) noexcept
{
    if (x == 0.0 || !std::isfinite(x))
        return 0.0;
    const double g = Coefficient();
    const double last1 = stage1;
    stage1 += g * ((x - stage1) + feedback * (stage1 - stage2));
    double band1 = stage1; // stage 1 as the band-pass output takes it
    if (lift == 0.0) {
        stage2 += g * (stage1 - stage2);
        stage3 += g * (stage2 - stage3);
        stage4 += g * (stage3 - stage4);
    } else { // stage k's input u, stepping by d: u + (2 e + e^2) d - e^2 (its last step)
        const double e = LiftAt(mappedFrom);
        const double step = e * (e + 2.0); // 2 e + e^2, what the step d is weighted by
        const double square = e * e;
        const double n2 = stage2 + g * (stage1 - stage2);
        const double d2 = n2 - stage2;
        const double n3 = stage3 + g * (((n2 + step * d2) - square * change2) - stage3);
        const double d3 = n3 - stage3;
        const double n4 = stage4 + g * (((n3 + step * d3) - square * change3) - stage4);
        change2 = d2;
        change3 = d3;
        stage2 = n2;
        stage3 = n3;
        stage4 = n4;
        band1 = stage1 + e * (stage1 - last1); // its lift, outside the loop
    }
    // A feedback written from outside as non-finite ends here; start clean.
    if (!std::isfinite(stage1 - stage4)) {
        Reset();
        return 0.0;
    }
    switch (mode) {
    case kLowPass:
        return stage4;
    case kHighPass:
        return x - stage4;
    case kBandPass:
        return band1 - stage4;
    default:
        return 0.0;
    }
}

} // namespace Vorelan
