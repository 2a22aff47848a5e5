/*
 * Tests the soft clipper and its curve: the curve against a scaled arc tangent, drive 0 as a
 * pass-through, small drives acting as drive 1/7.77, and outputs kept within [-1, 1] with the
 * input's sign for huge, infinite or NaN inputs and drives.
 */
#include "engine/voice/OscillatorSoftClip.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Vorelan::OscillatorSoftClip;
using Vorelan::OscillatorSoftClipCurve;

// The polynomial against the library's arc tangent over [-1, 1], finely enough to see a wrong
// coefficient; odd, 7.77 at the ends, where the saturation meets its bound, and the arc
// tangent's slope at 0.
TEST(OscillatorSoftClip, CurveFollowsTheArcTangentWithinOne)
{
    // Dividing by atan(1) = pi/4 makes the scaled arc tangent equal 7.77 at x = 1.
    const double scale = 7.77 / std::atan(1.0);
    double worst = 0.0;
    for (int i = -100000; i <= 100000; ++i) {
        const double x = i / 100000.0;
        worst = std::max(worst, std::abs(OscillatorSoftClipCurve(x) - std::atan(x) * scale));
        // Exact equality, not a tolerance: the curve must be odd to the last bit at each of the
        // 200001 points.
        EXPECT_EQ(OscillatorSoftClipCurve(-x), -OscillatorSoftClipCurve(x));
    }
    EXPECT_LT(worst, 3e-8);
    EXPECT_NEAR(OscillatorSoftClipCurve(1.0), 7.77, 2e-15);
    EXPECT_DOUBLE_EQ(OscillatorSoftClipCurve(1e-8) / 1e-8, scale); // the slope at 0
}

TEST(OscillatorSoftClip, DriveZeroIsTheIdentity)
{
    for (double x : {-3.0, -0.2, 0.0, 0.7, 12.0})
        EXPECT_EQ(OscillatorSoftClip(x, 0.0), x);
}

TEST(OscillatorSoftClip, SmallDrivesActAsTheMinimum)
{
    EXPECT_DOUBLE_EQ(OscillatorSoftClip(1.0, 0.05), 1.0);
    EXPECT_NEAR(OscillatorSoftClip(0.1, 0.05), 0.1269020697, 1e-9);
    // 0.1287001287001287 is 1/7.77; drive 0.05 gives the same sample as that drive.
    EXPECT_EQ(OscillatorSoftClip(0.1, 0.05), OscillatorSoftClip(0.1, 0.1287001287001287));
    EXPECT_NEAR(OscillatorSoftClip(-0.1, 0.05), -0.1269020697, 1e-9);
}

TEST(OscillatorSoftClip, StaysWithinUnitBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double drive : {0.01, 0.2, 1.0, 50.0, inf, nan}) {
        for (double x : {-1e300, -inf, -2.0, -0.3, 0.3, 2.0, 1e300, inf}) {
            const double y = OscillatorSoftClip(x, drive);
            EXPECT_GE(y, -1.0) << x << " " << drive;
            EXPECT_LE(y, 1.0) << x << " " << drive;
            // No x here is zero, so each output must keep its input's sign.
            EXPECT_EQ(std::signbit(y), std::signbit(x)) << x << " " << drive;
        }
    }
    EXPECT_EQ(OscillatorSoftClip(5.0, 1.0), 1.0);
    EXPECT_EQ(OscillatorSoftClip(-5.0, 1.0), -1.0);
    // A NaN sample comes out as 0.
    EXPECT_EQ(OscillatorSoftClip(nan, 1.0), 0.0);
    // Larger drives saturate sooner.
    EXPECT_LT(OscillatorSoftClip(0.05, 0.2), OscillatorSoftClip(0.05, 0.5));
}
