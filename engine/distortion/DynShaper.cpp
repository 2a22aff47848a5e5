#include "engine/distortion/DynShaper.h"

#include "engine/core/BlockSteps.h"
#include "engine/core/Phase.h"
#include "engine/core/SimdLanes.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

namespace {

using Stereo = SimdLanes<2>::V;

// The window and bump on both channels of a frame at once; the branches on the sample are
// selects. ShapeSample takes the first lane.
Stereo ShapeFrame(const DynShaper& shaper, const Stereo& x, double amountB) noexcept
{
    const double w = shaper.width;
    if (w == 0.0 || amountB == 0.0)
        return x;
    const Stereo zero{};
    const double d = w / 2.0;
    const double centre = d + (1.0 - amountB) * (1.0 - 2.0 * d);
    const Stereo m = AbsLanes(x);
    const Stereo sign = SelectLanes(x < zero, zero - 1.0, zero + 1.0);
    const auto inside = AndLanes(centre - d < m, m < centre + d);
    const Stereo f = SelectLanes(inside, (m - (centre - d)) / w, zero);

    const double level = 0.777 * amountB;
    Stereo l;
    switch (shaper.waveform) {
    case 0:
        // Outside the window f is +0, whose sine is +0: no call for it.
        l = Stereo{f[0] == 0.0 ? 0.0 : std::sin(f[0] * kPi),
                   f[1] == 0.0 ? 0.0 : std::sin(f[1] * kPi)} *
            level;
        break;
    case 1:
        l = SelectLanes(f < 0.5, 2.0 * f, 1.0 - 2.0 * (f - 0.5)) * level;
        break;
    case 2:
        l = SelectLanes(AndLanes(f > zero, f < 0.5), zero + 1.0, zero) * level;
        break;
    default:
        l = zero;
        break;
    }
    if (shaper.invert)
        l = -l;
    const Stereo shaped = (shaper.mode == 1 || shaper.mode == 3)
                              ? (MinLanes(4.0 * amountB * l, zero + 1.0) + m) * sign
                              : (l + m) * sign;
    // Samples of the sign the polarity leaves alone pass as they are.
    if (shaper.polarity == 1)
        return SelectLanes(x < zero, x, shaped);
    if (shaper.polarity == 2)
        return SelectLanes(x >= zero, x, shaped);
    return shaped;
}

} // namespace

void DynShaper::ProcessBlock(StereoBuffer& block, const double* modulation, int frames) noexcept
{
    if (IsFullyBypassed() || amount == 0.0)
        return;
    if (frames <= 0 || frames > block.frames)
        return;
    const bool preGain = mode == 2 || mode == 3;
    const bool amountHeld = IsSettled(smoothed, amount);
    const Stereo zero{};
    for (int i = 0; i < frames; ++i) {
        double c = (amountHeld ? smoothed.value : smoothed.Next(amount)) * fadeGain;
        if (modulation != nullptr)
            c *= modulation[i];
        Stereo x = {block.left[i], block.right[i]};
        if (preGain) {
            // Follows the fade too: a fade-out ends in silence for the rest of its block.
            // std::clamp's order: below -1 first, then above 1, NaN passing.
            const Stereo v = 5.0 * c * x;
            x = SelectLanes(v < zero - 1.0, zero - 1.0, SelectLanes(zero + 1.0 < v, zero + 1.0, v));
        }
        const Stereo y = ShapeFrame(*this, x, c);
        block.left[i] = y[0];
        block.right[i] = y[1];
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
    return ShapeFrame(*this, Stereo{x, x}, amountB)[0];
}

void DynShaper::RenderPreview(double* curveOut, double* waveOut) const noexcept
{
    for (int i = 0; i < kPreviewCurvePoints; ++i)
        curveOut[i] = ShapeSample((i * 0.0078125 - 0.5) * 2.0, amount);
    for (int j = 0; j < kPreviewWaveSamples; ++j)
        waveOut[j] = ShapeSample(std::sin(kTwoPi * j / kPreviewWaveSamples), amount);
}

} // namespace Vorelan
