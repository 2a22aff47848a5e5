#pragma once

// Measurements on offline renders, shared by the whole-instrument render checks.

#include "tools/render/OfflineRender.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace render_measure {

// RMS of both channels between start and end (seconds).
inline double RmsBetween(const tools::RenderResult& r, double rate, double start, double end)
{
    const auto from = static_cast<size_t>(std::max(0.0, start * rate));
    const size_t to = std::min(r.left.size(), static_cast<size_t>(end * rate));
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += r.left[i] * r.left[i] + r.right[i] * r.right[i];
    return to > from ? std::sqrt(sum / (2.0 * static_cast<double>(to - from))) : 0.0;
}

// Largest absolute sample of either channel between start and end (seconds).
inline double PeakBetween(const tools::RenderResult& r, double rate, double start, double end)
{
    const auto from = static_cast<size_t>(std::max(0.0, start * rate));
    const size_t to = std::min(r.left.size(), static_cast<size_t>(end * rate));
    double peak = 0.0;
    for (size_t i = from; i < to; ++i)
        peak = std::max({peak, std::abs(r.left[i]), std::abs(r.right[i])});
    return peak;
}

inline double ToDb(double level)
{
    return level > 0.0 ? 20.0 * std::log10(level) : -999.0;
}

} // namespace render_measure
