#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/StereoBuffer.h"

#include <atomic>
#include <cstdint>

namespace Vorelan {

// Stereo peak follower behind the level displays. It reads the output block and never changes
// the audio. Each level rises toward |sample| (capped at 1) with the attack coefficient and
// falls with the release coefficient.
//
// The levels are atomics: the render writes them and the level display's idle handler lets
// them decay and reads them without taking the instance lock. A decay that lands while a block
// is processed may be overwritten by that block's result; both only move the levels toward
// their inputs, so a display loses at most one idle step.
class EnvFollower : public AudioProcessingUnit {
public:
    EnvFollower();

    // Stores the rate and recomputes both coefficients. A rate that is not a positive finite
    // number is ignored.
    // Thread: sample-rate reset, under the instance lock.
    void SetSampleRate(double rate) override;

    // Attack and release times in seconds (the instrument gives 0.01 and 0.5); recomputes both
    // coefficients. Times that are not positive finite numbers are ignored.
    // Thread: instrument construction or under the instance lock.
    void SetTimes(double attackSeconds, double releaseSeconds) noexcept;

    // Follows frames samples of both channels; the block is read only. A frame count beyond the
    // block's allocation does nothing.
    // Thread: audio, under the instance lock.
    void ProcessBlock(const StereoBuffer& block, int frames) noexcept;

    // Lets both levels fall as if trunc(release time * rate) / 20 frames of silence had passed
    // (1102 frames at 44.1 kHz with 0.5 s).
    // Thread: GUI (the level display's idle handler), without the instance lock.
    void DecayIdle() noexcept;

    // Levels 0..1. Thread: any.
    double GetLevelLeft() const noexcept { return levelLeft.load(std::memory_order_relaxed); }
    double GetLevelRight() const noexcept { return levelRight.load(std::memory_order_relaxed); }

    double GetAttackCoefficient() const noexcept { return attackCoefficient; }
    double GetReleaseCoefficient() const noexcept
    {
        return releaseCoefficient.load(std::memory_order_relaxed);
    }

    // Both levels back to 0. Thread: under the instance lock.
    void Reset() noexcept;

private:
    void UpdateCoefficients() noexcept;

    double attackTime = 0.3;        // s
    double releaseTime = 0.3;       // s
    double attackCoefficient = 0.0; // exp(-1 / (rate * attackTime)), keep factor
    // Read by DecayIdle on the GUI thread, hence atomic like the levels.
    std::atomic<double> releaseCoefficient{0.0}; // exp(-1 / (rate * releaseTime)), keep factor
    std::atomic<int32_t> idleDecayFrames{0};     // trunc(releaseTime * rate) / 20
    std::atomic<double> levelLeft{0.0};          // 0..1
    std::atomic<double> levelRight{0.0};         // 0..1
};

} // namespace Vorelan
