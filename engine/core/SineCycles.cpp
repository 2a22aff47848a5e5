/*
 * Gets a phase's sine and cosine, in cycles, from one two-lane sine evaluation.
 */
#include "engine/core/SineCycles.h"

#include "engine/core/SineCyclesLanes.h"

namespace Vorelan {

void SinCosCycles(double t, double& sinValue, double& cosValue) noexcept
{
    using V = SimdLanes<2>::V;
    // The second lane runs a quarter turn ahead, so its sine is t's cosine.
    const V phases = {t, t + 0.25};
    const V values = SinCyclesLanes(phases);
    sinValue = values[0];
    cosValue = values[1];
}

} // namespace Vorelan
