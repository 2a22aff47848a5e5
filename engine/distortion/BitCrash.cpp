#include "engine/distortion/BitCrash.h"

#include <cmath>

namespace Vorelan {

// Truncating in double gives what a signed 64-bit cast gives wherever that cast is defined. A
// product at or beyond 2^63 (63 bits and more, or a sample far outside -1..1) is already a whole
// number, so the sample passes as it is instead of overflowing to infinity.
double BitCrash::Quantise(double x) const noexcept
{
    const double scaled = levels * x;
    if (!(std::fabs(scaled) < 9223372036854775808.0))
        return x;
    // A sample within one step of 0 passes as it is: truncation would make every soft note
    // below the first step exact silence, a level threshold instead of a fade. At the first step
    // the two meet, so the curve has no jump.
    if (std::fabs(scaled) < 1.0)
        return x;
    return std::trunc(scaled) / levels;
}

void BitCrash::ProcessBlock(StereoBuffer& block, int frames) noexcept
{
    if (bypass || amount == 1.0)
        return;
    if (frames <= 0 || frames > block.frames)
        return;
    for (int i = 0; i < frames; ++i) {
        block.left[i] = Quantise(block.left[i]);
        block.right[i] = Quantise(block.right[i]);
    }
}

void BitCrash::SetQuantization(double v) noexcept
{
    amount = v * v;
    bits = amount == 1.0 ? 64.0 : 1.0 + 63.0 * amount;
    levels = std::pow(2.0, bits);
}

} // namespace Vorelan
