#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/core/StereoBuffer.h"

#include <cstdint>
#include <cstring>

namespace Vorelan {

// Helpers for the units' silent-block paths: a unit whose state is at rest and whose input is
// exact silence puts out silence, so it only moves on what runs without input (smoothers,
// phases, crossfades, positions), exactly as its full process would.

// True when every sample is +0 or -0: the bit patterns without their sign bits ORed together,
// a loop the compiler vectorises.
inline bool IsSilent(const double* x, int frames) noexcept
{
    uint64_t bits = 0;
    for (int i = 0; i < frames; ++i) {
        uint64_t b;
        std::memcpy(&b, &x[i], sizeof b);
        bits |= b << 1;
    }
    return bits == 0;
}

inline bool IsSilent(const StereoBuffer& block, int frames) noexcept
{
    return IsSilent(block.left, frames) && IsSilent(block.right, frames);
}

// smoother.Next(target) `steps` times. A smoother at its fixed point (a step gives back its
// value) stays there, so its steps are left out: the same value, bit for bit.
inline void StepSmoother(OnePoleSmoother& smoother, double target, int steps) noexcept
{
    if (smoother.keep * smoother.value + smoother.take * target == smoother.value)
        return;
    for (int i = 0; i < steps; ++i)
        smoother.Next(target);
}

// unit.AdvanceFade() `steps` times; stops early once the ramp stands at 0 or 1, where it stays.
inline void StepFade(AudioProcessingUnit& unit, int steps) noexcept
{
    for (int i = 0; i < steps; ++i) {
        const double g = unit.GetFadeGain();
        if (g == 0.0 || g == 1.0)
            return;
        unit.AdvanceFade();
    }
}

} // namespace Vorelan
