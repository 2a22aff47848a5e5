#pragma once

#include "engine/core/SimdLanes.h"

namespace Vorelan {

// ArcTangent in vector lanes (SimdLanes.h types): the same folds and the same operations in the
// same order, so each lane is ArcTangent's value bit for bit where no multiply-add is fused. The
// two folds' divisions share one: -1 / a, (a - 1) / (a + 1) and a / 1 as one quotient.
template <typename V>
inline __attribute__((always_inline)) void ArcTangentLanes(const V& x, V& result) noexcept
{
    constexpr double kTan3PiOver8 = 2.41421356237309504880;
    constexpr double kHalfPi = 1.57079632679489661923;
    constexpr double kQuarterPi = 0.78539816339744830962;
    constexpr double kHalfPiTail = 6.123233995736765886130e-17; // pi/2 - kHalfPi
    constexpr double p0 = -8.750608600031904122785e-1, p1 = -1.615753718733365076637e1,
                     p2 = -7.500855792314704667340e1, p3 = -1.228866684490136173410e2,
                     p4 = -6.485021904942025371773e1;
    constexpr double q1 = 2.485846490142306297962e1, q2 = 1.650270098316988542046e2,
                     q3 = 4.328810604912902668951e2, q4 = 4.853903996359136964868e2,
                     q5 = 1.945506571482613964425e2;
    const V zero{};
    const V one = zero + 1.0;
    const auto negative = x < zero;
    const V a = SelectLanes(negative, -x, x);
    const auto far = a > kTan3PiOver8;
    const auto middle = (a > 0.66) & ~far;
    const V numerator = SelectLanes(far, zero - 1.0, SelectLanes(middle, a - 1.0, a));
    const V denominator = SelectLanes(far, a, SelectLanes(middle, a + 1.0, one));
    const V r = numerator / denominator;
    const V base = SelectLanes(far, zero + kHalfPi, SelectLanes(middle, zero + kQuarterPi, zero));
    const V tail =
        SelectLanes(far, zero + kHalfPiTail, SelectLanes(middle, zero + 0.5 * kHalfPiTail, zero));
    const V z = r * r;
    const V p = (((p0 * z + p1) * z + p2) * z + p3) * z + p4;
    const V q = ((((z + q1) * z + q2) * z + q3) * z + q4) * z + q5;
    const V y = base + ((r * (z * p / q) + r) + tail);
    result = SelectLanes(negative, -y, y);
}

} // namespace Vorelan
