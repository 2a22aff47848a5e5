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
// where 1 - g has moved more than a sixty-fourth from where it was last taken (the anchor), else
// by a short series from there, as the lanes (CascadeLanes) do it. Resonance feeds the
// difference of the first two stages back into the first; at resonance 1 the loop is lossless
// (self-oscillation), above it would grow, so resonance is held to [0, 1].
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
            seriesReach = rateExponent <= kPowerSeriesMostExponent ? kPowerSeriesReach : 0.0;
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

    // The coefficients are mapped anew from the next sample on, as after SetSampleRate.
    void ForgetMapping() noexcept
    {
        mappedFrom = -1.0;
        anchorBase = -1.0;
    }

    int mode = kLowPass;           // output: 0 low-pass, 1 high-pass, 2 band-pass, other silent
    int cutoffCurve = 0;           // cutoff mapping: 0 linear, 1 squared, 2 cubed
    double cutoff = 0.99;          // normalised, after the mapping
    double resonance = 0.0;        // 0..1
    double feedback = 0.0;         // resonance + resonance / (1 - g), 1 - g as mapped to the rate
    double cutoffOffset = 0.0;     // added to the cutoff before limiting
    double sampleRate = 44100.0;   // Hz
    double rateExponent = 1.0;     // 44100 / sampleRate
    double mappedFrom = -1.0;      // the 44.1 kHz coefficient mappedTo was computed from
    double mappedTo = 0.0;         // its coefficient at sampleRate
    double mappedPole = 1.0;       // 1 - g at sampleRate (the power), for the feedback
    double anchorBase = -1.0;      // the 1 - g whose power was last taken in full (-1 none)
    double anchorReciprocal = 1.0; // 1 / anchorBase
    double anchorPower = 1.0;      // anchorBase^rateExponent
    PowerSeries<double> rateSeries = PowerSeriesOf(1.0);
    double seriesReach = kPowerSeriesReach; // how far u may go from the anchor (0 at low rates)
    double stage1 = 0.0;                    // one-pole states, stage1 fed back
    double stage2 = 0.0;
    double stage3 = 0.0;
    double stage4 = 0.0;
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
        const double base = 1.0 - g;
        double u = PowerSeriesStep(base, anchorBase, anchorReciprocal);
        if (u > seriesReach || u < -seriesReach) {
            anchorBase = base;
            anchorReciprocal = 1.0 / base;
            anchorPower = LanePower(base, rateExponent).power;
            u = 0.0;
        }
        mappedPole = PowerNear(u, anchorPower, rateSeries);
        mappedFrom = g;
        mappedTo = 1.0 - mappedPole;
    }
    return mappedTo;
}

inline double VlFilterPaulKellett::ProcessSample(double x) noexcept
{
    if (x == 0.0 || !std::isfinite(x))
        return 0.0;
    const double g = Coefficient();
    stage1 += g * ((x - stage1) + feedback * (stage1 - stage2));
    stage2 += g * (stage1 - stage2);
    stage3 += g * (stage2 - stage3);
    stage4 += g * (stage3 - stage4);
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
        return stage1 - stage4;
    default:
        return 0.0;
    }
}

} // namespace Vorelan
