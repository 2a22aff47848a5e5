#include "engine/effects/Saturator.h"

#include "engine/distortion/DistortionDataProvider.h"
#include "platform/crt/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using Vorelan::DistortionDataProvider;
using Vorelan::Saturator;
using Vorelan::StereoBuffer;

namespace {

const DistortionDataProvider& Provider()
{
    static const DistortionDataProvider provider;
    return provider;
}

void Fill(StereoBuffer& block, int frames, double value)
{
    for (int i = 0; i < frames; ++i)
        block.left[i] = block.right[i] = value;
}

} // namespace

// Settled at amount 0.1 the output is 0.2 * clip(0.5 * curve(x)) + 0.8 * x; halfway between two
// points the linear reading is their mean. Type 0 reads table 79, type 1 table 81.
TEST(Saturator, ShapesWithItsTypesTableReadLinearly)
{
    for (int type : {0, 1}) {
        Saturator saturator(type);
        saturator.AssignCurve(Provider());
        saturator.SetAmount(0.1);
        const double* table = Provider().Table(type == 0 ? 79 : 81);
        const int point = 400;
        const double x = (2.0 * point + 1.0) / 511.0 - 1.0; // halfway between 400 and 401
        StereoBuffer block(1024);
        for (int b = 0; b < 4; ++b) {
            Fill(block, 1024, x);
            saturator.ProcessBlock(block, 1024);
        }
        const double curve = (table[point] + table[point + 1]) / 2.0;
        const double expected = 0.2 * std::clamp(0.5 * curve, -1.0, 1.0) + 0.8 * x;
        EXPECT_NEAR(block.left[1023], expected, 1e-9) << "type " << type;
        EXPECT_NEAR(block.right[1023], expected, 1e-9) << "type " << type;
    }
}

TEST(Saturator, AmountZeroLeavesTheBlockAndHoldsTheSmoothing)
{
    Saturator saturator(0);
    saturator.AssignCurve(Provider());
    saturator.SetAmount(0.8);
    StereoBuffer block(64);
    Fill(block, 64, 0.3);
    saturator.ProcessBlock(block, 64);
    const double held = saturator.GetSmoothedAmount();
    ASSERT_GT(held, 0.0);

    saturator.SetAmount(0.0);
    Fill(block, 64, 0.3);
    saturator.ProcessBlock(block, 64);
    EXPECT_EQ(block.left[63], 0.3);
    EXPECT_EQ(saturator.GetSmoothedAmount(), held);

    saturator.SetAmount(0.8); // resumes from the held value
    saturator.ProcessBlock(block, 1);
    EXPECT_DOUBLE_EQ(saturator.GetSmoothedAmount(), 0.0223 * 0.8 + 0.9777 * held);
}

TEST(Saturator, ClipsToUnitMagnitudeAtFullAmount)
{
    for (int type : {0, 1}) {
        Saturator saturator(type);
        saturator.AssignCurve(Provider());
        saturator.SetAmount(1.0);
        StereoBuffer block(1024);
        Fill(block, 1024, 1.0);
        saturator.ProcessBlock(block, 1024);
        crt::CrtRandom random(9);
        for (int i = 0; i < 1024; ++i)
            block.left[i] = block.right[i] = 4.0 * crt::WhiteNoise(random);
        saturator.ProcessBlock(block, 1024);
        for (int i = 0; i < 1024; ++i)
            ASSERT_LE(std::fabs(block.left[i]), 1.0) << "type " << type << " frame " << i;
    }
}

// The filter units' setting (0.25 / 4) and the output one (0.5 / 2) both reach full wet weight
// where blending stops, so the output does not jump as the amount crosses the threshold.
TEST(Saturator, BlendReachesFullWetWhereItStops)
{
    for (double threshold : {0.25, 0.5}) {
        double settled[2];
        for (int side = 0; side < 2; ++side) {
            Saturator saturator(1);
            saturator.AssignCurve(Provider());
            saturator.SetBlend(threshold, 1.0 / threshold);
            saturator.SetAmount(threshold * (side == 0 ? 0.99999 : 1.00001));
            StereoBuffer block(1024);
            for (int b = 0; b < 4; ++b) {
                Fill(block, 1024, 0.05);
                saturator.ProcessBlock(block, 1024);
            }
            settled[side] = block.left[1023];
        }
        EXPECT_NEAR(settled[0], settled[1], 1e-4) << threshold;
        EXPECT_NE(settled[0], 0.05);
    }
}

TEST(Saturator, BlockLongerThanItsScratchPassesUntilResized)
{
    Saturator saturator(0);
    saturator.AssignCurve(Provider());
    saturator.SetAmount(1.0);
    StereoBuffer block(2048);
    Fill(block, 2048, 0.5);
    saturator.ProcessBlock(block, 2048);
    EXPECT_EQ(block.left[2047], 0.5);
    saturator.SetBlockSize(2048);
    saturator.ProcessBlock(block, 2048);
    EXPECT_NE(block.left[2047], 0.5);
}

// Settled (at the smoothers' fixed points), every frame is the assigned curve's value times drive
// times amount, clipped, and below the blend threshold mixed with the dry input by amount * factor,
// bit for bit. The points are read from base: the working copy the blocks read must hold them.
TEST(Saturator, SettledBlocksShapeEachSampleAlike)
{
    for (double amount : {0.1, 0.3, 0.5, 0.9}) {
        Saturator saturator(0);
        saturator.AssignCurve(Provider());
        saturator.SetAmount(amount);
        constexpr int kFrames = 333;
        StereoBuffer block(kFrames);
        // The smoothers' fixed points lie within a rounding of their targets: run to them.
        for (int b = 0; b < 40; ++b) {
            Fill(block, kFrames, 0.25);
            saturator.ProcessBlock(block, kFrames);
        }
        std::vector<double> dryLeft(kFrames), dryRight(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            block.left[i] = dryLeft[static_cast<size_t>(i)] = std::sin(0.07 * i) * 1.2;
            block.right[i] = dryRight[static_cast<size_t>(i)] = -0.5 * std::cos(0.05 * i);
        }
        saturator.ProcessBlock(block, kFrames);
        const Vorelan::TransferCurve& curve = saturator.GetCurve();
        const double a = saturator.GetSmoothedAmount();
        const double g = saturator.GetSmoothedDrive() * a;
        for (int i = 0; i < kFrames; ++i) {
            const double dry[2] = {dryLeft[static_cast<size_t>(i)],
                                   dryRight[static_cast<size_t>(i)]};
            const double got[2] = {block.left[i], block.right[i]};
            for (int c = 0; c < 2; ++c) {
                const double wet = std::clamp(g * curve.Lookup(dry[c], curve.base), -1.0, 1.0);
                const double w = a * saturator.GetBlendFactor();
                const double expected =
                    a < saturator.GetBlendThreshold() ? w * wet + (1.0 - w) * dry[c] : wet;
                ASSERT_EQ(got[c], expected) << "amount " << amount << " frame " << i;
            }
        }
    }
}
