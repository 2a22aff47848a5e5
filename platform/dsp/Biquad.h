#pragma once

#include <complex>

namespace Dsp {

// One second-order section, a0 normalised to 1:
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
// A first-order section has b2 = a2 = 0.
struct Biquad {
    double b0 = 1.0; // feed-forward
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0; // feedback, sign as in the denominator above
    double a2 = 0.0;

    // The section with zeros z1, z2 and poles p1, p2 and a leading gain of 1. Each pair must be
    // complex conjugates or both real; a root at 0 makes the section first order.
    static Biquad FromRoots(std::complex<double> z1, std::complex<double> z2,
                            std::complex<double> p1, std::complex<double> p2) noexcept;

    // Complex response at w radians per sample (0 .. pi).
    std::complex<double> Response(double w) const noexcept;
    // The same at a point given as z^-1 (e^-jw on the unit circle).
    std::complex<double> ResponseAt(std::complex<double> zInverse) const noexcept;

    void ScaleGain(double g) noexcept
    {
        b0 *= g;
        b1 *= g;
        b2 *= g;
    }
};

} // namespace Dsp
