#include "engine/BiquadTweakedButterworthHP.h"

#include "engine/FilterInput.h"
#include "engine/SineCycles.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

template <typename Sample>
double BiquadTweakedButterworthHP<Sample>::Process(double input, double cutoff,
                                                   double resonance) noexcept
{
    const Sample c = MapCutoffCurve(ClampNanToLow(cutoff, 0.0, 1.0), cutoffCurve);
    const Sample res = ClampNanToLow(resonance, 0.0, 0.99);
    const Sample sqrt2 = std::sqrt(Sample(2));
    const Sample w = std::max(minimum, c * Sample(0.5) * scale);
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

template <typename Sample> void BiquadTweakedButterworthHP<Sample>::Reset() noexcept
{
    x = x1 = x2 = y = y1 = y2 = Sample(0);
    a0 = a1 = a2 = b1 = b2 = Sample(0);
    designValid = false;
}

template class BiquadTweakedButterworthHP<double>;

} // namespace Vorelan
