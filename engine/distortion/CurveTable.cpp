/*
 * Builds and reshapes table values in place: an identity ramp, two-pass smoothing, clipping and
 * peak normalisation over the first `length` values.
 */
#include "engine/distortion/CurveTable.h"

#include "engine/core/NormalizeToPeak.h"

#include <algorithm>

namespace Vorelan {

CurveTable::CurveTable(uint16_t n) : length(n)
{
    data.Resize(n);
}

void CurveTable::FillIdentity() noexcept
{
    if (length < 2)
        return;
    // For 512 values the step is 2/511: point 0 reads -1 and point 511 reads 1.
    const double step = 2.0 / (length - 1);
    for (int n = 0; n < length; ++n)
        data[n] = n * step - 1.0;
}

void CurveTable::Smooth() noexcept
{
    if (length == 0)
        return;
    const int last = length - 1;
    // The forward pass starts below the first value: an identity table's -1 gives prev -0.5, so
    // t[0] becomes -0.75.
    double prev = (data[0] - 1.0) * 0.25;
    for (int n = 0; n <= last; ++n) {
        data[n] = std::clamp((prev + data[n]) * 0.5, -1.0, 1.0);
        prev = data[n];
    }
    prev = (data[last] + 1.0) * 0.25;
    for (int n = last; n >= 0; --n) {
        data[n] = std::clamp((prev + data[n]) * 0.5, -1.0, 1.0);
        prev = data[n];
    }
}

void CurveTable::Clip() noexcept
{
    for (int n = 0; n < length; ++n)
        data[n] = std::clamp(data[n], -1.0, 1.0);
}

void CurveTable::Normalize() noexcept
{
    NormalizeToPeak(data.data, length, 1.0);
}

} // namespace Vorelan
