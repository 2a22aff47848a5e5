#pragma once

#include "engine/core/SineCycles.h"
#include "engine/filters/FilterInput.h"
#include "engine/filters/IVlFilter.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

// Second-order high-pass whose coefficients follow, sample by sample, a normalised
// cutoff: cutoff 1 lies at scale / 2 = 0.4785 of the sample rate, so the design frequency in Hz
// follows the rate. At resonance 0 it is a Butterworth section (Q = 1/sqrt(2)); resonance raises
// Q toward 1/(sqrt(2) * (1 - resonance)). Resonance is held to [0, 0.99] so some damping always
// remains (at 1 the poles would sit on the unit circle and ring forever).
// Thread: audio, under the instance lock.
template <typename Sample> class BiquadTweakedButterworthHP final : public IVlFilter {
public:
    double Process(double input, double cutoff, double resonance) noexcept override;

    // Process in three steps, for callers that make coefficients less often than every sample:
    // the design frequency w (fraction of the rate) of a cutoff, the resonance as it is held,
    // the coefficients for both (kept while they stand), one sample with the coefficients as
    // they are.
    Sample DesignFrequency(double cutoff) const noexcept
    {
        const Sample c = MapCutoffCurve(ClampNanToLow(cutoff, 0.0, 1.0), cutoffCurve);
        Sample w = std::max(minimum, c * Sample(0.5) * scale);
        if (rateScale != Sample(1))
            w = std::min(w * rateScale, Sample(0.49));
        return w;
    }
    static Sample HeldResonance(double resonance) noexcept
    {
        return ClampNanToLow(resonance, 0.0, 0.99);
    }
    void Design(Sample w, Sample res) noexcept;
    // True while coefficients stand that were made for the resonance res (as it is held).
    bool DesignedForResonance(Sample res) const noexcept
    {
        return designValid && res == designResonance;
    }
    double Step(double input) noexcept;
    // Cutoffs are set as fractions of 44.1 kHz; at other rates they keep their frequency in Hz
    // (below 0.49 of the rate). A rate that is not a positive finite number is ignored.
    void SetSampleRate(double rate) override
    {
        if (rate > 0.0 && std::isfinite(rate)) {
            sampleRate = rate;
            rateScale = Sample(44100.0 / rate);
        }
    }
    void SetMode(int) noexcept override {}
    void Reset() noexcept override;

    Sample scale = 0.957;          // cutoff 1 -> 0.957 of the Nyquist frequency
    Sample minimum = 0.0001;       // lowest design frequency, fraction of the sample rate
    int cutoffCurve = 0;           // cutoff mapping: 0 linear, 1 squared, 2 cubed
    double sampleRate = 44100.0;   // Hz
    Sample rateScale = 1;          // 44100 / sampleRate
    Sample x = 0, x1 = 0, x2 = 0;  // input, one and two samples ago
    Sample y = 0, y1 = 0, y2 = 0;  // output, one and two samples ago
    Sample a0 = 0, a1 = 0, a2 = 0; // feed-forward coefficients
    Sample b1 = 0, b2 = 0;         // feedback coefficients
    Sample designW = 0;            // w = design frequency / sample rate of the coefficients
    Sample designResonance = 0;
    bool designValid = false; // false after a reset: the coefficients are cleared
};

// Inline: the oscillator filter unit calls it directly, sample by sample.
template <typename Sample>
inline double BiquadTweakedButterworthHP<Sample>::Process(double input, double cutoff,
                                                          double resonance) noexcept
{
    Design(DesignFrequency(cutoff), HeldResonance(resonance));
    return Step(input);
}

template <typename Sample>
inline void BiquadTweakedButterworthHP<Sample>::Design(Sample w, Sample res) noexcept
{
    const Sample sqrt2 = std::sqrt(Sample(2));
    // The coefficients depend on w and res alone: while both hold (a static cutoff), the last
    // ones stand, exactly as recomputing would give them.
    if (!(designValid && w == designW && res == designResonance)) {
        // With K = tan(pi w) = sin / cos, the textbook n = 1 / (1 + h K + K^2) scaled by cos^2
        // above and below: one division, no tangent.
        double sinW = 0.0, cosW = 0.0;
        SinCosQuarterCycle(double(w) * 0.5, sinW, cosW);
        const Sample s = Sample(sinW), co = Sample(cosW);
        const Sample k = sqrt2 - res * sqrt2;
        const Sample ss = s * s, cc = co * co, ksc = k * s * co;
        const Sample r = Sample(1) / (cc + ksc + ss);
        a0 = cc * r;
        a1 = Sample(-2) * a0;
        a2 = a0;
        b1 = Sample(2) * (ss - cc) * r;
        b2 = (cc - ksc + ss) * r;
        designW = w;
        designResonance = res;
        designValid = true;
    }
}

template <typename Sample>
inline double BiquadTweakedButterworthHP<Sample>::Step(double input) noexcept
{
    x = std::isfinite(input) ? Sample(input) : Sample(0);
    y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
    if (!std::isfinite(y)) {
        Reset();
        return 0.0;
    }
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return double(y);
}

extern template class BiquadTweakedButterworthHP<double>;

} // namespace Vorelan
