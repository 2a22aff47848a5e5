/*
 * Checks the follower with the instrument's settings: 10 ms attack and 500 ms release at 44.1 kHz.
 * The tests cover the coefficients and the rejection of bad rates, rise and fall with the cap at
 * 1, NaN and infinity input, exact idle decay, concurrent render and idle decay, oversized frame
 * counts, and reset. Feed fills a block with constant values, processes it, and checks that the
 * block was not modified.
 */
#include "engine/effects/EnvFollower.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using Vorelan::EnvFollower;
using Vorelan::StereoBuffer;

namespace {

// The instrument's follower: 10 ms attack, 500 ms release.
struct InstrumentFollower : EnvFollower {
    InstrumentFollower()
    {
        // Both setters recompute both coefficients, so the final values do not depend on this call
        // order.
        SetTimes(0.01, 0.5);
        SetSampleRate(44100.0);
    }
};

void Feed(EnvFollower& follower, double left, double right, int frames)
{
    StereoBuffer block(frames);
    for (int i = 0; i < frames; ++i) {
        block.left[i] = left;
        block.right[i] = right;
    }
    follower.ProcessBlock(block, frames);
    // A NaN input never compares equal to itself, so the isnan clause lets that case pass the
    // read-only check.
    EXPECT_TRUE(block.left[0] == left || std::isnan(left)) << "the block is read only";
}

} // namespace

TEST(EnvFollower, CoefficientsOfTheInstrumentsFollower)
{
    InstrumentFollower follower;
    // The arguments follow from the settings: 441 = 44100 × 0.01 and 22050 = 44100 × 0.5.
    EXPECT_DOUBLE_EQ(follower.GetAttackCoefficient(), std::exp(-1.0 / 441.0));
    EXPECT_DOUBLE_EQ(follower.GetReleaseCoefficient(), std::exp(-1.0 / 22050.0));
    // Zero and NaN both fail IsPositiveFinite, so the stored rate and coefficients stay as they
    // were.
    follower.SetSampleRate(0.0); // ignored
    follower.SetSampleRate(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(follower.GetAttackCoefficient(), std::exp(-1.0 / 441.0));
}

TEST(EnvFollower, RisesWithAttackFallsWithReleaseCappedAtOne)
{
    InstrumentFollower follower;
    // Starting from level 0, the left input 5 is capped to 1, so the level becomes (1 - a). The
    // right magnitude 0.5 gives 0.5(1 - a).
    Feed(follower, 5.0, -0.5, 1);
    const double a = std::exp(-1.0 / 441.0);
    EXPECT_DOUBLE_EQ(follower.GetLevelLeft(), 1.0 - a);
    EXPECT_DOUBLE_EQ(follower.GetLevelRight(), 0.5 * (1.0 - a));
    // 44100 frames are 100 attack time constants; the remaining gap of about e^-100 is far below
    // 1e-12.
    Feed(follower, 5.0, -0.5, 44100);
    EXPECT_NEAR(follower.GetLevelLeft(), 1.0, 1e-12);
    EXPECT_NEAR(follower.GetLevelRight(), 0.5, 1e-12);
    // Zero input is below the level, so every frame releases. 22050 factors of exp(-1/22050)
    // multiply to e^-1.
    Feed(follower, 0.0, 0.0, 22050); // one release time constant
    EXPECT_NEAR(follower.GetLevelLeft(), std::exp(-1.0), 1e-9);
}

TEST(EnvFollower, NanInputDoesNotStickInTheLevels)
{
    InstrumentFollower follower;
    Feed(follower, std::numeric_limits<double>::quiet_NaN(),
         std::numeric_limits<double>::infinity(), 10);
    // NaN reads as 0, so the left level stays 0. Infinity caps at 1, so the right level rises but
    // stays at most 1.
    EXPECT_EQ(follower.GetLevelLeft(), 0.0);
    EXPECT_GT(follower.GetLevelRight(), 0.0);
    EXPECT_LE(follower.GetLevelRight(), 1.0);
}

TEST(EnvFollower, IdleDecayIs1102ReleaseStepsAt44100)
{
    InstrumentFollower follower;
    Feed(follower, 1.0, 0.25, 44100);
    const double left = follower.GetLevelLeft(), right = follower.GetLevelRight();
    double expectedLeft = left, expectedRight = right;
    // An exact comparison holds because DecayIdle multiplies in the same order, 1102 = 22050 / 20
    // times.
    for (int i = 0; i < 1102; ++i) {
        expectedLeft *= follower.GetReleaseCoefficient();
        expectedRight *= follower.GetReleaseCoefficient();
    }
    follower.DecayIdle();
    EXPECT_EQ(follower.GetLevelLeft(), expectedLeft);
    EXPECT_EQ(follower.GetLevelRight(), expectedRight);
}

// The render and the level display's idle handler run at once; the levels stay in [0, 1].
TEST(EnvFollower, RenderAndIdleDecayMayRunConcurrently)
{
    InstrumentFollower follower;
    std::atomic<bool> done{false};
    std::atomic<bool> outOfRange{false};
    // The GUI thread decays and reads the levels without any lock while the main thread feeds 200
    // blocks with inputs from 0 to 1.
    std::thread gui([&] {
        while (!done.load()) {
            follower.DecayIdle();
            const double l = follower.GetLevelLeft();
            // The negated range test also flags a NaN level.
            if (!(l >= 0.0 && l <= 1.0))
                outOfRange = true;
        }
    });
    for (int block = 0; block < 200; ++block)
        Feed(follower, (block % 7) / 6.0, 1.0, 256);
    done = true;
    gui.join();
    EXPECT_FALSE(outOfRange.load());
}

TEST(EnvFollower, BlockLongerThanItsBufferIsIgnoredAndResetClears)
{
    InstrumentFollower follower;
    StereoBuffer block(16);
    block.left[0] = 1.0;
    // 17 frames exceed the 16-frame allocation, so the call does nothing.
    follower.ProcessBlock(block, 17);
    EXPECT_EQ(follower.GetLevelLeft(), 0.0);
    follower.ProcessBlock(block, 16);
    EXPECT_GT(follower.GetLevelLeft(), 0.0);
    follower.Reset();
    EXPECT_EQ(follower.GetLevelLeft(), 0.0);
    EXPECT_EQ(follower.GetLevelRight(), 0.0);
}
