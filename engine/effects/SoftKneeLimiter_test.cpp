/*
 * Tests for the stereo soft-knee limiter with its default level of 0.705. They check the curve's
 * shape at fixed and moving levels, and that each frame's left and right outputs mirror each
 * other. They also check that mode off passes samples through untouched and freezes the smoothing,
 * that non-finite settings are ignored, and that ProcessBlock matches ProcessFrame bit for bit.
 * Most tests call Settle after SetThreshold, because the level glides towards a new threshold
 * rather than jumping to it.
 */
#include "engine/effects/SoftKneeLimiter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::SoftKneeLimiter;

namespace {

// Runs enough frames of silence for the threshold smoothing to settle.
void Settle(SoftKneeLimiter& limiter)
{
    for (int i = 0; i < 20000; ++i) {
        double l = 0.0, r = 0.0;
        limiter.ProcessFrame(l, r);
    }
}

// Feeds x left and -x right, so one call checks the curve at x and its odd symmetry together.
double Limit(SoftKneeLimiter& limiter, double x)
{
    double l = x, r = -x;
    limiter.ProcessFrame(l, r);
    EXPECT_EQ(l, -r) << "odd symmetry at " << x;
    return l;
}

} // namespace

TEST(SoftKneeLimiter, KneeAndCeilingAtTheDefaultLevel)
{
    struct Case {
        double in, out;
    };
    // At level 0.705 the knee spans 0.695 to 0.715 (width 0.02). Inside it the expected output is
    // x - 0.999 * (x - 0.695)^2 / (2 * 0.02); above it, 0.705 + (x - 0.705) / 1000. At 0.715 both
    // formulas give 0.70501, so the curve has no jump.
    const Case cases[] = {
        {0.0, 0.0},
        {0.3, 0.3},
        {0.6949, 0.6949},                            // below the knee: unchanged
        {0.705, 0.705 - 0.999 * 0.01 * 0.01 / 0.04}, // middle of the knee
        {0.715, 0.705 + 0.01 / 1000.0},              // end of the knee meets the line
        {1.0, 0.705 + 0.295 / 1000.0},
        {10.0, 0.705 + 9.295 / 1000.0},
    };
    SoftKneeLimiter limiter;
    for (const Case& c : cases)
        EXPECT_NEAR(Limit(limiter, c.in), c.out, 1e-12) << c.in;
    // The knee formula at 0.705 gives 0.705 - 0.999 * 0.0001 / 0.04 = 0.7025025. Asking again
    // after the input of 10.0 shows a loud frame leaves nothing behind once the level has settled.
    EXPECT_NEAR(Limit(limiter, 0.705), 0.7025025, 1e-12);
}

TEST(SoftKneeLimiter, KneeNarrowsBelowTwoHundredths)
{
    SoftKneeLimiter limiter;
    limiter.SetThreshold(0.01);
    Settle(limiter);
    // At a threshold of 0.01 the knee is expected to be as wide as the level itself, centred on
    // it: 0.005 to 0.015.
    EXPECT_NEAR(limiter.knee, 0.01, 1e-12);
    EXPECT_NEAR(limiter.lower, 0.005, 1e-12);
    EXPECT_NEAR(limiter.upper, 0.015, 1e-12);

    limiter.SetThreshold(0.0); // no knee: everything sits on the line, a / 1000
    Settle(limiter);
    EXPECT_NEAR(Limit(limiter, 0.5), 0.0005, 1e-9);
}

TEST(SoftKneeLimiter, CurveIsContinuousMonotonicAndUnderTheCeiling)
{
    for (double level : {0.01, 0.1, 0.705, 1.0}) {
        SoftKneeLimiter limiter;
        limiter.SetThreshold(level);
        Settle(limiter);
        double previous = 0.0;
        for (int i = 1; i <= 30000; ++i) {
            const double x = i * 1e-4;
            const double y = Limit(limiter, x);
            EXPECT_GE(y, previous) << level << " at " << x;
            // Inputs step by 1e-4, so an output step above 1.5e-4 would mean a jump in the curve
            // rather than a slope near 1.
            EXPECT_LE(y - previous, 1.5e-4) << "step at " << x;
            EXPECT_LE(y, std::max(x, level) + 1e-12);
            EXPECT_LE(y, x);
            previous = y;
        }
    }
}

