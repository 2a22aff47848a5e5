#pragma once

#include <memory>

namespace Vorelan {

// The built-in single-cycle tables of 4096 samples, synthesised from fixed formulas and a fixed
// random sequence (the C-runtime generator seeded with 1800, drawn in one exact order), so they
// come out the same in every instance and on every thread.
class BuiltInWaveTables {
public:
    static constexpr int kTableCount = 18; // two spare tables stay zero

    BuiltInWaveTables(); // all tables zero

    // Runs the formulas of every built-in waveform over one cycle, before any normalisation.
    // Draws only from a generator of its own.
    void Fill() noexcept;

    // The table of waveform 0 (Sine) or 10-24 (Noize .. Geo-Chirp); null for any other number.
    double* ForWaveform(int waveform) noexcept;
    const double* ForWaveform(int waveform) const noexcept;

    // Triangle through 0 -> +1 -> -1 -> 0 over u in [0, 1).
    static double Tri(double u) noexcept;

private:
    std::unique_ptr<double[]> tables[kTableCount]; // 4096 doubles each
};

} // namespace Vorelan
