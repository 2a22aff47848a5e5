#include "engine/core/LanePower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Vorelan::LanePower;

// The filters' coefficients map 1 - g for g in [0.01, 0.99] (and their feedback takes the inverse)
// with exponents 44100 / rate: from 8 kHz (5.5) to 384 kHz (0.115). A few units in the last place
// of std::pow over that domain (the logarithm's rounding grows with the exponent times it).
TEST(LanePower, FollowsStdPowWithinAFewUlpsOverTheFiltersDomain)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> base(0.01, 0.99), exponent(0.1, 6.0);
    double worst = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double b = base(random), e = exponent(random);
        const double want = std::pow(b, e);
        const Vorelan::LanePowers p = LanePower(b, e);
        worst = std::max(worst, std::abs(p.power - want) / want);
        worst = std::max(worst, std::abs(p.inverse * want - 1.0));
    }
    EXPECT_LT(worst, 1e-14);
    for (double b : {0.01, 0.5, 0.99, 1.0 - 1e-12, 1.0})
        for (double e : {44100.0 / 48000.0, 44100.0 / 192000.0, 1.0, 44100.0 / 8000.0}) {
            const double want = std::pow(b, e);
            EXPECT_NEAR(LanePower(b, e).power, want, 1e-14 * want) << b << "^" << e;
            EXPECT_NEAR(LanePower(b, e).inverse, 1.0 / want, 1e-14 / want) << b << "^-" << e;
        }
}

// Far below: the value holds at e^-708 (normal, never subnormal or 0); the exponent 1 and an
// exact power of two come out exact.
TEST(LanePower, TinyResultsHoldAtTheSmallestScaleAndExactCasesStayExact)
{
    EXPECT_NEAR(LanePower(0.01, 1000.0).power, std::exp(-708.0), 1e-12 * std::exp(-708.0));
    EXPECT_NEAR(LanePower(0.01, 1000.0).inverse, std::exp(708.0), 1e-12 * std::exp(708.0));
    EXPECT_TRUE(std::isnormal(LanePower(1e-300, 50.0).power));
    EXPECT_EQ(LanePower(0.5, 1.0).power, 0.5);
    EXPECT_EQ(LanePower(0.5, 1.0).inverse, 2.0);
    EXPECT_EQ(LanePower(0.25, 0.5).power, 0.5);
}

} // namespace
