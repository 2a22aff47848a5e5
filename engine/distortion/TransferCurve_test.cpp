/*
 * Checks TransferCurve's Lookup against hand-computed values for each interpolation mode, at the
 * table's ends, and for out-of-range, NaN and overflowing inputs. It then checks that ProcessBlock
 * gives every sample exactly what Lookup gives it, on both vector paths. Resize's grow-only rule
 * and NormalizeToPeak's scaling are checked alongside. Most tests build a fresh 512-point curve
 * and write base, then call RebuildActive or let ProcessBlock refresh active, because every Lookup
 * here is handed active.
 */
#include "engine/core/InterpolateCubic.h"
#include "engine/core/NormalizeToPeak.h"
#include "engine/core/Phase.h"
#include "engine/core/SimdLevel.h"
#include "engine/distortion/TransferCurve.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::TransferCurve;

namespace {

// A curve whose points are i^2 / 1000, far from linear so each mode gives its own value.
void FillSquares(TransferCurve& curve)
{
    // With i*i/1000, point 9 is 0.081, 10 is 0.1, 11 is 0.121, 12 is 0.144 and the last point,
    // 511, is 261.121; the tests below reuse these values.
    for (int i = 0; i < curve.count; ++i)
        curve.base[i] = i * i / 1000.0;
    // Lookup reads active, so without this copy the tests would still see the identity ramp.
    curve.RebuildActive();
}

} // namespace

TEST(TransferCurve, NewCurveIsCubicIdentityOver512Points)
{
    TransferCurve curve;
    EXPECT_EQ(curve.count, 512);
    EXPECT_EQ(curve.span, 511.0);
    EXPECT_EQ(curve.interpolation, 3);
    // Point 0 stands for input -1 and point 511 for input 1, since 2 * 511 / 511 - 1 = 1.
    EXPECT_EQ(curve.base[0], -1.0);
    EXPECT_EQ(curve.base[511], 1.0);
    EXPECT_DOUBLE_EQ(curve.active[1], 2.0 / 511.0 - 1.0);
    // On a grid point the fraction is 0, so every mode returns the point itself, which here equals
    // its input.
    for (int i : {0, 1, 100, 255, 256, 400, 511}) {
        const double x = 2.0 * i / 511.0 - 1.0;
        EXPECT_NEAR(curve.Lookup(x, curve.active), x, 1e-12) << i;
    }
    // Between points the four-point cubic bends even a straight line, by under 0.1 step.
    for (double x : {-0.9, -0.3, 0.0, 0.123, 0.77})
        EXPECT_NEAR(curve.Lookup(x, curve.active), x, 0.1 * 2.0 / 511.0) << x;
}

TEST(TransferCurve, EachInterpolationModeBetweenTwoPoints)
{
    TransferCurve curve;
    FillSquares(curve);
    // Input at 30% of the way from point 10 to point 11.
    const double x = (10.3 / 511.0) * 2.0 - 1.0;
    // The step, linear and cosine cases use points 10 and 11; the cubic cases also take point 9
    // (0.081) and point 12 (0.144).
    const double y10 = 0.1, y11 = 0.121;
    struct Case {
        int mode;
        double expected;
    } cases[] = {
        {0, y10},
        {1, 0.3 * y11 + 0.7 * y10},
        {2, y10 + (1.0 - std::cos(0.3 * Vorelan::kPi)) * 0.5 * (y11 - y10)},
        {3, Vorelan::InterpolateCubic(0.081, y10, y11, 0.144, 0.3)},
        {7, Vorelan::InterpolateCubic(0.081, y10, y11, 0.144, 0.3)}, // above 3 reads as cubic
        {-2, y10},                                                   // below 0 reads as step
    };
    // Linear weighs point 11 by 0.3; cosine weighs it by (1 - cos(0.3π)) / 2, about 0.206, so the
    // four modes give four distinct values.
    for (const Case& c : cases) {
        curve.interpolation = c.mode;
        EXPECT_NEAR(curve.Lookup(x, curve.active), c.expected, 1e-9) << "mode " << c.mode;
    }
}

TEST(TransferCurve, InputsBeyondTheRangeAndNaNStayInsideTheTable)
{
    TransferCurve curve;
    FillSquares(curve);
    for (int mode = 0; mode <= 3; ++mode) {
        curve.interpolation = mode;
        // -7 clamps to -1, which is point 0 and 0 for the squares; 1 and 1e300 both land on point
        // 511, which is 261.121.
        EXPECT_DOUBLE_EQ(curve.Lookup(-7.0, curve.active), 0.0) << mode;
        EXPECT_DOUBLE_EQ(curve.Lookup(1.0, curve.active), 511.0 * 511.0 / 1000.0) << mode;
        EXPECT_DOUBLE_EQ(curve.Lookup(1e300, curve.active), 511.0 * 511.0 / 1000.0) << mode;
        EXPECT_DOUBLE_EQ(curve.Lookup(-std::numeric_limits<double>::infinity(), curve.active), 0.0);
        // NaN reads as input 0, which sits at position 255.5.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        EXPECT_DOUBLE_EQ(curve.Lookup(nan, curve.active), curve.Lookup(0.0, curve.active));
    }
}

