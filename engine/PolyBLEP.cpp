/*
 * Computes one band-limited sample of the selected shape from phase, increment and amplitude. Each
 * naive waveform gets polynomial residuals added at its jumps, and the triangle gets integrated
 * residuals at its corners, each shifted by Frac so the correction window sits on that edge.
 */
#include "engine/PolyBLEP.h"

#include "engine/Phase.h"
#include "engine/SineCycles.h"

#include <cmath>

namespace Vorelan {

// Fractional part by truncation toward zero.
static double Frac(double v) noexcept
{
    return v - std::trunc(v);
}

double PolyBLEP::StepResidual(double t, double dt) noexcept
{
    if (t < dt) {
        const double x = t / dt - 1.0;
        return -x * x;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt + 1.0;
        return x * x;
    }
    return 0.0;
}

double PolyBLEP::IntegratedResidual(double t, double dt) noexcept
{
    if (t < dt) {
        const double x = t / dt - 1.0;
        return -x * x * x / 3.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt + 1.0;
        return x * x * x / 3.0;
    }
    return 0.0;
}

double PolyBLEP::CurrentSample() const noexcept
{
    const double t = phase;
    const double dt = increment;
    const double a = amplitude;

    // For a positive rate this is increment >= 0.25, e.g. anything above 11025 Hz at 44100 Hz.
    if (increment * sampleRate >= sampleRate * 0.25)
        return SinCycles(t) * a;

    switch (type) {
    case kSine:
        return SinCycles(t) * a;
    case kTriangle: {
        // Folds 4t into a -1..1 triangle: t = 0.4 gives 2 - 1.6 = 0.4, t = 0.8 gives 3.2 - 4 =
        // -0.8.
        double n = 4.0 * t;
        if (n >= 3.0)
            n = n - 4.0;
        else if (n > 1.0)
            n = 2.0 - n;
        const double corners =
            IntegratedResidual(Frac(t + 0.25), dt) - IntegratedResidual(Frac(t + 0.75), dt);
        return (n + 4.0 * dt * corners) * a;
    }
    case kSquare: {
        const double n = t < 0.5 ? 1.0 : -1.0;
        return (n + StepResidual(t, dt) - StepResidual(Frac(t + 0.5), dt)) * a;
    }
    case kRectangle: {
        const double w = width;
        // The levels keep the mean at zero, since w(2 - 2w) + (1 - w)(-2w) = 0; the falling edge
        // sits at t = w.
        const double n = t < w ? 2.0 - 2.0 * w : -2.0 * w;
        return (n + StepResidual(t, dt) - StepResidual(Frac(t + 1.0 - w), dt)) * a;
    }
    case kSawtooth: {
        const double u = Frac(t + 0.5);
        return (2.0 * u - 1.0 - StepResidual(u, dt)) * a;
    }
    default:
        return 0.0;
    }
}

} // namespace Vorelan
