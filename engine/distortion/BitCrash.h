#pragma once

#include "engine/core/StereoBuffer.h"

namespace Vorelan {

// Bit-depth quantiser of the distortion stage: each sample becomes trunc(levels * x) / levels,
// except that a sample within one step of 0 passes unchanged (soft notes fade, never vanish).
// Thread: fields written by the parameter application and ProcessBlock run on the audio thread,
// both under the instance lock.
struct BitCrash {
    // Quantises `frames` frames in place while amount < 1; idle when bypassed or amount == 1.
    void ProcessBlock(StereoBuffer& block, int frames) noexcept;

    // trunc(levels * x) / levels; x itself where |levels * x| is below 1 or not below 2^63.
    double Quantise(double x) const noexcept;

    // Sets amount = v^2, bits = 64 at amount 1, else 1 + 63 amount, and levels = 2^bits.
    void SetQuantization(double v) noexcept;

    bool bypass = false;                    // the distortion unit switched off
    double amount = 1.0;                    // 0..1; 1 = off
    double bits = 64.0;                     // bit depth 1..64, shown by the value caption
    double levels = 18446744073709551616.0; // 2^bits, the quantiser's step count
};

} // namespace Vorelan
