#pragma once

#include "engine/oscillators/BandLimitedTable.h"

#include <cstdint>

namespace Vorelan {

// A single-cycle wave of 4096 samples as up to 32 octave-band tables (a mipmapped wavetable),
// ordered from the most harmonics (lowest topFrequency) to the fewest. Built once before any
// voice plays, then only read, from the audio and GUI threads without a lock.
class BandLimitedOscillator {
public:
    static constexpr int kMaxTables = 32;

    BandLimitedOscillator() = default;
    ~BandLimitedOscillator() { Clear(); }
    BandLimitedOscillator(const BandLimitedOscillator&) = delete;
    BandLimitedOscillator& operator=(const BandLimitedOscillator&) = delete;

    // Adds the tables of one 4096-sample cycle after those already present (Clear first to
    // rebuild). Non-finite samples count as 0. Allocates.
    // Thread: the constructing thread, before any reader.
    void BuildFromWaveform(const double* wave);

    // Turns a 4096-bin spectrum into tables with h, h/2, ..., 1 harmonics, h being the highest
    // harmonic present; DC and Nyquist are dropped. Overwrites re and im.
    void BuildTablesFromSpectrum(double* re, double* im);

    // Transforms a band-limited spectrum back into a wave (overwriting ar and ai) and appends
    // it as a table. The first table of a set fixes the scale (its peak becomes 0.999) and later
    // tables reuse it, so all bands share one gain. Returns the scale, or 0 when nothing was
    // stored (32 tables already, or a silent first table).
    double AddTable(double* ar, double* ai, double scale, double topFrequency);

    // Frees every table. Thread: the constructing thread, never while a cursor reads.
    void Clear() noexcept;

    uint16_t count = 0;                  // tables in use
    BandLimitedTable tables[kMaxTables]; // the first `count` hold samples
};

} // namespace Vorelan
