#pragma once

#include <complex>

namespace Dsp {

// Highest prototype order any design accepts.
constexpr int kMaxPrototypeOrder = 4;

// One root group of an analogue prototype normalised to 1 rad/s: a conjugate pair of poles
// (the one in the upper half plane is stored) with a conjugate pair of zeros, or a single real
// pole with a single real zero. Zeros of the all-pole prototypes lie at infinity.
struct AnalogSection {
    std::complex<double> pole;  // left half plane, Im >= 0
    std::complex<double> zero;  // meaningful unless zeroAtInfinity
    bool zeroAtInfinity = true; //
    bool real = false;          // first-order group: one real pole and zero
};

// Poles and zeros of a low-pass (or low-shelf) prototype, H(s) = k * prod (s - z) / (s - p),
// with k such that H(0) = dcGain.
struct AnalogPrototype {
    AnalogSection section[(kMaxPrototypeOrder + 1) / 2]; // the first numSections are in use
    int numSections = 0;
    double dcGain = 1.0; // |H(0)|, linear

    // Maximally flat, -3 dB at 1 rad/s.
    static void Butterworth(int order, AnalogPrototype& out) noexcept;
    // Equiripple pass band between 0 and -rippleDb up to 1 rad/s; an even order starts at
    // -rippleDb at DC, an odd one at 0 dB.
    static void ChebyshevI(int order, double rippleDb, AnalogPrototype& out) noexcept;
    // Maximally flat delay, scaled so that the magnitude is -3 dB at 1 rad/s.
    static void Bessel(int order, AnalogPrototype& out) noexcept;
    // Butterworth shelf: gainDb at DC, 0 dB at infinity, half of gainDb at 1 rad/s.
    static void ButterworthLowShelf(int order, double gainDb, AnalogPrototype& out) noexcept;
};

} // namespace Dsp