TEST(TransferCurve, HugePointsNeverInterpolateToNonFiniteValues)
{
    // Neighbours of opposite sign near the largest double: the cubic's differences overflow.
    TransferCurve curve;
    // Alternating ±max makes adjacent points differ by twice the largest double, which is infinite
    // in double arithmetic; the assertion requires every mode to keep the result finite anyway.
    for (int i = 0; i < curve.count; ++i)
        curve.base[i] = (i % 2 == 0 ? 1.0 : -1.0) * std::numeric_limits<double>::max();
    curve.RebuildActive();
    for (int mode = 0; mode <= 3; ++mode) {
        curve.interpolation = mode;
        // 1001 inputs from -1 to 1 in steps of 0.002, about half a point apart (0.002 * 511 / 2 =
        // 0.511), so most lookups fall between points.
        for (int k = 0; k <= 1000; ++k) {
            const double y = curve.Lookup(-1.0 + 0.002 * k, curve.active);
            ASSERT_TRUE(std::isfinite(y)) << "mode " << mode << " x " << -1.0 + 0.002 * k;
        }
    }
}

TEST(TransferCurve, CubicAtTheEndsRepeatsTheEndPoints)
{
    TransferCurve curve;
    FillSquares(curve);
    const double f = 0.5;
    // Position 0.5 lies halfway between point 0 (0.0) and point 1 (0.001); point 2 is 0.004.
    const double atStart = curve.Lookup((f / 511.0) * 2.0 - 1.0, curve.active);
    // Previous neighbour of point 0 is point 0 itself.
    EXPECT_NEAR(atStart, Vorelan::InterpolateCubic(0.0, 0.0, 0.001, 0.004, f), 1e-12);
    const double nearEnd = curve.Lookup((510.5 / 511.0) * 2.0 - 1.0, curve.active);
    const double y509 = 509.0 * 509.0 / 1000.0, y510 = 510.0 * 510.0 / 1000.0,
                 y511 = 511.0 * 511.0 / 1000.0;
    // At position 510.5 no point follows 511, so the cubic takes point 511 twice.
    EXPECT_NEAR(nearEnd, Vorelan::InterpolateCubic(y509, y510, y511, y511, f), 1e-9);
}

TEST(TransferCurve, ProcessBlockReadsBaseThroughTheRefreshedCopy)
{
    TransferCurve identity, curve;
    for (int i = 0; i < curve.count; ++i)
        curve.base[i] = -curve.base[i]; // inverting curve, not yet in active
    // Only frame 0 is processed. Its values come out negated only if ProcessBlock copies the
    // negated base into active before reading it.
    Vorelan::StereoBuffer block(4);
    block.left[0] = 0.5;
    block.right[0] = -0.25;
    curve.ProcessBlock(block, 1);
    EXPECT_NEAR(block.left[0], -identity.Lookup(0.5, identity.active), 1e-12);
    EXPECT_NEAR(block.right[0], -identity.Lookup(-0.25, identity.active), 1e-12);
    // base[0] was -1 and is now 1; active holds that value only after the refresh.
    EXPECT_EQ(curve.active[0], 1.0);
}

TEST(TransferCurve, ResizeGrowsOnlyAndKeepsCountAndSpanTogether)
{
    TransferCurve curve;
    // Growing from 512 to 600 points leaves points 512..599 at zero, not an extension of the ramp.
    curve.Resize(600);
    EXPECT_EQ(curve.count, 600);
    EXPECT_EQ(curve.span, 599.0);
    EXPECT_EQ(curve.base.size, 600);
    EXPECT_EQ(curve.base[599], 0.0);
    // Shrinking only moves count and span back; the storage stays at 600.
    curve.Resize(512);
    EXPECT_EQ(curve.count, 512);
    EXPECT_EQ(curve.base.size, 600);
}

TEST(NormalizeToPeak, ScalesLargestMagnitudeToTargetAndLeavesZerosAlone)
{
    double values[] = {0.5, -2.0, 1.0};
    // The peak magnitude is 2, so every value is multiplied by 1/2.
    Vorelan::NormalizeToPeak(values, 3, 1.0);
    EXPECT_DOUBLE_EQ(values[0], 0.25);
    EXPECT_DOUBLE_EQ(values[1], -1.0);
    EXPECT_DOUBLE_EQ(values[2], 0.5);
    // The peak is now 1, so target 0.5 halves the values again: -1 becomes -0.5.
    Vorelan::NormalizeToPeak(values, 3, 0.5);
    EXPECT_DOUBLE_EQ(values[1], -0.5);

    // An all-zero input has peak 0, and the values are expected to stay 0.
    double zeros[] = {0.0, -0.0, 0.0};
    Vorelan::NormalizeToPeak(zeros, 3, 1.0);
    for (double z : zeros)
        EXPECT_EQ(z, 0.0);
}

