#include "engine/modulation/PitchEnvelope.h"

#include "engine/core/LanePower.h"
#include "engine/core/PowerLanes.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

namespace {

// The fall's power: as the run form's lanes compute it where base and exponent are in
// PowerLanes' range (base in (0, 1], a positive finite exponent), std::pow elsewhere (fields
// written from outside).
bool InLaneRange(double base, double exponent) noexcept
{
    return base > 0.0 && base <= 1.0 && exponent > 0.0 && exponent < INFINITY;
}

double FallPower(double base, double exponent) noexcept
{
    return InLaneRange(base, exponent) ? LanePower(base, exponent).power : std::pow(base, exponent);
}

} // namespace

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
        g = 1.0 + FallPower(1.0 - u, powerScale * power) * peak;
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
    // Two frames of the fall at a time through the lanes' power, the same operations as ValueAt.
    using V = SimdLanes<2>::V;
    const double peak = amountScale * amount;
    const double exponent = powerScale * power;
    const bool lanes = InLaneRange(0.5, exponent);
    int i = 0;
    for (; lanes && i + 2 <= frames; i += 2) {
        const V t = LoadLanes<V>(seconds + i);
        if (!AllLanes(AndLanes(t >= attack, t < length))) {
            // Past the fall the loop below holds the value frame by frame, without a division.
            if (AnyLane(t >= length))
                break;
            out[i] = ValueAt(t[0]);
            out[i + 1] = ValueAt(t[1]);
            continue;
        }
        const V base = 1.0 - (t - attack) / decay;
        if (!AllLanes(AndLanes(base > 0.0, base <= 1.0))) {
            out[i] = ValueAt(t[0]);
            out[i + 1] = ValueAt(t[1]);
            continue;
        }
        const V g = 1.0 + PowerLanes(base, V{} + exponent).power * peak;
        const V result = g - drop * t / length;
        StoreLanes(out + i, SelectLanes(FiniteLanes(result), result, V{} + 1.0));
    }
    for (; i < frames; ++i) {
        const double t = seconds[i];
        out[i] = t >= length && t >= attack ? settled : ValueAt(t);
    }
}

bool PitchEnvelope::HoldsFrom(double t, double& held) const noexcept
{
    if (off) {
        held = 1.0;
        return true;
    }
    if (!(t >= attack + decay && t >= attack))
        return false;
    const double value = 1.0 - drop;
    held = std::isfinite(value) ? value : 1.0;
    return true;
}

void PitchEnvelope::RenderDisplay(double* out) const noexcept
{
    for (int i = 0; i < kDisplayPoints; ++i) {
        const double v = ValueAt(double(i) / kDisplayPoints * (attack + 2.0)) - 1.0;
        out[i] = v >= 0.0 && amountScale != 0.0 ? v / amountScale : v;
    }
}

} // namespace Vorelan
