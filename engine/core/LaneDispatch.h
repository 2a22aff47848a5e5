#pragma once

#include "engine/core/PairedLanes.h"
#include "engine/core/SimdLanes.h"
#include "engine/core/SimdLevel.h"

namespace Vorelan {

// Runs a four-lane kernel over its lanes on the path the processor offers. Kernel is a class
// with `template <typename V> static void Run(Lanes& lanes, int firstLane, Args... args)` that
// runs lanes [firstLane, firstLane + lanes in V) with V one of the lane types: four doubles in
// one register inside an AVX2 function; on the SSE2 baseline two in one register where no more
// than two lanes are used, and four in two registers (PairedLanes) where more are, so that the
// two pairs' recurrences overlap. Each lane's values are the same on the baseline whichever form
// runs it.
// Whether the baseline runs a group with used lanes in use in two registers (four lanes read);
// otherwise in one, which reads the first two lanes alone.
inline bool BaselineRunsFourLanes(int used) noexcept
{
    return used > 2;
}

template <typename Kernel, typename Lanes, typename... Args>
void RunLanesOnBaseline(Lanes& lanes, Args... args) noexcept
{
    if (BaselineRunsFourLanes(lanes.Used()))
        Kernel::template Run<PairedLanes>(lanes, 0, args...);
    else
        Kernel::template Run<SimdLanes<2>::V>(lanes, 0, args...);
}

#if defined(__x86_64__)
template <typename Kernel, typename Lanes, typename... Args>
__attribute__((target("avx2,fma"))) void RunLanesOnAvx2(Lanes& lanes, Args... args) noexcept
{
    // Four lanes even where two are used: the same work, and GCC's own selects (blends) here.
    Kernel::template Run<SimdLanes<4>::V>(lanes, 0, args...);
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
