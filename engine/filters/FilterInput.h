#pragma once

#include <cmath>

namespace Vorelan {

// Input guards and the cutoff mapping shared by the per-sample oscillator filters.

// A non-finite control value counts as 0, so it never reaches a filter's state.
inline double FiniteOrZero(double v) noexcept
{
    return std::isfinite(v) ? v : 0.0;
}

// Clamp that sends NaN to lo (std::min/std::max would pass it through or keep a bound by
// argument order).
inline double ClampNanToLow(double v, double lo, double hi) noexcept
{
    // Written as the two selections the compiler turns into max and min instructions (NaN
    // fails the first comparison and takes lo); an input of -0 at lo = 0 comes out as +0.
    const double atLeastLo = v > lo ? v : lo;
    return atLeastLo < hi ? atLeastLo : hi;
}

// Cutoff mapping: 0 linear, 1 squared, 2 cubed; any other curve is linear.
inline double MapCutoffCurve(double cutoff, int curve) noexcept
{
    switch (curve) {
    case 1:
        return cutoff * cutoff;
    case 2:
        return cutoff * cutoff * cutoff;
    default:
        return cutoff;
    }
}

} // namespace Vorelan