// Moving the level fast, every sample keeps its sign and never grows.
TEST(SoftKneeLimiter, FastLevelChangeNeverFlipsSignOrBoosts)
{
    struct Case {
        double from, to, sample;
    };
    // Each case holds a sample close to the old level while the smoothed level glides towards the
    // new one, falling or rising, up to the extremes of 0 and 1.
    for (Case c : {Case{0.705, 0.1, 0.70}, Case{0.1, 0.705, 0.2}, Case{1.0, 0.0, 0.99},
                   Case{0.0, 1.0, 0.05}}) {
        SoftKneeLimiter limiter;
        limiter.SetThreshold(c.from);
        Settle(limiter);
        limiter.SetThreshold(c.to);
        for (int i = 0; i < 3000; ++i) {
            const double y = Limit(limiter, c.sample);
            ASSERT_GE(y, 0.0) << c.from << " -> " << c.to << " frame " << i;
            ASSERT_LE(y, c.sample) << c.from << " -> " << c.to << " frame " << i;
        }
    }
}

TEST(SoftKneeLimiter, ModeOffLeavesSamplesAndSmoothingAlone)
{
    SoftKneeLimiter limiter;
    // A mode of 0.4 switches the limiter off and 0.6 switches it back on.
    limiter.SetMode(0.4);
    ASSERT_EQ(limiter.mode, 0);
    limiter.SetThreshold(0.2);
    double l = 0.9, r = -0.9;
    for (int i = 0; i < 100; ++i)
        limiter.ProcessFrame(l, r);
    EXPECT_EQ(l, 0.9);
    EXPECT_EQ(r, -0.9);
    // With the mode off, the smoothing stays at the default 0.705 even though the threshold was
    // set to 0.2.
    EXPECT_EQ(limiter.smoothedThreshold.value, 0.705);
    limiter.SetMode(0.6);
    EXPECT_EQ(limiter.mode, 1);
}

TEST(SoftKneeLimiter, NonFiniteLevelIsIgnored)
{
    SoftKneeLimiter limiter;
    limiter.SetThreshold(std::numeric_limits<double>::quiet_NaN());
    limiter.SetThreshold(std::numeric_limits<double>::infinity());
    limiter.SetMode(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(limiter.threshold, 0.705);
    EXPECT_EQ(limiter.mode, 1);
    // The defaults still hold: 0.705 + 0.295 / 1000 = 0.705295.
    EXPECT_NEAR(Limit(limiter, 1.0), 0.705295, 1e-12);
}

// A block gives what its frames one at a time give, bit for bit: with the threshold settled
// (the knee derived once for the block), while it glides, and switched off; inputs below, in
// and above the knee, of both signs, infinite and NaN.
TEST(SoftKneeLimiter, BlocksGiveWhatFramesGive)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> inputs = {0.0,    -0.0, 0.3,  0.6949, 0.705, 0.715,
                                  -0.705, 1.0,  10.0, -inf,   nan};
    for (int k = 0; k < 40; ++k)
        inputs.push_back(0.72 * std::sin(0.3 * k) + 0.01 * k);
    const int n = static_cast<int>(inputs.size());
    // Compares bit patterns, so NaN outputs and the sign of -0.0 count as matches only when
    // identical.
    const auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // State 0 has a settled threshold, state 1 a threshold gliding towards 0.4, state 2 the mode
    // off.
    for (int state = 0; state < 3; ++state) {
        SoftKneeLimiter byBlock;
        Settle(byBlock);
        if (state == 1)
            byBlock.SetThreshold(0.4); // the smoothing glides through the block
        if (state == 2)
            byBlock.SetMode(0.0);
        // The copy is taken after the setup, so both limiters start from the same smoothing state.
        SoftKneeLimiter byFrame = byBlock;
        // The right channel holds the inputs reversed, so the two channels of each frame differ.
        std::vector<double> left = inputs, right(inputs.rbegin(), inputs.rend());
        std::vector<double> frameLeft = left, frameRight = right;
        byBlock.ProcessBlock(left.data(), right.data(), n);
        for (int i = 0; i < n; ++i)
            byFrame.ProcessFrame(frameLeft[static_cast<size_t>(i)],
                                 frameRight[static_cast<size_t>(i)]);
        for (size_t i = 0; i < inputs.size(); ++i) {
            ASSERT_EQ(bits(left[i]), bits(frameLeft[i])) << "state " << state << " frame " << i;
            ASSERT_EQ(bits(right[i]), bits(frameRight[i])) << "state " << state << " frame " << i;
        }
        // The next block starts from the same limiter.
        double l = 0.7, r = -0.71, fl = 0.7, fr = -0.71;
        byBlock.ProcessFrame(l, r);
        byFrame.ProcessFrame(fl, fr);
        EXPECT_EQ(l, fl) << state;
        EXPECT_EQ(r, fr) << state;
    }
}
