#pragma once

#include "engine/core/SineCycles.h"
#include "engine/filters/TweakedButterworthSection.h"

namespace Vorelan {

// Second-order high-pass whose coefficients follow, sample by sample, a normalised
// cutoff: cutoff 1 lies at scale / 2 = 0.4785 of the sample rate, so the design frequency in Hz
// follows the rate. At resonance 0 it is a Butterworth section (Q = 1/sqrt(2)); resonance raises
// Q toward 1/(sqrt(2) * (1 - resonance)). Resonance is held to [0, 0.99] so some damping always
// remains (at 1 the poles would sit on the unit circle and ring forever).
// Thread: audio, under the instance lock.
template <typename Sample>
class BiquadTweakedButterworthHP final
    : public TweakedButterworthSection<Sample, BiquadTweakedButterworthHP<Sample>> {
public:
    static constexpr bool kPassesLow = false;
    static Sample HeldResonance(double resonance) noexcept
    {
        return ClampNanToLow(resonance, 0.0, 0.99);
    }
    void Design(Sample w, Sample res) noexcept;
    // a1 / a0 of every design: the double zero at 0 Hz.
    static constexpr double NumeratorFactor() noexcept { return -2.0; }
    // True while coefficients stand that were made for the resonance res (as it is held).
    bool DesignedForResonance(Sample res) const noexcept
    {
        return this->designValid && res == this->designResonance;
    }
};

template <typename Sample>
inline void BiquadTweakedButterworthHP<Sample>::Design(Sample w, Sample res) noexcept
{
    const Sample sqrt2 = std::sqrt(Sample(2));
    // The coefficients depend on w and res alone: while both hold (a static cutoff), the last
    // ones stand, exactly as recomputing would give them.
    if (!(this->designValid && w == this->designW && res == this->designResonance)) {
        // With K = tan(pi w) = sin / cos, the textbook n = 1 / (1 + h K + K^2) scaled by cos^2
        // above and below: one division, no tangent.
        double sinW = 0.0, cosW = 0.0;
        SinCosQuarterCycle(double(w) * 0.5, sinW, cosW);
        const Sample s = Sample(sinW), co = Sample(cosW);
        const Sample k = sqrt2 - res * sqrt2;
        const Sample ss = s * s, cc = co * co, ksc = k * s * co;
        const Sample r = Sample(1) / (cc + ksc + ss);
        this->a0 = cc * r;
        this->a1 = Sample(-2) * this->a0;
        this->a2 = this->a0;
        this->b1 = Sample(2) * (ss - cc) * r;
        this->b2 = (cc - ksc + ss) * r;
        this->designW = w;
        this->designResonance = res;
        this->designValid = true;
    }
}

extern template class BiquadTweakedButterworthHP<double>;

} // namespace Vorelan
