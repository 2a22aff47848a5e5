#pragma once

#include "platform/dsp/Biquad.h"

#include <complex>

namespace Dsp {

// Up to four sections: an analogue prototype of order 4 becomes two sections as a low-pass
// or high-pass and four as a band-pass or band-stop.
constexpr int kMaxStages = 4;

// Digital coefficients of one design: sections in series.
struct Cascade {
    Biquad stage[kMaxStages]; // the first numStages are in use
    int numStages = 0;

    // Complex response at w radians per sample (0 .. pi); 1 with no sections.
    std::complex<double> Response(double w) const noexcept;
};

} // namespace Dsp
