#pragma once

namespace Vorelan {

// ArcTangent's folds and the coefficients of its rational function, shared with its vector
// lanes (ArcTangentLanes.h) so that both give the same values.
namespace ArcTangentTerms {
inline constexpr double kTan3PiOver8 = 2.41421356237309504880;
inline constexpr double kHalfPi = 1.57079632679489661923;
inline constexpr double kQuarterPi = 0.78539816339744830962;
inline constexpr double kMiddleFold = 0.66; // above it, pi/4 + atan((x - 1) / (x + 1))
inline constexpr double kHalfPiTail = 6.123233995736765886130e-17; // pi/2 - kHalfPi
inline constexpr double p0 = -8.750608600031904122785e-1, p1 = -1.615753718733365076637e1,
                        p2 = -7.500855792314704667340e1, p3 = -1.228866684490136173410e2,
                        p4 = -6.485021904942025371773e1;
inline constexpr double q1 = 2.485846490142306297962e1, q2 = 1.650270098316988542046e2,
                        q3 = 4.328810604912902668951e2, q4 = 4.853903996359136964868e2,
                        q5 = 1.945506571482613964425e2;
} // namespace ArcTangentTerms

// atan(x) for the per-sample paths, inlined instead of a library call; within 2 units in the
// last place of the library's value. The argument folds into |x| <= 0.66 (through
// atan(x) = pi/2 - atan(1/x) above tan(3 pi / 8), and pi/4 + atan((x - 1) / (x + 1)) between),
// where a rational function of x^2 of degree 4 over 5 carries the series. NaN gives NaN,
// +-infinity gives +-pi/2.
inline double ArcTangent(double x) noexcept
{
    using namespace ArcTangentTerms;

    const bool negative = x < 0.0;
    double a = negative ? -x : x;
    double base = 0.0;
    double tail = 0.0;
    if (a > kTan3PiOver8) {
        base = kHalfPi;
        tail = kHalfPiTail;
        a = -1.0 / a;
    } else if (a > kMiddleFold) {
        base = kQuarterPi;
        tail = 0.5 * kHalfPiTail;
        a = (a - 1.0) / (a + 1.0);
    }
    const double z = a * a;
    const double p = (((p0 * z + p1) * z + p2) * z + p3) * z + p4;
    const double q = ((((z + q1) * z + q2) * z + q3) * z + q4) * z + q5;
    const double y = base + ((a * (z * p / q) + a) + tail);
    return negative ? -y : y;
}

} // namespace Vorelan
