#pragma once

namespace Dsp {

// Every design carries at most eight parameters, stored by index in the design's own layout
// (see FilterDesign.h); callers find an index by its id.
constexpr int kMaxParameters = 8;

// Parameter ids, shared by all designs. A design holds a subset of them.
enum ParamId : int {
    idSampleRate = 0,  // Hz, set directly
    idFrequency = 1,   // cutoff or centre, Hz
    idQ = 2,           // resonance
    idBandwidth = 3,   // bandwidth in octaves (the RBJ band designs use it in place of Q)
    idBandwidthHz = 4, // bandwidth in Hz
    idGain = 5,        // shelf gain, dB
    idOrder = 7,       // analogue prototype order, truncated to an integer
    idRippleDb = 8,    // pass-band ripple, dB
};

// One full parameter set of a design, by index.
struct Params {
    double value[kMaxParameters] = {}; // native values (Hz, dB, plain numbers)

    double& operator[](int index) noexcept { return value[index]; }
    double operator[](int index) const noexcept { return value[index]; }
};

} // namespace Dsp
