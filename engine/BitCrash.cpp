#include "engine/BitCrash.h"

#include <cmath>

namespace Vorelan {

void BitCrash::ProcessBlock(StereoBuffer& block, int frames) noexcept
{
    if (bypass || amount == 1.0)
        return;
    if (frames <= 0 || frames > block.frames)
        return;
    // Truncating in double gives what a 64-bit integer cast gives wherever that cast is defined,
    // and stays defined at 63 bits and more, beyond -1..1 and for NaN.
    for (int i = 0; i < frames; ++i) {
        block.left[i] = std::trunc(levels * block.left[i]) / levels;
        block.right[i] = std::trunc(levels * block.right[i]) / levels;
    }
}

void BitCrash::SetQuantization(double v) noexcept
{
    amount = v * v;
    bits = amount == 1.0 ? 64.0 : 1.0 + 63.0 * amount;
    levels = std::pow(2.0, bits);
}

} // namespace Vorelan
