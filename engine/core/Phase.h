#pragma once

#include <cmath>

namespace Vorelan {

// Brings a phase in cycles into [0, 1). Every oscillator, cursor and LFO wraps through here:
// the result is never 1.0 (a tiny negative phase would round up to it) and a non-finite phase
// restarts at 0, so a table index taken from it always stays inside its table.
inline double WrapPhase(double phase) noexcept
{
    // The per-sample case first: a phase inside (0, 1), or one step past 1 (where phase - 1 is
    // exact), gives exactly what the general path gives.
    if (phase > 0.0 && phase < 1.0)
        return phase;
    if (phase >= 1.0 && phase < 2.0)
        return phase - 1.0;
    if (!std::isfinite(phase))
        return 0.0;
    double wrapped = phase - std::floor(phase);
    return wrapped >= 1.0 ? 0.0 : wrapped;
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

} // namespace Vorelan
