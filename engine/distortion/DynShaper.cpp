#include "engine/distortion/DynShaper.h"

#include "engine/core/BlockSteps.h"
#include "engine/core/Phase.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

void DynShaper::ProcessBlock(StereoBuffer& block, const double* modulation, int frames) noexcept
{
    if (IsFullyBypassed() || amount == 0.0)
        return;
    if (frames <= 0 || frames > block.frames)
        return;
    const bool preGain = mode == 2 || mode == 3;
    const bool amountHeld = IsSettled(smoothed, amount);
    for (int i = 0; i < frames; ++i) {
        double c = (amountHeld ? smoothed.value : smoothed.Next(amount)) * fadeGain;
        if (modulation != nullptr)
            c *= modulation[i];
        double left = block.left[i];
        double right = block.right[i];
        if (preGain) {
            // Follows the fade too: a fade-out ends in silence for the rest of its block.
            left = std::clamp(5.0 * c * left, -1.0, 1.0);
            right = std::clamp(5.0 * c * right, -1.0, 1.0);
        }
        block.left[i] = ShapeSample(left, c);
        block.right[i] = ShapeSample(right, c);
        AdvanceFade();
    }
}

bool DynShaper::PassSilence(int frames) noexcept
{
    if (IsFullyBypassed() || amount == 0.0 || frames <= 0)
        return true;
    // With |amount| <= 1 the window's lower edge stays at or above 0, so a silent sample falls
    // outside it and comes out as it went in.
    if (!(width >= 0.0 && width <= 1.0 && std::fabs(amount) <= 1.0 &&
          std::fabs(smoothed.value) <= 1.0))
        return false;
    StepSmoother(smoothed, amount, frames);
    StepFade(*this, frames);
    return true;
}

double DynShaper::ShapeSample(double x, double amountB) const noexcept
{
    const double w = width;
    if (w == 0.0 || amountB == 0.0)
        return x;
    if ((x < 0.0 && polarity == 1) || (x >= 0.0 && polarity == 2))
        return x;

    const double d = w / 2.0;
    const double centre = d + (1.0 - amountB) * (1.0 - 2.0 * d);
    const double m = std::fabs(x);
    const double sign = x < 0.0 ? -1.0 : 1.0;
    const double f = (centre - d < m && m < centre + d) ? (m - (centre - d)) / w : 0.0;

    double l;
    switch (waveform) {
    case 0:
        l = std::sin(f * kPi) * (0.777 * amountB);
        break;
    case 1:
        l = (f < 0.5 ? 2.0 * f : 1.0 - 2.0 * (f - 0.5)) * (0.777 * amountB);
        break;
    case 2:
        l = (f > 0.0 && f < 0.5 ? 1.0 : 0.0) * (0.777 * amountB);
        break;
    default:
        l = 0.0;
        break;
    }
    if (invert)
        l = -l;
    if (mode == 1 || mode == 3)
        return (std::min(1.0, 4.0 * amountB * l) + m) * sign;
    return (l + m) * sign;
}

void DynShaper::RenderPreview(double* curveOut, double* waveOut) const noexcept
{
    for (int i = 0; i < kPreviewCurvePoints; ++i)
        curveOut[i] = ShapeSample((i * 0.0078125 - 0.5) * 2.0, amount);
    for (int j = 0; j < kPreviewWaveSamples; ++j)
        waveOut[j] = ShapeSample(std::sin(kTwoPi * j / kPreviewWaveSamples), amount);
}

} // namespace Vorelan
