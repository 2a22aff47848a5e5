#include "engine/modulation/AdsrEnvelope.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vorelan {

namespace {

// Normalised inputs outside 0..1 are clamped; non-finite ones leave the setting as it was.
bool ClampUnit(double x, double& out) noexcept
{
    if (!std::isfinite(x))
        return false;
    out = std::clamp(x, 0.0, 1.0);
    return true;
}

// Keeps the smallest ratio away from 0 so ln((1 + r) / r) stays finite; 1.9800523e-6 gives
// curve 0 a nearly linear attack and release.
constexpr double kRatioFloor = 1e-9;
constexpr double kRatioOffset = 1.9800523e-6;

} // namespace

AdsrEnvelope::AdsrEnvelope(std::string name) : name(std::move(name))
{
    SetCurve(0.3);
}

double AdsrEnvelope::Coefficient(double n, double r) noexcept
{
    if (!(n > 0.0))
        return 0.0;
    return std::exp(-std::log((1.0 + r) / r) / n);
}

void AdsrEnvelope::UpdateAttack() noexcept
{
    attackSamples = attackTime * timeScale * sampleRate;
    attackCoef = Coefficient(attackSamples, attackRatio);
    attackBase = (1.0 + attackRatio) * (1.0 - attackCoef);
}

void AdsrEnvelope::UpdateDecayAndRelease() noexcept
{
    decaySamples = decayTime * timeScale * sampleRate;
    decayCoef = Coefficient(decaySamples, decayReleaseRatio);
    decayBase = (sustain - decayReleaseRatio) * (1.0 - decayCoef);
    releaseSamples = releaseTime * timeScale * sampleRate;
    releaseCoef = Coefficient(releaseSamples, decayReleaseRatio);
    releaseBase = -decayReleaseRatio * (1.0 - releaseCoef);
    // A change while releasing goes on from the current level; a stretched release runs its few
    // milliseconds to the end as aimed.
    if (stage == kRelease && !releaseStretched)
        AimRelease();
}

void AdsrEnvelope::Release() noexcept
{
    if (stage == kIdle || stage == kRelease)
        return;
    stage = kRelease;
    AimRelease();
}

void AdsrEnvelope::AimRelease() noexcept
{
    releaseStepCoef = releaseCoef;
    releaseStepBase = releaseBase;
    releaseStretched = false;
    if (!(level > 0.0) || releaseCoef >= 1.0)
        return;
    // The shortest release from level L: aimed at -kShortestReleaseRatio * L with the coefficient
    // of a full segment over `shortest` steps, it reaches 0 after exactly that many steps, along
    // a gentle, nearly straight curve whatever the program's curve setting.
    const double shortest = kShortestReleaseSeconds * sampleRate;
    const double shortCoef = Coefficient(shortest, kShortestReleaseRatio);
    const double shortBase = -kShortestReleaseRatio * level * (1.0 - shortCoef);
    // The set release stays where it lasts as long or longer: from L it reaches 0 after
    // ln((L + r) / r) / -ln(coef) steps (one for a coefficient of 0).
    const double r = decayReleaseRatio;
    if (releaseCoef > 0.0 && std::log((level + r) / r) >= shortest * -std::log(releaseCoef))
        return;
    releaseStepCoef = shortCoef;
    releaseStepBase = shortBase;
    releaseStretched = true;
}

void AdsrEnvelope::SetAttack(double x) noexcept
{
    if (ClampUnit(x, attackTime))
        UpdateAttack();
}

void AdsrEnvelope::SetDecay(double x) noexcept
{
    if (ClampUnit(x, decayTime))
        UpdateDecayAndRelease();
}

void AdsrEnvelope::SetRelease(double x) noexcept
{
    if (ClampUnit(x, releaseTime))
        UpdateDecayAndRelease();
}

void AdsrEnvelope::SetSustain(double x) noexcept
{
    if (ClampUnit(x, sustain))
        UpdateDecayAndRelease();
}

void AdsrEnvelope::SetTimeScale(double x) noexcept
{
    double duration = 0.0;
    if (!ClampUnit(x, duration))
        return;
    timeScale = std::max(0.001, duration) * 5.0;
    UpdateAttack();
    UpdateDecayAndRelease();
}

void AdsrEnvelope::SetCurve(double x) noexcept
{
    if (!ClampUnit(x, curve))
        return;
    const double cube = curve * curve * curve;
    attackRatio = std::max(kRatioFloor, 20.0 * cube + kRatioOffset);
    decayReleaseRatio = std::max(kRatioFloor, 4.0 * cube + kRatioOffset);
    UpdateAttack();
    UpdateDecayAndRelease();
}