// Runs of equal inputs reuse one lookup: every sample still equals its own lookup, NaN and
// signed zeros included.
TEST(TransferCurve, ProcessBlockEqualsLookupPerSampleThroughRuns)
{
    TransferCurve curve;
    for (int i = 0; i < curve.count; ++i)
        curve.base[i] = std::sin(0.05 * i);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Runs of 0.0, 0.3, NaN and -0.7, with a -0.0 right after 0.0; 2.0 lies beyond the range. The
    // right channel gets the same inputs reversed, so its runs start at other offsets.
    const double inputs[] = {0.0, 0.0, -0.0, 0.3, 0.3, nan, nan, 0.3, -0.7, -0.7, 2.0, 0.0};
    constexpr int n = static_cast<int>(std::size(inputs));
    for (int interpolation : {-1, 0, 1, 2, 3, 7}) { // below 0 reads as step, above 3 as cubic
        curve.interpolation = interpolation;
        Vorelan::StereoBuffer block(n);
        for (int i = 0; i < n; ++i) {
            block.left[i] = inputs[i];
            block.right[i] = inputs[n - 1 - i];
        }
        curve.ProcessBlock(block, n);
        for (int i = 0; i < n; ++i) {
            // Exact equality: reusing one lookup across a run must give the same value as a fresh
            // lookup.
            EXPECT_EQ(block.left[i], curve.Lookup(inputs[i], curve.active)) << interpolation;
            EXPECT_EQ(block.right[i], curve.Lookup(inputs[n - 1 - i], curve.active))
                << interpolation;
        }
    }
}

// A block gives each sample the bits of its own lookup on both vector paths: every kind, curves
// of 512, 3, 2 and 1 points, points that overflow between neighbours, inputs on the grid, beyond
// the range, signed zeros, infinities and NaN, and a length that leaves a short last piece.
TEST(TransferCurve, ProcessBlockGivesEachSampleItsLookupOnEveryPath)
{
    // Sets the level back to kAvx2Fma when the test leaves, including through a failed ASSERT, so
    // later tests do not run with a lowered limit.
    struct Restore {
        ~Restore() { Vorelan::LimitSimdLevel(Vorelan::SimdLevel::kAvx2Fma); }
    } restore;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double huge = std::numeric_limits<double>::max();
    // Edge inputs: NaN, both infinities, both zeros, the range ends and points past them, a tiny
    // negative, values near the ends, and one input step (2/511) either side of 0.
    std::vector<double> inputs = {nan,    -inf, inf,  -0.0,       0.0,        -1.0,
                                  1.0,    -1.5, 1.5,  1e300,      -1e-300,    0.999,
                                  -0.999, 0.5,  -0.5, 2.0 / 511., -2.0 / 511.};
    for (int k = 0; k < 24; ++k) // grid points and the quarters between them
        inputs.push_back(2.0 * (100 + 0.25 * k) / 511.0 - 1.0);
    // Twenty inputs spread over -1.1..1.1, some of them past the ends.
    for (int k = 0; k < 20; ++k)
        inputs.push_back(std::sin(1.7 * k) * 1.1);
    // 17 + 24 + 20 = 61 inputs, which is not a multiple of 4.
    ASSERT_NE(inputs.size() % 4, 0u);
    const int n = static_cast<int>(inputs.size());

    // Comparing bit patterns tells -0.0 from 0.0, and it lets NaN outputs match, which == never
    // does.
    const auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (Vorelan::SimdLevel level : {Vorelan::SimdLevel::kBaseline, Vorelan::SimdLevel::kAvx2Fma}) {
        // Each level forces one vector path for every block below.
        Vorelan::LimitSimdLevel(level);
        for (int points : {512, 3, 2, 1}) {
            for (bool overflowing : {false, true}) {
                TransferCurve curve;
                // For 3, 2 and 1 points, Resize only lowers count and span, to spans of 2, 1 and
                // 0; the storage stays at 512.
                curve.Resize(static_cast<uint16_t>(points));
                for (int i = 0; i < points; ++i)
                    curve.base[i] =
                        overflowing ? (i % 2 == 0 ? huge : -huge) : std::sin(0.05 * i) + 0.01 * i;
                for (int interpolation = 0; interpolation <= 3; ++interpolation) {
                    curve.interpolation = interpolation;
                    Vorelan::StereoBuffer block(n);
                    for (int i = 0; i < n; ++i) {
                        block.left[i] = inputs[i];
                        // The right channel carries the negated inputs, so the two channels see
                        // different values on the same frames.
                        block.right[i] = -inputs[i];
                    }
                    curve.ProcessBlock(block, n);
                    for (int i = 0; i < n; ++i) {
                        ASSERT_EQ(bits(block.left[i]), bits(curve.Lookup(inputs[i], curve.active)))
                            << static_cast<int>(level) << " " << points << " " << overflowing << " "
                            << interpolation << " " << inputs[i];
                        ASSERT_EQ(bits(block.right[i]),
                                  bits(curve.Lookup(-inputs[i], curve.active)))
                            << static_cast<int>(level) << " " << points << " " << overflowing << " "
                            << interpolation << " " << -inputs[i];
                    }
                }
            }
        }
    }
}
