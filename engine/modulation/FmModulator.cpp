#include "engine/modulation/FmModulator.h"

namespace Vorelan {

// The increment stays at 1/44100 until the voice sets the note frequency or a rate.
FmModulator::FmModulator() noexcept
{
    depth = 0.0;
    baseFrequency = 10000.0;
    ratio = 0.1;
    frequency = 1000.0;
}

} // namespace Vorelan
