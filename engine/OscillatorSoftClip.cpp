/*
 * Scales the arctangent so x = 1 maps to drive times 7.77, raises any nonzero drive below 1/7.77
 * to 1/7.77, then clamps the result.
 */
#include "engine/OscillatorSoftClip.h"

#include "engine/ArcTangent.h"

namespace Vorelan {

double OscillatorSoftClip(double x, double drive) noexcept
{
    if (drive == 0.0)
        return x;
    constexpr double kMinimumDrive = 0.1287001287001287;     // 1 / 7.77
    constexpr double kInverseQuarterPi = 1.2732395447351628; // 1 / atan(1) = 4 / pi
    const double d = drive > kMinimumDrive ? drive : kMinimumDrive;
    const double y = ArcTangent(x) * kInverseQuarterPi * d * 7.77;
    return y >= -1.0 ? (y <= 1.0 ? y : 1.0) : (y < -1.0 ? -1.0 : 0.0);
}

} // namespace Vorelan
