#pragma once

#include "platform/dsp/Cascade.h"
#include "platform/dsp/ParamInfo.h"
#include "platform/dsp/Params.h"

namespace Dsp {

// The designs the instrument uses.
enum class DesignKind {
    RbjLowPass,           // {sample rate, frequency, Q}
    RbjHighPass,          // {sample rate, frequency, Q}
    RbjBandPass1,         // {sample rate, centre, bandwidth}; peak gain = bandwidth value
    RbjBandStop,          // {sample rate, centre, bandwidth}
    ChebyshevILowPass,    // {sample rate, order, frequency, ripple}, order 1..4
    ChebyshevIHighPass,   // {sample rate, order, frequency, ripple}, order 1..4
    ButterworthBandPass,  // {sample rate, order, centre, bandwidth Hz}, order 1..2
    ButterworthBandStop,  // {sample rate, order, centre, bandwidth Hz}, order 1..2
    ButterworthLowShelf,  // {sample rate, order, frequency, gain}, order 1..2
    ButterworthHighShelf, // {sample rate, order, frequency, gain}, order 1..2
    ButterworthBandShelf, // {sample rate, order, centre, bandwidth Hz, gain}, order 1..2
    BesselLowPass,        // {sample rate, order, frequency}, order 1..4
    BesselHighPass,       // {sample rate, order, frequency}, order 1..4
};

// Which parameter ids a design holds, by index.
struct DesignLayout {
    int numParams = 0;            // 3 to 5
    int ids[kMaxParameters] = {}; // Dsp::ParamId per index
    int maxOrder = 0;             // highest prototype order; 0 for the RBJ designs
};

// Limits applied to the values a design is computed from; the parameters themselves stay as
// set. Every design frequency stays below Nyquist so that no knob and no sample rate can
// place a pole on or outside the unit circle.
constexpr double kMaxFrequencyRatio = 0.4999; // of the sample rate
constexpr double kMinFrequencyRatio = 1e-5;   // of the sample rate

// Rate at which every design sounds as designed; at other rates a design frequency is moved so
// that the filter keeps the response it has there.
constexpr double kReferenceRate = 44100.0; // Hz

// The design frequency at `rate` whose filter sounds, below the reference Nyquist, like a design
// at `hz` at the reference rate: the bilinear transform prewarps both to the same analog corner
// (a corner set near 22.05 kHz lies far above the audible band at 44.1 kHz, and stays there).
double FrequencyAtRate(double hz, double rate) noexcept;

struct FilterDesign {
    static const DesignLayout& Layout(DesignKind kind) noexcept;
    // Every parameter of the design at its default.
    static Params DefaultParams(DesignKind kind) noexcept;
    // Coefficients for a full parameter set (by index, in the design's layout). Out-of-range
    // values are clamped into what keeps the filter stable and finite.
    static void Compute(DesignKind kind, const Params& params, Cascade& out) noexcept;
};

} // namespace Dsp
