#include "engine/effects/SoftKneeLimiter.h"

#include "engine/core/BlockSteps.h"
#include "engine/core/ChoiceIndex.h"

#include <cmath>

namespace Vorelan {

void SoftKneeLimiter::SetThreshold(double level) noexcept
{
    if (!std::isfinite(level))
        return;
    threshold = level < 0.0 ? 0.0 : level;
}

void SoftKneeLimiter::SetMode(double v) noexcept
{
    if (std::isnan(v))
        return;
    mode = ChoiceIndex(v, 1);
}

void SoftKneeLimiter::ProcessFrame(double& left, double& right) noexcept
{
    if (mode == 0)
        return;
    const double t = smoothedThreshold.Next(threshold);
    if (mode == 1) {
        ratio = 1000.0;
        knee = t < 0.02 ? t : 0.02;
        lower = t - knee / 2.0;
        upper = t + knee / 2.0;
    }
    left = ProcessSample(left);
    right = ProcessSample(right);
}

void SoftKneeLimiter::ProcessBlock(double* left, double* right, int frames) noexcept
{
    if (mode == 0 || frames <= 0)
        return;
    // A settled threshold gives every frame the same knee: the first frame derives it for all.
    if (mode == 1 && IsSettled(smoothedThreshold, threshold)) {
        ProcessFrame(left[0], right[0]);
        for (int i = 1; i < frames; ++i) {
            left[i] = ProcessSample(left[i]);
            right[i] = ProcessSample(right[i]);
        }
        return;
    }
    for (int i = 0; i < frames; ++i)
        ProcessFrame(left[i], right[i]);
}

bool SoftKneeLimiter::PassSilence(int frames) noexcept
{
    if (mode == 0 || frames < 1)
        return true;
    // A threshold t >= 0 puts the knee's lower bound at t / 2 or more: 0 passes unchanged.
    if (mode != 1 || !(threshold >= 0.0 && smoothedThreshold.value >= 0.0))
        return false;
    StepSmoother(smoothedThreshold, threshold, frames);
    const double t = smoothedThreshold.value;
    ratio = 1000.0;
    knee = t < 0.02 ? t : 0.02;
    lower = t - knee / 2.0;
    upper = t + knee / 2.0;
    return true;
}

double SoftKneeLimiter::ProcessSample(double x) const noexcept
{
    const double s = x < 0.0 ? -1.0 : 1.0;
    const double a = std::fabs(x);
    if (a < lower)
        return x;
    // The knee branch needs lower < upper, so knee > 0 there. On it t runs over [0, knee) and
    // the curve moves from a (at lower) to the straight line's value (at upper) without a step.
    if (a < upper) {
        const double t = a - smoothedThreshold.value + knee / 2.0;
        return s * (a + (1.0 / ratio - 1.0) * t * t / (2.0 * knee));
    }
    const double threshold = smoothedThreshold.value;
    return s * ((a - threshold) / ratio + threshold);
}

void SoftKneeLimiter::Reset() noexcept
{
    smoothedThreshold.SnapTo(threshold);
}

} // namespace Vorelan
