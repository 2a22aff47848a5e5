#pragma once

#include <cstdint>
#include <memory>

namespace Vorelan {

// One octave band of a band-limited oscillator: a single cycle holding only the harmonics that
// play without audible aliasing below topFrequency.
struct BandLimitedTable {
    double topFrequency = 0.0;         // cycles per sample, exclusive upper bound of the band
    int32_t length = 0;                // samples in one cycle (4096)
    std::unique_ptr<double[]> samples; // `length` values
};

} // namespace Vorelan
