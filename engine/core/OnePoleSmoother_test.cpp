#include "engine/core/OnePoleSmoother.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vorelan::OnePoleSmoother;

// After one time constant (-1 / ln keep steps) a step has covered 1 - 1/e of its way; the 1 ms
// smoother's time constant is about 44 samples at 44.1 kHz.
TEST(OnePoleSmoother, CoversOneMinusOneOverEInOneTimeConstant)
{
    OnePoleSmoother s{Vorelan::kSmoothKeep1ms, Vorelan::kSmoothTake1ms};
    const double steps = -1.0 / std::log(Vorelan::kSmoothKeep1ms);
    EXPECT_NEAR(steps / 44.1, 1.0, 0.01); // milliseconds at 44.1 kHz
    double y = 0.0;
    for (int i = 0; i < 44; ++i)
        y = s.Next(1.0);
    EXPECT_NEAR(y, 1.0 - std::exp(-44.0 / steps), 1e-3);
    EXPECT_EQ(s.value, y);
}

// Each step is exactly keep * value + take * target, so units that moved to the type render as
// before; SnapTo jumps without smoothing and SetKeep takes 1 - keep.
TEST(OnePoleSmoother, StepsSnapsAndSetsItsShares)
{
    OnePoleSmoother s{0.9944, 0.0056, 0.705};
    EXPECT_EQ(s.Next(0.5), 0.9944 * 0.705 + 0.0056 * 0.5);
    s.SnapTo(0.25);
    EXPECT_EQ(s.value, 0.25);
    EXPECT_EQ(s.Next(0.25), 0.9944 * 0.25 + 0.0056 * 0.25);

    OnePoleSmoother d;
    EXPECT_EQ(d.keep, 0.99);
    EXPECT_EQ(d.take, 0.01);
    d.SetKeep(0.988);
    EXPECT_EQ(d.take, 1.0 - 0.988);
    EXPECT_EQ(d.Next(1.0), 1.0 - 0.988);
}

} // namespace

// Shares for another rate keep the time in seconds: two steps at 88.2 kHz move as far as one at
// 44.1 kHz; at 44.1 kHz the given pair stands exactly.
TEST(OnePoleSmoother, SharesForARateKeepTheTimeInSeconds)
{
    OnePoleSmoother at44k{Vorelan::kSmoothKeep1ms, Vorelan::kSmoothTake1ms};
    OnePoleSmoother at88k;
    at88k.SetSharesForRate(Vorelan::kSmoothKeep1ms, Vorelan::kSmoothTake1ms, 88200.0);
    at44k.Next(1.0);
    at88k.Next(1.0);
    at88k.Next(1.0);
    EXPECT_NEAR(at88k.value, 1.0 - Vorelan::kSmoothKeep1ms, 1e-15);
    EXPECT_NEAR(at44k.value, Vorelan::kSmoothTake1ms, 0.0);

    OnePoleSmoother same;
    for (double rate : {44100.0, 0.0, -1.0, std::nan("")}) {
        same.SetSharesForRate(Vorelan::kSmoothKeep1ms, Vorelan::kSmoothTake1ms, rate);
        EXPECT_EQ(same.keep, Vorelan::kSmoothKeep1ms);
        EXPECT_EQ(same.take, Vorelan::kSmoothTake1ms);
    }
}
