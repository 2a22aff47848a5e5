#pragma once

#include <cstdint>

namespace Vorelan {

// Reads a sample between its points through a windowed sinc of 32 taps, so that a sample played
// back at a higher rate keeps its whole band (flat to 16 kHz for a 44.1 kHz sample) where a
// straight line between points loses 2 to 4 dB of its top octave.
//
// Thread: Warm once off the audio thread (it builds the shared kernel table); Read anywhere.
class SincInterpolator {
public:
    static constexpr int kHalfTaps = 16; // points on either side of the read position
    static constexpr int kPhases = 512;  // kernel rows between two points

    // Builds the shared kernel table if it is not built yet; allocates nothing.
    static void Warm() noexcept;

    // samples[0..size) at position x (in points, 0 <= x < size); points outside read as 0.
    static double Read(const double* samples, int32_t size, double x) noexcept;
};

} // namespace Vorelan
