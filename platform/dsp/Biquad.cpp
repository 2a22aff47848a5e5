/*
 * Builds a section from its roots and evaluates its response. A unit-circle point is passed as
 * z^-1, and both quadratics are summed in that variable.
 */
#include "platform/dsp/Biquad.h"

namespace Dsp {

Biquad Biquad::FromRoots(std::complex<double> z1, std::complex<double> z2, std::complex<double> p1,
                         std::complex<double> p2) noexcept
{
    Biquad s;
    s.b0 = 1.0;
    // For a conjugate or real pair the sum and product are real, so .real() drops only rounding.
    s.b1 = -(z1 + z2).real();
    s.b2 = (z1 * z2).real();
    s.a1 = -(p1 + p2).real();
    s.a2 = (p1 * p2).real();
    return s;
}

std::complex<double> Biquad::Response(double w) const noexcept
{
    return ResponseAt(std::polar(1.0, -w));
}

std::complex<double> Biquad::ResponseAt(std::complex<double> z1) const noexcept
{
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

} // namespace Dsp
