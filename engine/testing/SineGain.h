#pragma once

#include <cmath>

namespace Vorelan::testing {

// Steady-state gain of a per-sample process at one frequency: feeds a sine of `cyclesPerSample`
// (offset in phase so no sample is exactly 0), lets `settle` samples pass, then returns the
// output RMS over the input RMS across `measure` samples.
template <typename Step>
double SineGain(Step&& step, double cyclesPerSample, int settle = 20000, int measure = 20000)
{
    const double twoPi = 6.283185307179586;
    double in2 = 0.0, out2 = 0.0;
    for (int n = 0; n < settle + measure; ++n) {
        const double x = std::sin(twoPi * cyclesPerSample * n + 0.3);
        const double y = step(x);
        if (n >= settle) {
            in2 += x * x;
            out2 += y * y;
        }
    }
    return std::sqrt(out2 / in2);
}

} // namespace Vorelan::testing
