#pragma once

#include "engine/IVlFilter.h"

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
    void SetSampleRate(double rate) override { sampleRate = rate; }
    void SetMode(int) noexcept override {}
    void Reset() noexcept override;

    Sample scale = 0.957;          // cutoff 1 -> 0.957 of the Nyquist frequency
    Sample minimum = 0.0001;       // lowest design frequency, fraction of the sample rate
    int cutoffCurve = 0;           // cutoff mapping: 0 linear, 1 squared, 2 cubed
    double sampleRate = 44100.0;   // Hz, stored only
    Sample x = 0, x1 = 0, x2 = 0;  // input, one and two samples ago
    Sample y = 0, y1 = 0, y2 = 0;  // output, one and two samples ago
    Sample a0 = 0, a1 = 0, a2 = 0; // feed-forward coefficients
    Sample b1 = 0, b2 = 0;         // feedback coefficients
    Sample designW =
        0; // w = design frequency / sample rate, and the resonance, of the coefficients
    Sample designResonance = 0;
    bool designValid = false; // false after a reset: the coefficients are cleared
};

extern template class BiquadTweakedButterworthHP<double>;

} // namespace Vorelan
