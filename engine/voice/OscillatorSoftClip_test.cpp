#include "engine/voice/OscillatorSoftClip.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Vorelan::OscillatorSoftClip;

TEST(OscillatorSoftClip, DriveZeroIsTheIdentity)
{
    for (double x : {-3.0, -0.2, 0.0, 0.7, 12.0})
        EXPECT_EQ(OscillatorSoftClip(x, 0.0), x);
}

TEST(OscillatorSoftClip, SmallDrivesActAsTheMinimum)
{
    EXPECT_DOUBLE_EQ(OscillatorSoftClip(1.0, 0.05), 1.0);
    EXPECT_NEAR(OscillatorSoftClip(0.1, 0.05), 0.1269020697, 1e-10);
    EXPECT_EQ(OscillatorSoftClip(0.1, 0.05), OscillatorSoftClip(0.1, 0.1287001287001287));
    EXPECT_NEAR(OscillatorSoftClip(-0.1, 0.05), -0.1269020697, 1e-10);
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
            EXPECT_EQ(std::signbit(y), std::signbit(x)) << x << " " << drive;
        }
    }
    EXPECT_EQ(OscillatorSoftClip(5.0, 1.0), 1.0);
    EXPECT_EQ(OscillatorSoftClip(-5.0, 1.0), -1.0);
    EXPECT_EQ(OscillatorSoftClip(nan, 1.0), 0.0);
    // Larger drives saturate sooner.
    EXPECT_LT(OscillatorSoftClip(0.05, 0.2), OscillatorSoftClip(0.05, 0.5));
}
