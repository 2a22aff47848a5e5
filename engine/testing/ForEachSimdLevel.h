#pragma once

#include "engine/core/SimdLevel.h"

#include <initializer_list>

namespace Vorelan::testing {

// Runs check(level) with the kernels' dispatch capped at each level the processor offers, AVX2
// first, then the baseline; the cap is lifted again afterwards.
template <typename Check> void ForEachSimdLevel(Check&& check)
{
    for (const SimdLevel level : {SimdLevel::kAvx2Fma, SimdLevel::kBaseline}) {
        if (DetectedSimdLevel() < level)
            continue;
        LimitSimdLevel(level);
        check(level);
        LimitSimdLevel(SimdLevel::kAvx2Fma);
    }
}

} // namespace Vorelan::testing
