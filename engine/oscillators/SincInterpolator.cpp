#include "engine/oscillators/SincInterpolator.h"

#include "engine/core/SimdLanes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace Vorelan {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTaps = 2 * SincInterpolator::kHalfTaps;

// Row p holds the weights of the points j - 15 .. j + 16 for a read at j + p / kPhases.
using KernelTable = std::array<double, (SincInterpolator::kPhases + 1) * kTaps>;

KernelTable BuildKernel() noexcept
{
    KernelTable table{};
    for (int p = 0; p <= SincInterpolator::kPhases; ++p) {
        const double f = static_cast<double>(p) / SincInterpolator::kPhases;
        for (int k = 0; k < kTaps; ++k) {
            const double d = (k - SincInterpolator::kHalfTaps + 1) - f; // points from x
            const double sinc = d == 0.0 ? 1.0 : std::sin(kPi * d) / (kPi * d);
            const double u = d / SincInterpolator::kHalfTaps; // -1..1 across the window
            const double window =
                std::abs(u) >= 1.0 ? 0.0
                                   : 0.42 + 0.5 * std::cos(kPi * u) + 0.08 * std::cos(2 * kPi * u);
            table[static_cast<size_t>(p) * kTaps + static_cast<size_t>(k)] = sinc * window;
        }
    }
    return table;
}

const KernelTable& Kernel() noexcept
{
    static const KernelTable table = BuildKernel();
    return table;
}

} // namespace

void SincInterpolator::Warm() noexcept
{
    Kernel();
}

double SincInterpolator::Read(const double* samples, int32_t size, double x) noexcept
{
    const KernelTable& table = Kernel();
    const auto j = static_cast<int32_t>(std::floor(x));
    const double phase = (x - j) * kPhases;
    const int p = std::min(static_cast<int>(phase), kPhases - 1);
    const double blend = phase - p;
    const double* row0 = table.data() + static_cast<ptrdiff_t>(p) * kTaps;
    const double* row1 = row0 + kTaps;
    const int32_t first = j - kHalfTaps + 1;
    if (first >= 0 && first <= size - kTaps) {
        // The whole window within the samples (all but a sample's first and last points): each
        // row's sum in two lanes, then the two sums blended, in place of a blended weight per
        // point.
        using V = SimdLanes<2>::V;
        const double* points = samples + first;
        V sum0{}, sum1{};
        for (int k = 0; k < kTaps; k += 2) {
            const V point = LoadLanes<V>(points + k);
            sum0 += LoadLanes<V>(row0 + k) * point;
            sum1 += LoadLanes<V>(row1 + k) * point;
        }
        const double read0 = sum0[0] + sum0[1], read1 = sum1[0] + sum1[1];
        return read0 + blend * (read1 - read0);
    }
    double sum = 0.0;
    for (int k = std::max(0, -first); k < kTaps && first + k < size; ++k) {
        const double w = row0[k] + blend * (row1[k] - row0[k]);
        sum += w * samples[first + k];
    }
    return sum;
}

} // namespace Vorelan
