#pragma once

#include "engine/modulation/Modulator.h"

namespace Vorelan {

// The voice's frequency-modulation source: a Modulator with audio-rate defaults (base
// 10 kHz). The voice sets depth to its FM amount and runs it at the note frequency
// (SetFrequency); its pitch factor is 1 + NextValue() * 0.7135571323115437.
class FmModulator : public Modulator {
public:
    FmModulator() noexcept;
};

} // namespace Vorelan