void AdsrEnvelope::SetSampleRate(double rate) noexcept
{
    if (!std::isfinite(rate) || rate <= 0.0)
        return;
    sampleRate = rate;
    UpdateAttack();
    UpdateDecayAndRelease();
}

double AdsrEnvelope::NextSample() noexcept
{
    switch (stage) {
    case kAttack:
        level = attackCoef * level + attackBase;
        if (level >= 1.0) {
            level = 1.0;
            stage = kDecay;
        }
        break;
    case kDecay:
        level = decayCoef * level + decayBase;
        if (level <= sustain) {
            level = sustain;
            sustainSmoother.SnapTo(sustain);
            stage = kSustain;
        }
        break;
    case kSustain:
        level = sustainSmoother.Next(sustain);
        break;
    case kRelease:
        level = releaseStepCoef * level + releaseStepBase;
        if (level <= 0.0) {
            level = 0.0;
            stage = kIdle;
        }
        break;
    default:
        break;
    }
    return level;
}

void AdsrEnvelope::RunLevels(double* levels, int frames) noexcept
{
    // A stage at a time, its level in a register; each step as NextSample takes it.
    int i = 0;
    while (i < frames) {
        double l = level;
        switch (stage) {
        case kAttack:
            while (i < frames) {
                levels[i++] = l;
                l = attackCoef * l + attackBase;
                if (l >= 1.0) {
                    l = 1.0;
                    stage = kDecay;
                    break;
                }
            }
            break;
        case kDecay:
            while (i < frames) {
                levels[i++] = l;
                l = decayCoef * l + decayBase;
                if (l <= sustain) {
                    l = sustain;
                    sustainSmoother.SnapTo(sustain);
                    stage = kSustain;
                    break;
                }
            }
            break;
        case kSustain:
            // Held at the smoother's fixed point, every step gives the level back.
            if (HoldsLevel()) {
                std::fill(levels + i, levels + frames, l);
                i = frames;
                break;
            }
            while (i < frames) {
                levels[i++] = l;
                l = sustainSmoother.Next(sustain);
            }
            break;
        case kRelease:
            while (i < frames) {
                levels[i++] = l;
                l = releaseStepCoef * l + releaseStepBase;
                if (l <= 0.0) {
                    l = 0.0;
                    stage = kIdle;
                    break;
                }
            }
            break;
        default:
            std::fill(levels + i, levels + frames, l);
            i = frames;
            break;
        }
        level = l;
    }
}

void AdsrEnvelope::RenderDisplay(double* out, double scale) const noexcept
{
    constexpr int kPoints = kDisplayPoints;
    std::fill(out, out + kPoints, 0.0);
    const double ts = timeScale * sampleRate; // samples per normalised time of 1

    // Attack and release each take up to a third of the width; the decay fills what lies between
    // them, stretched by 90.132 / (R0 - A).
    const double attackPoints = attackSamples / ts / 3.0 * kPoints;
    const double releasePoints = releaseSamples / ts / 3.0 * kPoints;
    const int attackEnd = static_cast<int>(std::clamp(attackPoints, 0.0, double(kPoints)));
    const int releaseStart =
        kPoints - static_cast<int>(std::clamp(releasePoints, 0.0, double(kPoints - attackEnd)));
    const double decayTimeShown = decaySamples / ts;
    const double decayPoints = releaseStart > attackEnd
                                   ? 90.132 / (releaseStart - attackEnd) * decayTimeShown * kPoints
                                   : 0.0;

    const double ca = Coefficient(attackPoints, attackRatio);
    const double ba = (1.0 + attackRatio) * (1.0 - ca);
    const double cd = Coefficient(decayPoints, decayReleaseRatio);
    const double bd = (sustain - decayReleaseRatio) * (1.0 - cd);
    const double cr = Coefficient(releasePoints, decayReleaseRatio);
    const double br = -decayReleaseRatio * (1.0 - cr);

    double v = 0.0;
    for (int i = 0; i < attackEnd; ++i)
        out[i] = v = std::min(1.0, ca * v + ba);
    v = 1.0;
    for (int i = attackEnd; i < releaseStart; ++i)
        out[i] = v = std::max(sustain, cd * v + bd);
    for (int i = releaseStart; i < kPoints; ++i)
        out[i] = v = std::max(0.0, cr * v + br);
    out[0] = 0.0;
    out[kPoints - 1] = 0.0;
    for (int i = 0; i < kPoints; ++i)
        out[i] *= scale;
}

} // namespace Vorelan
