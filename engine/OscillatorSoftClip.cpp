#include "engine/OscillatorSoftClip.h"

#include <cmath>

namespace Vorelan {

double OscillatorSoftClip(double x, double drive) noexcept
{
    if (drive == 0.0)
        return x;
    constexpr double kMinimumDrive = 0.1287001287001287; // 1 / 7.77
    constexpr double kQuarterPi = 0.78539816339744831;   // atan(1)
    const double d = drive > kMinimumDrive ? drive : kMinimumDrive;
    const double y = std::atan(x) / kQuarterPi * d * 7.77;
    return y >= -1.0 ? (y <= 1.0 ? y : 1.0) : (y < -1.0 ? -1.0 : 0.0);
}

} // namespace Vorelan
