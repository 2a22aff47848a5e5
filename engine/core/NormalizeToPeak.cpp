/*
 * Finds the peak magnitude in one pass, then rescales every value in a second.
 */
#include "engine/core/NormalizeToPeak.h"

#include <cmath>

namespace Vorelan {

void NormalizeToPeak(double* values, int n, double target) noexcept
{
    if (values == nullptr || n <= 0)
        return;
    double peak = 0.0;
    for (int i = 0; i < n; ++i)
        peak = std::fabs(values[i]) > peak ? std::fabs(values[i]) : peak;
    // All zeros: dividing by a zero peak would give NaN, so nothing changes.
    if (peak == 0.0)
        return;
    for (int i = 0; i < n; ++i)
        values[i] = values[i] / peak * target;
}

} // namespace Vorelan
