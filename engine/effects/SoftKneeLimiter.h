#pragma once

#include "engine/core/OnePoleSmoother.h"

#include <cstdint>

namespace Vorelan {

// Sample-wise soft-knee limiter of the output stage. In mode 1 it holds the level at the
// threshold plus a thousandth of the excess (ratio 1000) with a knee of at most 0.02 around the
// threshold; mode 0 switches it off.
//
// The threshold moves toward its set value through a one-pole smoother (time constant about
// 178 frames, 4 ms at 44.1 kHz). The knee bounds and the curve both use the smoothed threshold,
// so a fast change of the level bends the curve smoothly: no sample changes its sign or grows
// while the threshold glides.
//
// Thread: audio (ProcessFrame) and the parameter application (SetThreshold, SetMode), both
// under the instance lock.
struct SoftKneeLimiter {
    double threshold = 0.705; // level set by the knob, 0..1 (linear amplitude)
    OnePoleSmoother smoothedThreshold{0.9944, 0.0056, 0.705}; // the threshold applied (4 ms)
    double knee = 0.5;   // width of the soft knee, min(smoothedThreshold, 0.02)
    double ratio = 10.0; // compression ratio above the knee; 1000 in mode 1
    double lower = 0.0;  // smoothedThreshold - knee / 2: start of the knee
    double upper = 0.0;  // smoothedThreshold + knee / 2: end of the knee
    int32_t mode = 1;    // 0 off, 1 on

    // Level 0..1. A value that is not a finite number is ignored; a negative one reads as 0.
    void SetThreshold(double level) noexcept;
    // Normalised switch value: floor(v + 0.5), limited to 0 (off) and 1 (on); NaN is ignored.
    void SetMode(double v) noexcept;

    // One frame in place: one smoothing step of the threshold, the knee re-derived in mode 1,
    // then the curve on each channel. In mode 0 nothing moves, the threshold smoothing included.
    void ProcessFrame(double& left, double& right) noexcept;
    // ProcessFrame over `frames` frames of both channels, in place.
    void ProcessBlock(double* left, double* right, int frames) noexcept;
    // For `frames` frames of exact silence: when the curve leaves them silent (mode 0, or mode 1
    // with the threshold and its smoothing not below 0), does to the limiter what as many
    // ProcessFrame calls would (the smoothing steps, the knee follows) and returns true;
    // otherwise changes nothing and returns false.
    bool PassSilence(int frames) noexcept;

    // The limiter curve for one sample with the current bounds (odd-symmetric).
    double ProcessSample(double x) const noexcept;

    // Settles the smoothing at the set threshold, as a freshly built limiter with that level.
    void Reset() noexcept;
};

} // namespace Vorelan
