#include "engine/core/ArcTangent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Against the library over the three argument ranges and their borders (0.66, tan(3 pi / 8)),
// out to where the result is pi/2 to the last bit.
TEST(ArcTangent, WithinTwoUnitsInTheLastPlaceOfTheLibrary)
{
    double worstUlps = 0.0;
    for (long i = -4000000; i <= 4000000; ++i) {
        for (double scale : {1e-5, 1.0}) {
            const double x = i * scale * (1.0 + 1e-7) / 1000.0;
            const double expected = std::atan(x);
            const double ulp = std::abs(std::nextafter(expected, INFINITY) - expected);
            worstUlps = std::max(worstUlps, std::abs(Vorelan::ArcTangent(x) - expected) / ulp);
        }
    }
    EXPECT_LE(worstUlps, 2.0);
}

TEST(ArcTangent, OddAndExactAtTheEnds)
{
    for (double x : {1e-300, 1e-8, 0.3, 0.66, 0.6600001, 1.0, 2.4142, 2.4143, 50.0, 1e300})
        EXPECT_EQ(Vorelan::ArcTangent(-x), -Vorelan::ArcTangent(x)) << x;
    EXPECT_EQ(Vorelan::ArcTangent(0.0), 0.0);
    EXPECT_EQ(Vorelan::ArcTangent(1.0), std::atan(1.0));
    EXPECT_EQ(Vorelan::ArcTangent(HUGE_VAL), std::atan(HUGE_VAL));
    EXPECT_EQ(Vorelan::ArcTangent(-HUGE_VAL), -std::atan(HUGE_VAL));
    EXPECT_TRUE(std::isnan(Vorelan::ArcTangent(NAN)));
}

} // namespace
