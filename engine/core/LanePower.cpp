/*
 * Broadcasts base and exponent into both lanes of the two-lane PowerLanes and returns lane 0's
 * power and inverse.
 */
#include "engine/core/LanePower.h"

#include "engine/core/PowerLanes.h"

namespace Vorelan {

LanePowers LanePower(double base, double exponent) noexcept
{
    using V = SimdLanes<2>::V;
    const PowerPair<V> lanes = PowerLanes(V{} + base, V{} + exponent);
    return {lanes.power[0], lanes.inverse[0]};
}

} // namespace Vorelan
