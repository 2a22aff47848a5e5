#pragma once

#include "engine/core/StereoBuffer.h"

#include <algorithm>
#include <cmath>

namespace Vorelan::testing {

// Steady-state gain of a stereo block unit at one frequency: feeds a sine of `hz` at `rate`
// in blocks of `block` frames through `process(buffer, frames)`, lets `settle` frames pass,
// then returns the output peak over the input peak (left channel; the right one must match).
template <typename Process>
double BlockSineGain(Process&& process, double hz, double rate, int block = 256, int settle = 16384,
                     int measure = 16384)
{
    StereoBuffer buffer(block);
    double peak = 0.0;
    bool same = true;
    for (int start = 0; start < settle + measure; start += block) {
        for (int i = 0; i < block; ++i)
            buffer.left[i] = buffer.right[i] =
                std::sin(6.283185307179586 * hz * (start + i) / rate + 0.3);
        process(buffer, block);
        if (start >= settle)
            for (int i = 0; i < block; ++i) {
                peak = std::max(peak, std::abs(buffer.left[i]));
                same = same && buffer.left[i] == buffer.right[i];
            }
    }
    return same ? peak : -1.0;
}

// Deterministic white-ish noise in -amplitude..amplitude, different per channel.
inline void FillNoise(StereoBuffer& buffer, int frames, unsigned& seed, double amplitude = 1.0)
{
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        buffer.left[i] = amplitude * ((seed >> 8) / 8388608.0 - 1.0);
        seed = seed * 1664525u + 1013904223u;
        buffer.right[i] = amplitude * ((seed >> 8) / 8388608.0 - 1.0);
    }
}

inline double Db(double gain)
{
    return 20.0 * std::log10(gain);
}

} // namespace Vorelan::testing
