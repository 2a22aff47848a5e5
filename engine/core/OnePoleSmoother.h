#pragma once

#include <cmath>

namespace Vorelan {

// One-pole smoother: value = keep * value + take * target per step, take normally 1 - keep.
// The time constant is -1 / ln(keep) steps; at 44.1 kHz, one step per sample:
//   keep 0.9777  about 44 samples, 1.0 ms (the parameter and output smoothers)
//   keep 0.988   about 83 samples, 1.9 ms
//   keep 0.99    about 100 samples, 2.3 ms (the default)
//   keep 0.9944  about 178 samples, 4.0 ms
// Thread: whoever owns it; no lock of its own.
struct OnePoleSmoother {
    double keep = 0.99; // share of the last value kept per step
    double take = 0.01; // share of the target taken per step
    double value = 0.0; // current output

    constexpr OnePoleSmoother() noexcept = default;
    constexpr OnePoleSmoother(double keepShare, double takeShare, double start = 0.0) noexcept
        : keep(keepShare), take(takeShare), value(start)
    {
    }

    // Keep share set, take share 1 - keep.
    void SetKeep(double keepShare) noexcept
    {
        keep = keepShare;
        take = 1.0 - keepShare;
    }

    double Next(double target) noexcept
    {
        value = keep * value + take * target;
        return value;
    }

    void SnapTo(double v) noexcept { value = v; }

    // Shares for one step per sample at `rate` from the shares at 44.1 kHz, so that the time in
    // seconds stays: keep = keepAt44k ^ (44100 / rate), take = 1 - keep. At 44.1 kHz (or for a
    // rate that is not a positive finite number) exactly the given pair.
    void SetSharesForRate(double keepAt44k, double takeAt44k, double rate) noexcept
    {
        if (rate == 44100.0 || !(rate > 0.0) || !std::isfinite(rate)) {
            keep = keepAt44k;
            take = takeAt44k;
            return;
        }
        keep = std::pow(keepAt44k, 44100.0 / rate);
        take = 1.0 - keep;
    }
};

// The 1 ms factors as the units write them: 0.0223 is not exactly 1 - 0.9777 in binary, and
// the units that use this pair keep it so their output stays as it is.
constexpr double kSmoothKeep1ms = 0.9777;
constexpr double kSmoothTake1ms = 0.0223;

} // namespace Vorelan
