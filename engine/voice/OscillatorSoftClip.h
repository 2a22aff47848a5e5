#pragma once

#include "engine/core/ArcTangent.h"

namespace Vorelan {

// Per-oscillator saturation: atan(x) / atan(1) * max(1/7.77, drive) * 7.77, held to [-1, 1].
// Drive exactly 0 passes x through; any other drive has a gain of at least 1 (at x = 1 the
// result is then 1). A NaN x gives 0. Inline: every voice saturates three oscillators a sample.
inline double OscillatorSoftClip(double x, double drive) noexcept
{
    if (drive == 0.0)
        return x;
    constexpr double kMinimumDrive = 0.1287001287001287;     // 1 / 7.77
    constexpr double kInverseQuarterPi = 1.2732395447351628; // 1 / atan(1) = 4 / pi
    const double d = drive > kMinimumDrive ? drive : kMinimumDrive;
    // A product, not a quotient, after the arc tangent's own division: a shorter chain.
    const double y = ArcTangent(x) * kInverseQuarterPi * d * 7.77;
    return y >= -1.0 ? (y <= 1.0 ? y : 1.0) : (y < -1.0 ? -1.0 : 0.0);
}

} // namespace Vorelan
