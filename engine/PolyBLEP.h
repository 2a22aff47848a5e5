#pragma once

namespace Vorelan {

// Single-cycle oscillator computing its shape from the phase, each discontinuity corrected by a
// polynomial band-limited step (or its integral for the triangle's corners). It neither advances
// its phase nor adds its offset; the owner does, per sample:
//   value = CurrentSample() + offset; phase = WrapPhase(phase + increment);
class PolyBLEP {
public:
    // Shape numbers; waveform numbers of the instrument map onto these.
    enum Type : int {
        kSine = 0,
        kTriangle = 2,
        kSquare = 3,
        kRectangle = 4,
        kSawtooth = 5,
    };

    virtual ~PolyBLEP() = default;

    // The shape at the current phase times amplitude, without the offset. At an increment of a
    // quarter cycle or more every type gives a sine, so nothing aliases near Nyquist.
    double CurrentSample() const noexcept;

    // Correction residuals of a unit step at t = 0 (r) and of its integral (q), dt = increment.
    static double StepResidual(double t, double dt) noexcept;
    static double IntegratedResidual(double t, double dt) noexcept;

    int type = kSine;
    double sampleRate = 44100.0;      // Hz
    double increment = 440.0 / 44100.0; // cycles per sample
    double amplitude = 1.0;
    double width = 0.5;               // rectangle's high part, fraction of the cycle
    double phase = 0.0;               // cycles, [0, 1)
    double offset = 0.0;              // added by the owner
};

} // namespace Vorelan
