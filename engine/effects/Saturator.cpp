/*
 * A stereo saturator that copies the block into a scratch buffer, shapes it there with the
 * transfer curve, scales it by smoothed drive times smoothed amount, and clips it. Below the blend
 * threshold it mixes the result with the dry samples still in the block. The constructor only
 * records the curve type. AssignCurve loads the points and the 1 ms smoothing constants, and
 * SetBlockSize must size the scratch for the host's blocks. When both smoothers report settled, a
 * loop with fixed gain and weight runs; otherwise the smoothers step per frame. PassSilence
 * advances only the smoothing.
 */
#include "engine/effects/Saturator.h"

#include "engine/core/BlockSteps.h"
#include "engine/distortion/DistortionDataProvider.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

Saturator::Saturator(int type) : curveType(type) {}

void Saturator::AssignCurve(const DistortionDataProvider& provider) noexcept
{
    // -1 marks a type with no table; the curve's existing base points stay.
    const int table = curveType == 1 ? 81 : (curveType == 0 ? 79 : -1);
    if (table >= 0) {
        const double* values = provider.Table(table);
        // Copies no more than either the curve or the provider table holds.
        const int n = std::min<int>(curve.count, DistortionDataProvider::kTableLength);
        std::copy(values, values + n, curve.base.data);
    }
    // The points change only here: blocks read active without refreshing it.
    curve.RebuildActive();
    // 1 selects linear reading between points.
    curve.interpolation = 1;
    blendThreshold = 0.5;
    blendFactor = 2.0;
    // The smoothers take their 1 ms constants only here.
    for (OnePoleSmoother* s : {&smoothedAmount, &smoothedDrive}) {
        s->keep = kSmoothKeep1ms;
        s->take = kSmoothTake1ms;
    }
}

void Saturator::SetBlend(double threshold, double factor) noexcept
{
    // Both values must be finite; otherwise neither changes.
    if (!std::isfinite(threshold) || !std::isfinite(factor))
        return;
    blendThreshold = threshold;
    blendFactor = factor;
}

void Saturator::SetAmount(double x) noexcept
{
    if (std::isfinite(x))
        amount = std::clamp(x, 0.0, 1.0);
}

void Saturator::SetBlockSize(int frames)
{
    scratch.Resize(frames);
    scratch.Clear(frames);
}

void Saturator::ProcessBlock(StereoBuffer& io, int frames) noexcept
{
    // Checked before any smoothing, so at amount 0 both smoothers hold their values.
    if (amount == 0.0)
        return;
    if (frames < 1 || frames > scratch.frames || frames > io.frames || io.left == nullptr ||
        io.right == nullptr)
        return;
    // The scratch takes the shaped copy, so io still holds the dry samples the blend needs.
    std::copy(io.left, io.left + frames, scratch.left);
    std::copy(io.right, io.right + frames, scratch.right);
    curve.ShapeBlock(scratch, frames);
    const bool amountHeld = IsSettled(smoothedAmount, amount);
    const bool driveHeld = IsSettled(smoothedDrive, drive);
    if (amountHeld && driveHeld) {
        // The loop below with its per-frame values fixed.
        const double a = smoothedAmount.value;
        const double g = smoothedDrive.value * a;
        // For example, with amount 0.1 and factor 2, w = 0.2 and the output is 0.2 * wet + 0.8 *
        // dry.
        if (a < blendThreshold) {
            const double w = a * blendFactor;
            for (int i = 0; i < frames; ++i) {
                io.left[i] =
                    w * std::clamp(g * scratch.left[i], -1.0, 1.0) + (1.0 - w) * io.left[i];
                io.right[i] =
                    w * std::clamp(g * scratch.right[i], -1.0, 1.0) + (1.0 - w) * io.right[i];
            }
        } else {
            for (int i = 0; i < frames; ++i) {
                io.left[i] = std::clamp(g * scratch.left[i], -1.0, 1.0);
                io.right[i] = std::clamp(g * scratch.right[i], -1.0, 1.0);
            }
        }
        return;
    }
    // A smoother that reports settled is read as it stands; the other steps once per frame. The
    // blend test runs per frame, so a glide across the threshold switches mode mid-block.
    for (int i = 0; i < frames; ++i) {
        const double a = amountHeld ? smoothedAmount.value : smoothedAmount.Next(amount);
        const double g = (driveHeld ? smoothedDrive.value : smoothedDrive.Next(drive)) * a;
        // The curve is applied before the gain; the clip does the hard limiting.
        const double wetL = std::clamp(g * scratch.left[i], -1.0, 1.0);
        const double wetR = std::clamp(g * scratch.right[i], -1.0, 1.0);
        if (a < blendThreshold) {
            const double w = a * blendFactor;
            io.left[i] = w * wetL + (1.0 - w) * io.left[i];
            io.right[i] = w * wetR + (1.0 - w) * io.right[i];
        } else {
            io.left[i] = wetL;
            io.right[i] = wetR;
        }
    }
}

bool Saturator::PassSilence(int frames) noexcept
{
    // These cases match a ProcessBlock that would return without touching anything.
    if (amount == 0.0 || frames < 1 || frames > scratch.frames)
        return true;
    // The lookup ProcessBlock makes of a silent sample.
    if (curve.Lookup(0.0, curve.active) != 0.0)
        return false;
    // Steps each smoother `frames` times, as the per-frame loop would, without touching any
    // samples.
    StepSmoother(smoothedAmount, amount, frames);
    StepSmoother(smoothedDrive, drive, frames);
    return true;
}

void Saturator::Reset() noexcept
{
    // Both smoothers restart from 0, so the next blocks ramp up; ResetSettled snaps them to their
    // targets instead.
    smoothedAmount.SnapTo(0.0);
    smoothedDrive.SnapTo(0.0);
    scratch.Clear(scratch.frames);
}

} // namespace Vorelan
