#include "engine/oscillators/SincInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Vorelan::SincInterpolator;

constexpr double kPi = 3.14159265358979323846;

// The windowed sinc sum of the points around x, from the kernel's formula rather than its table.
double WindowedSincSum(const std::vector<double>& samples, double x)
{
    constexpr int kHalf = SincInterpolator::kHalfTaps;
    double sum = 0.0;
    for (int m = 0; m < static_cast<int>(samples.size()); ++m) {
        const double d = m - x;
        const double u = d / kHalf;
        if (std::abs(u) >= 1.0)
            continue;
        const double sinc = d == 0.0 ? 1.0 : std::sin(kPi * d) / (kPi * d);
        const double window = 0.42 + 0.5 * std::cos(kPi * u) + 0.08 * std::cos(2 * kPi * u);
        sum += samples[m] * sinc * window;
    }
    return sum;
}

// Reads with the whole window inside the samples and reads near either end (points past the
// ends as 0) give the kernel's sum, to within its table's linear steps between phases.
TEST(SincInterpolator, ReadsTheWindowedSincSumInsideAndAtTheEnds)
{
    std::vector<double> samples(100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(0.37 * i) + 0.5 * std::cos(1.9 * i + 0.3);
    for (double x : {0.25, 3.7, 14.999, 15.5, 16.0001, 40.123, 50.5, 67.9, 83.02, 84.6, 98.75}) {
        EXPECT_NEAR(SincInterpolator::Read(samples.data(), 100, x), WindowedSincSum(samples, x),
                    1e-5)
            << x;
    }
}

} // namespace
