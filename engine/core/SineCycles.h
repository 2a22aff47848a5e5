#pragma once

#include "engine/core/Phase.h"

#include <cmath>

namespace Vorelan {

// Sines for the per-sample paths, inlined polynomials instead of library calls. Within 1e-15 of
// the true value (absolute); the library's own rounding of 2 pi t is of the same order. Phases
// in cycles fold exactly (by subtractions that lose no bits) into an eighth of a turn around 0,
// where short Taylor series reach full precision.

// The Taylor coefficients of the eighth-turn series, shared by the scalar forms here and the
// lane forms (which must round alike).
namespace eighth_turn_series {
constexpr double s3 = -1.0 / 6.0, s5 = 1.0 / 120.0, s7 = -1.0 / 5040.0, s9 = 1.0 / 362880.0,
                 s11 = -1.0 / 39916800.0, s13 = 1.0 / 6227020800.0, s15 = -1.0 / 1307674368000.0;
constexpr double c2 = -1.0 / 2.0, c4 = 1.0 / 24.0, c6 = -1.0 / 720.0, c8 = 1.0 / 40320.0,
                 c10 = -1.0 / 3628800.0, c12 = 1.0 / 479001600.0, c14 = -1.0 / 87178291200.0,
                 c16 = 1.0 / 20922789888000.0;
} // namespace eighth_turn_series

// sin(x) for |x| <= pi / 4 (radians): Taylor series through x^15; the first dropped term is
// below 5e-17 at pi / 4.
inline double SinEighthTurn(double x) noexcept
{
    using namespace eighth_turn_series;
    const double z = x * x;
    const double p = s3 + z * (s5 + z * (s7 + z * (s9 + z * (s11 + z * (s13 + z * s15)))));
    return x + x * (z * p);
}

// cos(x) for |x| <= pi / 4 (radians): Taylor series through x^16; the first dropped term is
// below 3e-18 at pi / 4.
inline double CosEighthTurn(double x) noexcept
{
    using namespace eighth_turn_series;
    const double z = x * x;
    const double p =
        c2 + z * (c4 + z * (c6 + z * (c8 + z * (c10 + z * (c12 + z * (c14 + z * c16))))));
    return 1.0 + z * p;
}

// t in cycles folded into [-1/4, 1/4] by subtractions that lose no bits: sin(2 pi t) is
// sin(2 pi r) for the r returned; mirrored is set where the fold passed a quarter turn, which
// changes the cosine's sign. NaN for a non-finite t.
inline double QuarterTurnFold(double t, bool& mirrored) noexcept
{
    double r;
    if (t >= 0.0 && t < 1.0)
        r = t < 0.5 ? t : t - 1.0; // the usual phase; t - 1 is exact here
    else
        r = t - std::floor(t + 0.5); // [-0.5, 0.5]; exact for |t| < 2^52
    mirrored = false;
    if (r > 0.25) {
        r = 0.5 - r; // sin(pi - x) = sin(x); exact
        mirrored = true;
    } else if (r < -0.25) {
        r = -0.5 - r;
        mirrored = true;
    }
    return r;
}

// sin(2 pi t), t in cycles, any finite t (NaN for a non-finite one).
inline double SinCycles(double t) noexcept
{
    bool mirrored = false;
    const double r = QuarterTurnFold(t, mirrored);
    if (r > 0.125)
        return CosEighthTurn(kTwoPi * (0.25 - r)); // 0.25 - r exact
    if (r < -0.125)
        return -CosEighthTurn(kTwoPi * (0.25 + r));
    return SinEighthTurn(kTwoPi * r);
}

// sin(2 pi t) and cos(2 pi t) from one fold: the sine is SinCycles(t) bit for bit, the cosine
// comes from the same eighth-turn series (so no rounding of t + 1/4 enters it).
inline void SinCosCycles(double t, double& sinValue, double& cosValue) noexcept
{
    bool negated = false;
    const double r = QuarterTurnFold(t, negated);
    double cosine;
    if (r > 0.125) {
        const double x = kTwoPi * (0.25 - r);
        sinValue = CosEighthTurn(x);
        cosine = SinEighthTurn(x);
    } else if (r < -0.125) {
        const double x = kTwoPi * (0.25 + r);
        sinValue = -CosEighthTurn(x);
        cosine = SinEighthTurn(x);
    } else {
        const double x = kTwoPi * r;
        sinValue = SinEighthTurn(x);
        cosine = CosEighthTurn(x);
    }
    cosValue = negated ? -cosine : cosine;
}

// sin(2 pi t) and cos(2 pi t) for t in [0, 0.25] cycles, both to a few units in the last place
// relative to their own size: past an eighth of a turn both come from the complement
// 0.25 - t, which is exact there, so the cosine keeps its relative accuracy as it approaches 0
// (a tangent divides by it).
inline void SinCosQuarterCycle(double t, double& sinValue, double& cosValue) noexcept
{
    if (t <= 0.125) {
        const double x = kTwoPi * t;
        sinValue = SinEighthTurn(x);
        cosValue = CosEighthTurn(x);
    } else {
        const double x = kTwoPi * (0.25 - t);
        sinValue = CosEighthTurn(x);
        cosValue = SinEighthTurn(x);
    }
}

} // namespace Vorelan
