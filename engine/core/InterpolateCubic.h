#pragma once

namespace Vorelan {

// Four-point cubic between y1 (t = 0) and y2 (t = 1); y0 is the point before y1, y3 the one
// after y2. Exact at both ends.
inline double InterpolateCubic(double y0, double y1, double y2, double y3, double t) noexcept
{
    if (t == 1.0)
        return y2;
    if (t == 0.0)
        return y1;
    const double a0 = y3 - y2 - y0 + y1;
    const double a1 = y0 - y1 - a0;
    const double a2 = y2 - y0;
    const double a3 = y1;
    return a0 * t * t * t + a1 * t * t + a2 * t + a3;
}

} // namespace Vorelan
