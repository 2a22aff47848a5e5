/*
 * Clamps cutoff and resonance and derives w. The coefficients are redesigned only when w, the
 * resonance or resonanceFactor differ from the last design. Then one direct-form step runs.
 * Non-finite input counts as 0, and a non-finite output resets the filter and returns 0, so the
 * next sample designs from a clear state.
 */
#include "engine/BiquadTweakedButterworthLP.h"

#include "engine/FilterInput.h"
#include "engine/Phase.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

template <typename Sample>
double BiquadTweakedButterworthLP<Sample>::Process(double input, double cutoff,
                                                   double resonance) noexcept
{
    const Sample c = MapCutoffCurve(ClampNanToLow(cutoff, 0.0, 1.0), cutoffCurve);
    // Resonance may reach 1 here; at resonance 1 and resonanceFactor 1, h becomes 0.
    const Sample res = ClampNanToLow(resonance, 0.0, 1.0);
    const Sample sqrt2 = std::sqrt(Sample(2));
    const Sample w = std::max(minimum, c * Sample(0.5) * scale);
    // The coefficients depend on w and res alone: while both hold (a static cutoff), the last
    // ones stand, exactly as recomputing would give them.
    if (!(designValid && w == designW && res == designResonance &&
          resonanceFactor == designFactor)) {
        // C = cot(pi w); for example, w = 0.25 gives C = 1, which makes b1 = 0.
        C = Sample(1) / std::tan(Sample(kPi) * w);
        const Sample h = (sqrt2 - res * resonanceFactor * sqrt2) * C;
        const Sample n = Sample(1) / (Sample(1) + h + C * C);
        a0 = n;
        a1 = Sample(2) * n;
        a2 = n;
        b1 = Sample(2) * (Sample(1) - C * C) * n;
        b2 = (Sample(1) - h + C * C) * n;
        designW = w;
        designResonance = res;
        designFactor = resonanceFactor;
        designValid = true;
    }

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

template <typename Sample> void BiquadTweakedButterworthLP<Sample>::Reset() noexcept
{
    x = x1 = x2 = y = y1 = y2 = Sample(0);
    a0 = a1 = a2 = b1 = b2 = C = Sample(0);
    designValid = false;
}

template class BiquadTweakedButterworthLP<double>;

} // namespace Vorelan
