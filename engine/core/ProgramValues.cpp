/*
 * Resets all 163 slots from DefaultOfSlot, including slot 162's transpose factor.
 */
#include "engine/core/ProgramValues.h"

namespace Vorelan {

void ProgramValues::SetDefaults() noexcept
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        values[static_cast<size_t>(slot)] = DefaultOfSlot(slot);
}

} // namespace Vorelan
