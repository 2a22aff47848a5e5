#include "engine/core/SineCycles.h"
#include "engine/core/SineCyclesLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Vorelan {
namespace {

constexpr long double kTwoPiLong = 6.283185307179586476925286766559L;

// Reference in long double: 2 pi t reduced in extended precision.
double ReferenceSinCycles(double t)
{
    const long double r = static_cast<long double>(t) - std::floor(static_cast<long double>(t));
    return static_cast<double>(std::sin(kTwoPiLong * r));
}

TEST(SineCycles, MatchesTheSineOverManyCycles)
{
    double worst = 0.0;
    for (int i = -400000; i <= 400000; ++i) {
        const double t = i / 100003.0; // about -4 .. 4 cycles, no grid aligned to quarters
        worst = std::max(worst, std::abs(SinCycles(t) - ReferenceSinCycles(t)));
    }
    EXPECT_LT(worst, 1e-15);
}

// One fold for both: the sine is SinCycles' own, the cosine as close as the sine is.
TEST(SineCycles, SinCosGivesTheSineAndTheCosineOverManyCycles)
{
    double worst = 0.0;
    for (int i = -400000; i <= 400000; ++i) {
        const double t = i / 100003.0;
        double s = 0.0, c = 0.0;
        SinCosCycles(t, s, c);
        EXPECT_EQ(s, SinCycles(t)) << t;
        const long double r = static_cast<long double>(t) - std::floor(static_cast<long double>(t));
        worst = std::max(worst, std::abs(c - static_cast<double>(std::cos(kTwoPiLong * r))));
    }
    EXPECT_LT(worst, 1e-15);
    for (double t : {0.0, 0.25, 0.5, 0.75, -0.25, 2.0}) {
        double s = 0.0, c = 0.0;
        SinCosCycles(t, s, c);
        EXPECT_EQ(std::abs(s) + std::abs(c), 1.0) << t; // exact at the quarter points
    }
    double s = 0.0, c = 0.0;
    SinCosCycles(NAN, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

TEST(SineCycles, ExactAtTheQuarterPointsAndOddInPhase)
{
    EXPECT_EQ(SinCycles(0.0), 0.0);
    EXPECT_EQ(SinCycles(0.5), 0.0);
    EXPECT_EQ(SinCycles(0.25), 1.0);
    EXPECT_EQ(SinCycles(0.75), -1.0);
    for (double t : {1e-300, 1e-9, 0.1, 0.2499999, 0.3, 0.4999999})
        EXPECT_EQ(SinCycles(-t), -SinCycles(t)) << t;
    EXPECT_TRUE(std::isnan(SinCycles(NAN)));
    EXPECT_TRUE(std::isnan(SinCycles(INFINITY)));
}

TEST(SineCycles, SinCosOverAQuarterCycleKeepsRelativeAccuracy)
{
    const long double twoPi = 6.283185307179586476925286766559L;
    double worst = 0.0;
    for (int i = 0; i <= 200000; ++i) {
        const double t = 0.2499999 * i / 200000.0;
        double s = 0.0, c = 0.0;
        SinCosQuarterCycle(t, s, c);
        // The cosine as the sine of the complement, exact in long double, so that the
        // reference keeps its own relative accuracy near a quarter cycle.
        const long double ls = std::sin(twoPi * t), lc = std::sin(twoPi * (0.25L - t));
        if (i > 0)
            worst = std::max(worst, double(std::abs((s - ls) / ls)));
        worst = std::max(worst, double(std::abs((c - lc) / lc)));
    }
    EXPECT_LT(worst, 1e-14);
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The lanes fold and pick as the scalar forms do, so every phase gives their bits: the folds'
// edges, the phases past one a cosine asks for, and the ones left to the scalar form.
TEST(SineCycles, LanesGiveSinCosCyclesBitForBit)
{
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::vector<double> phases = {0.0,     -0.0,      0.125, -0.125,      0.25,      -0.25, 0.375,
                                  0.5,     -0.5,      0.625, 0.75,        0.875,     1.0,   1.125,
                                  1.25,    1.4999999, 1.5,   -0.50000001, 2.75,      -3.3,  1e-300,
                                  -1e-300, 1e12,      kNan,  kInfinity,   -kInfinity};
    for (int i = -30000; i <= 60000; ++i)
        phases.push_back(i / 40009.0); // about -0.75 .. 1.5, no grid aligned to eighths
    using V = SimdLanes<2>::V;
    for (size_t i = 0; i < phases.size(); ++i) {
        const double t = phases[i], u = phases[(i * 7 + 3) % phases.size()];
        V sines, cosines;
        SinCosCyclesLanes(V{t, u}, sines, cosines);
        double st = 0.0, ct = 0.0, su = 0.0, cu = 0.0;
        SinCosCycles(t, st, ct);
        SinCosCycles(u, su, cu);
        EXPECT_TRUE(SameBits(sines[0], SinCycles(t)) && SameBits(sines[1], SinCycles(u)) &&
                    SameBits(sines[0], st) && SameBits(sines[1], su) && SameBits(cosines[0], ct) &&
                    SameBits(cosines[1], cu))
            << t << " " << u;
    }
}

} // namespace
} // namespace Vorelan
