/*
 * Tracks one peak level per channel with a one-pole filter whose coefficient switches between
 * attack and release, depending on whether the capped input magnitude lies above the current
 * level. UpdateCoefficients derives both coefficients and the idle decay length from the sample
 * rate and the times. The setters call it only after rejecting invalid input. ProcessBlock and
 * DecayIdle each load the levels once, work on local copies and store them back. The release
 * coefficient and the idle frame count are atomics, so DecayIdle can read them from another
 * thread.
 */
#include "engine/effects/EnvFollower.h"

#include <cmath>
#include <cstdint>

namespace Vorelan {

namespace {

// |x| capped at 1; a NaN reads as silence so that it never sticks in a level.
double Magnitude(double x) noexcept
{
    // Magnitude cases: 0.3 returns 0.3, and -5 returns 1.0. For NaN both comparisons are false, so
    // it returns 0.0.
    const double v = std::fabs(x);
    if (v <= 1.0)
        return v;
    return v > 1.0 ? 1.0 : 0.0;
}

bool IsPositiveFinite(double v) noexcept
{
    // isfinite rejects NaN and both infinities, and the second test rejects zero and negatives.
    return std::isfinite(v) && v > 0.0;
}

} // namespace

EnvFollower::EnvFollower()
{
    // Computes the coefficients from the member defaults, so a follower is usable before any
    // setter runs.
    UpdateCoefficients();
}

void EnvFollower::SetSampleRate(double rate)
{
    if (!IsPositiveFinite(rate))
        return;
    sampleRate = rate;
    UpdateCoefficients();
}

void EnvFollower::SetTimes(double attackSeconds, double releaseSeconds) noexcept
{
    if (IsPositiveFinite(attackSeconds))
        attackTime = attackSeconds;
    if (IsPositiveFinite(releaseSeconds))
        releaseTime = releaseSeconds;
    UpdateCoefficients();
}

void EnvFollower::UpdateCoefficients() noexcept
{
    // This is the per-frame keep factor. At 44100 Hz with 0.01 s it is exp(-1/441), about 0.9977.
    attackCoefficient = std::exp(-1.0 / (sampleRate * attackTime));
    releaseCoefficient.store(std::exp(-1.0 / (sampleRate * releaseTime)),
                             std::memory_order_relaxed);
    // Integer frame count, as the display's idle rate expects; capped so that an absurd
    // release time cannot stall the GUI thread.
    const double frames = std::trunc(releaseTime * sampleRate);
    // With 0.5 s at 44100 Hz, trunc gives 22050 and the integer division gives 1102 steps. Counts
    // of 20e6 frames or more become 1,000,000 steps, which also keeps the cast within int32.
    idleDecayFrames.store(frames < 20.0e6 ? static_cast<int32_t>(frames) / 20 : 1000000,
                          std::memory_order_relaxed);
}

void EnvFollower::ProcessBlock(const StereoBuffer& block, int frames) noexcept
{
    // A bad count or a missing channel leaves the levels untouched.
    if (frames < 1 || frames > block.frames || block.left == nullptr || block.right == nullptr)
        return;
    const double release = releaseCoefficient.load(std::memory_order_relaxed);
    double left = levelLeft.load(std::memory_order_relaxed);
    double right = levelRight.load(std::memory_order_relaxed);
    for (int i = 0; i < frames; ++i) {
        const double vl = Magnitude(block.left[i]);
        // Attack applies only when the input exceeds the level; an equal input takes the release
        // path.
        const double cl = vl > left ? attackCoefficient : release;
        // The level moves the fraction 1 - c of the way toward the input.
        left = (1.0 - cl) * vl + cl * left;
        const double vr = Magnitude(block.right[i]);
        const double cr = vr > right ? attackCoefficient : release;
        right = (1.0 - cr) * vr + cr * right;
    }
    // Stored only after the loop, so a DecayIdle that ran meanwhile is overwritten by this result.
    levelLeft.store(left, std::memory_order_relaxed);
    levelRight.store(right, std::memory_order_relaxed);
}

void EnvFollower::DecayIdle() noexcept
{
    const int32_t k = idleDecayFrames.load(std::memory_order_relaxed);
    const double release = releaseCoefficient.load(std::memory_order_relaxed);
    double left = levelLeft.load(std::memory_order_relaxed);
    double right = levelRight.load(std::memory_order_relaxed);
    // Repeated multiplication applies release to the power k. The tests expect exactly this
    // rounding.
    for (int32_t i = 0; i < k; ++i) {
        left *= release;
        right *= release;
    }
    levelLeft.store(left, std::memory_order_relaxed);
    levelRight.store(right, std::memory_order_relaxed);
}

void EnvFollower::Reset() noexcept
{
    levelLeft.store(0.0, std::memory_order_relaxed);
    levelRight.store(0.0, std::memory_order_relaxed);
}

} // namespace Vorelan
