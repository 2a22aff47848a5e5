#pragma once

#include "platform/dsp/AnalogPrototype.h"
#include "platform/dsp/Cascade.h"

namespace Dsp {

// Digital filters from a low-pass prototype by the bilinear transform with prewarping, so that
// the analogue edge frequencies land exactly on the digital ones. Frequencies are normalised
// (Hz / sample rate) and must lie strictly between 0 and 0.5; the callers clamp them. Each
// result is scaled so that the point where the prototype's DC lands (DC, Nyquist, the band
// centre) has the prototype's DC gain.
struct BilinearTransform {
    static void LowPass(double fc, const AnalogPrototype& proto, Cascade& out) noexcept;
    static void HighPass(double fc, const AnalogPrototype& proto, Cascade& out) noexcept;
    // Band edges fLow < fHigh; the centre is their geometric mean in the prewarped domain.
    static void BandPass(double fLow, double fHigh, const AnalogPrototype& proto,
                         Cascade& out) noexcept;
    static void BandStop(double fLow, double fHigh, const AnalogPrototype& proto,
                         Cascade& out) noexcept;
};

} // namespace Dsp
