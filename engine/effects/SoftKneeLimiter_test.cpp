#include "engine/effects/SoftKneeLimiter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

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
    EXPECT_NEAR(Limit(limiter, 0.705), 0.7025025, 1e-12);
}

TEST(SoftKneeLimiter, KneeNarrowsBelowTwoHundredths)
{
    SoftKneeLimiter limiter;
    limiter.SetThreshold(0.01);
    Settle(limiter);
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
    limiter.SetMode(0.4);
    ASSERT_EQ(limiter.mode, 0);
    limiter.SetThreshold(0.2);
    double l = 0.9, r = -0.9;
    for (int i = 0; i < 100; ++i)
        limiter.ProcessFrame(l, r);
    EXPECT_EQ(l, 0.9);
    EXPECT_EQ(r, -0.9);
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
    EXPECT_NEAR(Limit(limiter, 1.0), 0.705295, 1e-12);
}
