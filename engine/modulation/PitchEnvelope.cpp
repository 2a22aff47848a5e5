#include "engine/modulation/PitchEnvelope.h"

#include <algorithm>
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

void PitchEnvelope::ValuesAt(const double* seconds, double* out, int frames) const noexcept
{
    if (off) {
        std::fill(out, out + frames, 1.0);
        return;
    }
    // From the end of attack and fall on (and not before the attack ends, whatever the fields
    // hold) ValueAt gives 1 - drop, or 1 where that is not finite.
    const double length = attack + decay;
    const double held = 1.0 - drop;
    const double settled = std::isfinite(held) ? held : 1.0;
    for (int i = 0; i < frames; ++i) {
        const double t = seconds[i];
        out[i] = t >= length && t >= attack ? settled : ValueAt(t);
    }
}

void PitchEnvelope::RenderDisplay(double* out) const noexcept
{
    for (int i = 0; i < kDisplayPoints; ++i) {
        const double v = ValueAt(double(i) / kDisplayPoints * (attack + 2.0)) - 1.0;
        out[i] = v >= 0.0 && amountScale != 0.0 ? v / amountScale : v;
    }
}

} // namespace Vorelan
