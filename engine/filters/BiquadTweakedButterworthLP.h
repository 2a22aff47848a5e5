#pragma once

#include "engine/core/SineCycles.h"
#include "engine/filters/TweakedButterworthSection.h"

namespace Vorelan {

// Second-order low-pass whose coefficients follow, sample by sample, a normalised
// cutoff: cutoff 1 lies at scale / 2 = 0.4785 of the sample rate, so the design frequency in Hz
// follows the rate. At resonance 0 it is a Butterworth section (Q = 1/sqrt(2)); resonance is
// scaled by resonanceFactor, so Q tops out at 1/(sqrt(2) * (1 - 0.99)), about 70.7.
// Thread: audio, under the instance lock.
template <typename Sample>
class BiquadTweakedButterworthLP final
    : public TweakedButterworthSection<Sample, BiquadTweakedButterworthLP<Sample>> {
public:
    static constexpr bool kPassesLow = true;
    static Sample HeldResonance(double resonance) noexcept
    {
        return ClampNanToLow(resonance, 0.0, 1.0);
    }
    void Design(Sample w, Sample res) noexcept;
    // True while coefficients stand that were made for the resonance res (as it is held).
    bool DesignedForResonance(Sample res) const noexcept
    {
        return this->designValid && res == this->designResonance && resonanceFactor == designFactor;
    }

    Sample resonanceFactor = 0.99; // resonance 1 keeps this much damping in reserve
    Sample designFactor = 0;       // resonanceFactor the coefficients were made with
};

template <typename Sample>
inline void BiquadTweakedButterworthLP<Sample>::Design(Sample w, Sample res) noexcept
{
    const Sample sqrt2 = std::sqrt(Sample(2));
    // The coefficients depend on w and res alone: while both hold (a static cutoff), the last
    // ones stand, exactly as recomputing would give them.
    if (!(this->designValid && w == this->designW && res == this->designResonance &&
          resonanceFactor == designFactor)) {
        // With C = 1 / tan(pi w) = cos / sin, the textbook n = 1 / (1 + h C + C^2) scaled by
        // sin^2 above and below: one division, no tangent.
        double sinW = 0.0, cosW = 0.0;
        SinCosQuarterCycle(double(w) * 0.5, sinW, cosW);
        const Sample s = Sample(sinW), co = Sample(cosW);
        const Sample k = sqrt2 - res * resonanceFactor * sqrt2;
        const Sample ss = s * s, cc = co * co, ksc = k * s * co;
        const Sample r = Sample(1) / (ss + ksc + cc);
        this->a0 = ss * r;
        this->a1 = Sample(2) * this->a0;
        this->a2 = this->a0;
        this->b1 = Sample(2) * (ss - cc) * r;
        this->b2 = (ss - ksc + cc) * r;
        this->designW = w;
        this->designResonance = res;
        designFactor = resonanceFactor;
        this->designValid = true;
    }
}

extern template class BiquadTweakedButterworthLP<double>;

} // namespace Vorelan
