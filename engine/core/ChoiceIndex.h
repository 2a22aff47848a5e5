#pragma once

#include <cmath>

namespace Vorelan {

// A choice parameter of steps + 1 entries stores entry i as i / steps. These read the entry back,
// all by the one rounding floor(steps * x + 0.5); they differ only in what a value past either
// end, or NaN, reads as.

// The rounding as it falls, for units that keep an out-of-range entry number as it is: huge
// values saturate at +-1e9 instead of overflowing; NaN gives -1.
inline int RoundedChoice(double x, int steps) noexcept
{
    const double rounded = std::floor(steps * x + 0.5);
    if (!(rounded == rounded))
        return -1;
    return static_cast<int>(rounded < -1e9 ? -1e9 : (rounded > 1e9 ? 1e9 : rounded));
}

// With x held to [0, 1]: values past either end select the nearest entry; NaN selects entry 0.
inline int ChoiceIndex(double x, int steps) noexcept
{
    if (!(x >= 0.0)) // NaN too
        x = 0.0;
    if (x > 1.0)
        x = 1.0;
    return RoundedChoice(x, steps);
}

// The entry where the rounding falls in 0..steps; -1 otherwise (NaN included), for choices whose
// values past the ends mean "none of the entries".
inline int ChoiceIndexOrNone(double x, int steps) noexcept
{
    const int rounded = RoundedChoice(x, steps);
    return rounded >= 0 && rounded <= steps ? rounded : -1;
}

} // namespace Vorelan
