#include "engine/oscillators/DefaultUserWave.h"

#include "engine/core/Fft4096.h"
#include "engine/core/Phase.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

namespace {

constexpr double kDefaultPeak = 0.99; // below 1, as slots 14-16 are played unscaled

// Sum of sine partials n = 1..count at phase w (radians), amplitude gain(n), phase offset
// phase(n) in radians.
template <typename Gain, typename PhaseOf>
double Partials(double w, int count, Gain gain, PhaseOf phase) noexcept
{
    double sum = 0.0;
    for (int n = 1; n <= count; ++n)
        sum += gain(n) * std::sin(n * w + phase(n));
    return sum;
}

double NoPhase(int) noexcept
{
    return 0.0;
}

// Gaussian bump over the harmonic number: a formant centred on harmonic `centre`.
double Formant(int n, double centre, double width) noexcept
{
    const double d = (n - centre) / width;
    return std::exp(-0.5 * d * d);
}

double Sample(int slot, double x) noexcept
{
    const double w = kTwoPi * x;
    switch (slot) {
    case 1: { // drawbar organ: 16', 8', 5 1/3', 4', 2 2/3', 2' and a little 1'
        static constexpr double kDrawbars[17] = {0, 1.0, 0.8, 0.6,  0.45, 0, 0.3, 0,   0.25,
                                                 0, 0.1, 0,   0.08, 0,    0, 0,   0.06};
        return Partials(
            w, 16, [](int n) { return kDrawbars[n]; }, NoPhase);
    }
    case 2: // warm saw: 1/n partials with a gentle roll-off
        return Partials(
            w, 48, [](int n) { return std::exp(-n / 24.0) / n; }, NoPhase);
    case 3: // hollow square: odd partials only
        return Partials(
            w, 63, [](int n) { return (n % 2 == 1) ? std::exp(-n / 40.0) / n : 0.0; }, NoPhase);
    case 4: { // narrow pulse, duty 1/8, centred in the cycle
        constexpr double kDuty = 0.125;
        return Partials(
            w, 64, [](int n) { return std::sin(n * kPi * kDuty) * std::exp(-n / 48.0) / n; },
            [](int n) { return kPi / 2.0 - n * kPi; });
    }
    case 5: // vowel "ah": formants near partials 7, 10 and 22
        return Partials(
            w, 40,
            [](int n) {
                return (Formant(n, 7.0, 2.0) + 0.7 * Formant(n, 10.0, 2.5) +
                        0.3 * Formant(n, 22.0, 4.0) + 0.3 / n) /
                       std::sqrt(n);
            },
            NoPhase);
    case 6: // vowel "ee": a low first formant and two high ones
        return Partials(
            w, 40,
            [](int n) {
                return (Formant(n, 2.5, 1.2) + 0.5 * Formant(n, 21.0, 3.0) +
                        0.35 * Formant(n, 27.0, 3.0) + 0.3 / n) /
                       std::sqrt(n);
            },
            NoPhase);
    case 7: // glass: partials on the squares 1, 4, 9, 16, 25
        return Partials(
            w, 25,
            [](int n) {
                const int root = static_cast<int>(std::lround(std::sqrt(n)));
                return root * root == n ? 1.0 / root : 0.0;
            },
            NoPhase);
    case 8: // hard sync: a slave sine at 3.5 times the cycle, restarted every cycle
        return std::sin(7.0 * kPi * x) * (1.0 - 0.5 * x);
    case 9: // FM bass: ratio 1, index 1.2
        return std::sin(w + 1.2 * std::sin(w));
    case 10: // FM bright: ratio 2, index 2.5
        return std::sin(w + 2.5 * std::sin(2.0 * w));
    case 11: // resonant sweep: a decaying 6th partial over the fundamental
        return std::sin(6.0 * w) * (1.0 - x) * (1.0 - x) + 0.5 * std::sin(w);
    case 12: // soft-clipped sine
        return std::tanh(3.0 * std::sin(w));
    case 13: // half-wave rectified sine without its DC
        return std::max(std::sin(w), 0.0) - 1.0 / kPi;
    case 14: // sub bass: fundamental with a touch of 2nd and 3rd
        return std::sin(w) + 0.35 * std::sin(2.0 * w) + 0.12 * std::sin(3.0 * w);
    case 15: // strings: 1/n partials with spread phases, for a rounder peak
        return Partials(
            w, 32, [](int n) { return 1.0 / n; }, [](int n) { return 0.37 * n * n; });
    case 16: // flute: nearly a sine
        return std::sin(w) + 0.18 * std::sin(2.0 * w) + 0.06 * std::sin(3.0 * w) +
               0.02 * std::sin(4.0 * w);
    default:
        return 0.0;
    }
}

} // namespace

void DefaultUserWave(int slot, double* out) noexcept
{
    double peak = 0.0;
    for (int i = 0; i < kFftSize; ++i) {
        out[i] = Sample(slot, static_cast<double>(i) / kFftSize);
        peak = std::max(peak, std::fabs(out[i]));
    }
    if (peak > 0.0)
        for (int i = 0; i < kFftSize; ++i)
            out[i] = out[i] / peak * kDefaultPeak;
}

} // namespace Vorelan
