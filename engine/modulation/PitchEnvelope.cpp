#include "engine/modulation/PitchEnvelope.h"

#include <cmath>

namespace Vorelan {

double PitchEnvelope::ValueAt(double t) const noexcept
{
    if (off)
        return 1.0;
    const double peak = amountScale * amount; // rise above 1 at the end of the attack
    const double length = attack + decay;
    double g = 1.0;
    if (t < attack) {
        g = 1.0 + peak * (t / attack);
    } else if (t < length) {
        const double u = (t - attack) / decay;
        g = 1.0 + std::pow(1.0 - u, powerScale * power) * peak;
    }
    const double result = t < length ? g - drop * t / length : g - drop;
    // Fields written from outside (or a NaN time) must not reach the oscillators' increments.
    return std::isfinite(result) ? result : 1.0;
}

void PitchEnvelope::RenderDisplay(double* out) const noexcept
{
    for (int i = 0; i < kDisplayPoints; ++i) {
        const double v = ValueAt(double(i) / kDisplayPoints * (attack + 2.0)) - 1.0;
        out[i] = v >= 0.0 && amountScale != 0.0 ? v / amountScale : v;
    }
}

} // namespace Vorelan
