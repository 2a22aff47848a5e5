#pragma once

#include "engine/core/SimdLevel.h"

namespace Vorelan {

// Runs a four-lane kernel over its lanes on the path the processor offers. Kernel is a class
// with `template <int W> static void Run(Lanes& lanes, int firstLane, Args... args)` that runs
// lanes [firstLane, firstLane + W); it is instantiated inside an AVX2 function for four lanes at
// once, and twice for two lanes on the SSE2 baseline (the second pair only where it is used).
template <typename Kernel, typename Lanes, typename... Args>
void RunLanesOnBaseline(Lanes& lanes, Args... args) noexcept
{
    Kernel::template Run<2>(lanes, 0, args...);
    if (lanes.Used() > 2)
        Kernel::template Run<2>(lanes, 2, args...);
}

#if defined(__x86_64__)
template <typename Kernel, typename Lanes, typename... Args>
__attribute__((target("avx2,fma"))) void RunLanesOnAvx2(Lanes& lanes, Args... args) noexcept
{
    // Four lanes even where two are used: the same work, and GCC's own selects (blends) here.
    Kernel::template Run<4>(lanes, 0, args...);
}
#endif

template <typename Kernel, typename Lanes, typename... Args>
void RunLanesOnActivePath(Lanes& lanes, Args... args) noexcept
{
#if defined(__x86_64__)
    if (ActiveSimdLevel() == SimdLevel::kAvx2Fma) {
        RunLanesOnAvx2<Kernel>(lanes, args...);
        return;
    }
#endif
    RunLanesOnBaseline<Kernel>(lanes, args...);
}

} // namespace Vorelan
