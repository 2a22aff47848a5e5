#pragma once

#include "engine/core/ArcTangent.h"
#include "engine/core/SimdLanes.h"

namespace Vorelan {

// ArcTangent in vector lanes (SimdLanes.h types): the same folds and the same operations in the
// same order, so each lane is ArcTangent's value bit for bit where no multiply-add is fused. The
// two folds' divisions share one: -1 / a, (a - 1) / (a + 1) and a / 1 as one quotient.
template <typename V>
inline __attribute__((always_inline)) void ArcTangentLanes(const V& x, V& result) noexcept
{
    using namespace ArcTangentTerms;
    const V zero{};
    const V one = zero + 1.0;
    const auto negative = x < zero;
    const V a = SelectLanes(negative, -x, x);
    const auto far = a > kTan3PiOver8;
    const auto middle = AndNotLanes(a > kMiddleFold, far);
    // Outside the middle fold, a - +0 is a and +0 + 1 is 1.
    const V numerator = SelectLanes(far, zero - 1.0, a - KeepLanes(middle, one));
    const V denominator = SelectLanes(far, a, KeepLanes(middle, a) + one);
    // Below the middle fold the quotient is a / 1, a itself: a vector with no lane above it
    // needs no division.
    const V r = AnyLane(a > kMiddleFold) ? numerator / denominator : a;
    const V base = SelectLanes(far, zero + kHalfPi, KeepLanes(middle, zero + kQuarterPi));
    const V tail =
        SelectLanes(far, zero + kHalfPiTail, KeepLanes(middle, zero + 0.5 * kHalfPiTail));
    const V z = r * r;
    const V p = (((p0 * z + p1) * z + p2) * z + p3) * z + p4;
    const V q = ((((z + q1) * z + q2) * z + q3) * z + q4) * z + q5;
    const V y = base + ((r * (z * p / q) + r) + tail);
    result = SelectLanes(negative, -y, y);
}

} // namespace Vorelan
