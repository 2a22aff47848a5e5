#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/core/StereoBuffer.h"
#include "platform/dsp/SilentSamples.h"

namespace Vorelan {

// Helpers for the units' block loops. A unit whose state is at rest and whose input is exact
// silence puts out silence, so its silent path only moves on what runs without input
// (smoothers, phases, crossfades, positions), exactly as its full process would. A smoother at
// its fixed point stays there, so a loop may hold its value instead of stepping it.

using Dsp::IsSilent;

inline bool IsSilent(const StereoBuffer& block, int frames) noexcept
{
    return IsSilent(block.left, frames) && IsSilent(block.right, frames);
}

// True when a step toward target gives back the smoother's value: it stays there, step after
// step, while the target holds, so smoother.value serves for smoother.Next(target), bit for bit.
inline bool IsSettled(const OnePoleSmoother& smoother, double target) noexcept
{
    return smoother.keep * smoother.value + smoother.take * target == smoother.value;
}

// smoother.Next(target) `steps` times; a settled smoother's steps are left out.
inline void StepSmoother(OnePoleSmoother& smoother, double target, int steps) noexcept
{
    if (IsSettled(smoother, target))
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
