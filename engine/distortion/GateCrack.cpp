/*
 * Expands stereo samples around a threshold. Each frame steps the smoothed threshold toward its
 * target, sets the knee and its top from it, and maps both channels through Expand. PassSilence
 * moves the same state on without touching samples. SetLevel sets the target as the fourth power
 * of the level.
 */
#include "engine/distortion/GateCrack.h"

#include "engine/core/BlockSteps.h"

#include <algorithm>

namespace Vorelan {

namespace {

double Expand(double x, double lower, double knee, double upper) noexcept
{
    const double m = x < 0.0 ? -x : x;
    const double sign = x < 0.0 ? -1.0 : 1.0;
    if (lower > m)
        return 0.0;
    // With s = 0.005: knee 0.005 and upper 0.01, so m = 0.0075 gives 0.5 * 0.01 + 0.0075 = 0.0125,
    // with the sign restored.
    if (upper > m) // here knee > 0, since lower <= m < upper = lower + knee
        return ((m - lower) / knee * upper + m) * sign;
    return x;
}

} // namespace

void GateCrack::ProcessBlock(const StereoBuffer& input, StereoBuffer& output, int frames) noexcept
{
    if (threshold == 0.0 || frames <= 0)
        return;
    if (frames > input.frames || frames > output.frames)
        return;
    const bool thresholdHeld = IsSettled(smoothed, threshold);
    for (int i = 0; i < frames; ++i) {
        const double s = thresholdHeld ? smoothed.value : smoothed.Next(threshold);
        knee = std::min(s, 0.01);
        upper = s + knee;
        output.left[i] = Expand(input.left[i], s, knee, upper);
        output.right[i] = Expand(input.right[i], s, knee, upper);
    }
}

void GateCrack::PassSilence(int frames) noexcept
{
    if (threshold == 0.0 || frames <= 0)
        return;
    StepSmoother(smoothed, threshold, frames);
    const double s = smoothed.value;
    knee = std::min(s, 0.01);
    upper = s + knee;
}

void GateCrack::SetLevel(double v) noexcept
{
    level = v;
    // For example, level 0.5 gives threshold 0.0625.
    threshold = v * v * v * v;
}

} // namespace Vorelan
