/*
 * Checks the bypass crossfade through MixWithFade, the grow-only resizing of StereoBuffer and
 * DoubleArray, and InterpolateCubic at its ends.
 */
#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/DoubleArray.h"
#include "engine/core/InterpolateCubic.h"

#include <gtest/gtest.h>
#include <vector>

using Vorelan::AudioProcessingUnit;
using Vorelan::StereoBuffer;

namespace {

// Runs n frames of dry = 1, wet = 0 through the mix and returns the weights applied.
std::vector<double> MixedWeights(AudioProcessingUnit& unit, int n)
{
    StereoBuffer dry(n), wet(n);
    for (int i = 0; i < n; ++i)
        dry.left[i] = dry.right[i] = 1.0;
    unit.MixWithFade(dry, wet, n);
    std::vector<double> weights(n);
    for (int i = 0; i < n; ++i) {
        // With dry 1 and wet 0, the mix leaves 1 - g, so this recovers the weight g of each frame.
        weights[i] = 1.0 - wet.left[i];
        EXPECT_EQ(wet.left[i], wet.right[i]);
    }
    return weights;
}

} // namespace

TEST(AudioProcessingUnit, BypassRampReachesExactlyZeroAfter499Frames)
{
    AudioProcessingUnit unit;
    unit.SetBypass(true);
    auto weights = MixedWeights(unit, 600);
    EXPECT_DOUBLE_EQ(weights[0], 0.998);
    EXPECT_DOUBLE_EQ(weights[1], 0.996);
    // Near rather than equal, because 498 additions of -0.002 carry rounding; the test still
    // requires frame 499 to be exactly 0.
    EXPECT_NEAR(weights[498], 0.002, 1e-12);
    EXPECT_EQ(weights[499], 0.0);
    EXPECT_EQ(weights[599], 0.0);
    EXPECT_TRUE(unit.IsFullyBypassed());
}

TEST(AudioProcessingUnit, UnbypassRampReachesExactlyOneAndStopsMixing)
{
    AudioProcessingUnit unit;
    unit.SetBypass(true);
    // Runs the bypass ramp to its end first; SetBypass(false) on a fresh unit would change
    // nothing, since the switch is already off.
    MixedWeights(unit, 600);
    unit.SetBypass(false);
    auto weights = MixedWeights(unit, 600);
    EXPECT_DOUBLE_EQ(weights[0], 0.002);
    EXPECT_NEAR(weights[498], 0.998, 1e-12);
    EXPECT_EQ(weights[499], 1.0);
    EXPECT_EQ(unit.GetFadeGain(), 1.0);
}

TEST(AudioProcessingUnit, SameSwitchKeepsTheRampAndReversingRestartsIt)
{
    AudioProcessingUnit unit;
    unit.SetBypass(true);
    MixedWeights(unit, 100);
    // After 100 frames the gain is mid-ramp, about 0.998 - 0.2 = 0.798.
    const double midFade = unit.GetFadeGain();
    unit.SetBypass(true);
    EXPECT_EQ(unit.GetFadeGain(), midFade);
    unit.SetBypass(false);
    // Reversing restarts from the ramp's end, not from midFade.
    EXPECT_EQ(unit.GetFadeGain(), 0.002);
}

TEST(AudioProcessingUnit, MixAtTheEndsCopiesOneSideOnly)
{
    AudioProcessingUnit unit;
    StereoBuffer dry(4), wet(4);
    for (int i = 0; i < 4; ++i) {
        dry.left[i] = dry.right[i] = 1.0;
        wet.left[i] = wet.right[i] = 0.25;
    }
    unit.MixWithFade(dry, wet, 4);
    // A fresh unit's gain is 1, where AdvanceFade holds it, so wet keeps exactly 0.25.
    EXPECT_EQ(wet.left[3], 0.25);
    EXPECT_EQ(unit.GetFadeGain(), 1.0);
}

TEST(StereoBuffer, GrowsOnlyAndZeroesNewStorage)
{
    StereoBuffer buffer(8);
    buffer.left[3] = 5.0;
    buffer.Resize(8);
    EXPECT_EQ(buffer.left[3], 5.0);
    // A smaller request keeps both the frame count and the contents.
    buffer.Resize(4);
    EXPECT_EQ(buffer.frames, 8);
    buffer.Resize(16);
    EXPECT_EQ(buffer.frames, 16);
    EXPECT_EQ(buffer.capacity, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(buffer.left[i] + buffer.right[i], 0.0);
    // Free clears frames but keeps capacity at the last request.
    buffer.Free();
    EXPECT_EQ(buffer.frames, 0);
    EXPECT_EQ(buffer.capacity, 16);

    Vorelan::DoubleArray array(3);
    array[2] = 1.0;
    array.Resize(3);
    EXPECT_EQ(array[2], 1.0);
    // Growing DoubleArray reallocates zeroed storage, so earlier values are lost.
    array.Resize(10);
    EXPECT_EQ(array[2], 0.0);
}

TEST(InterpolateCubic, ExactAtTheEndsAndSymmetricInTheMiddle)
{
    // At 0 and 1 the result is exactly the second and the third point.
    EXPECT_EQ(Vorelan::InterpolateCubic(3, 0.1, 0.7, -2, 0.0), 0.1);
    EXPECT_EQ(Vorelan::InterpolateCubic(3, 0.1, 0.7, -2, 1.0), 0.7);
    EXPECT_DOUBLE_EQ(Vorelan::InterpolateCubic(0, 0, 1, 1, 0.5), 0.5);
}
