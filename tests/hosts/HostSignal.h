#pragma once

// Measures of the sample streams the module test hosts record.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace host_signal {

// Sum of squares of samples [from, to).
inline double Energy(const std::vector<double>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += samples[i] * samples[i];
    return sum;
}

// Largest difference sample by sample; infinite when the lengths differ.
inline double MaxDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<double>::infinity();
    double most = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

inline double Peak(const std::vector<double>& samples)
{
    double peak = 0.0;
    for (double x : samples)
        peak = std::max(peak, std::abs(x));
    return peak;
}

inline void Append(std::vector<double>& to, const std::vector<double>& part)
{
    to.insert(to.end(), part.begin(), part.end());
}

} // namespace host_signal
