#pragma once

#include "engine/filters/BiquadTweakedButterworthHP.h"
#include "engine/filters/BiquadTweakedButterworthLP.h"
#include "engine/filters/VlFilterPaulKellett.h"

namespace Vorelan {

// The five filters one side of an oscillator filter unit chooses from, by slot:
// 0 resonant cascade low-pass, 1 its high-pass, 2 its band-pass, 3 Butterworth high-pass,
// 4 Butterworth low-pass.
struct OscFilterBank {
    static constexpr int kSlots = 5;

    VlFilterPaulKellett cascadeLowPass;                // slot 0
    VlFilterPaulKellett cascadeHighPass;               // slot 1
    VlFilterPaulKellett cascadeBandPass;               // slot 2
    BiquadTweakedButterworthHP<double> biquadHighPass; // slot 3
    BiquadTweakedButterworthLP<double> biquadLowPass;  // slot 4

    // Slot 0..4; any other slot is slot 0.
    IVlFilter& Slot(int slot) noexcept
    {
        switch (slot) {
        case 1:
            return cascadeHighPass;
        case 2:
            return cascadeBandPass;
        case 3:
            return biquadHighPass;
        case 4:
            return biquadLowPass;
        default:
            return cascadeLowPass;
        }
    }
};

} // namespace Vorelan
