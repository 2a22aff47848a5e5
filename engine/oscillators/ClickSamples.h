#pragma once

#include <cstdint>
#include <vector>

namespace Vorelan {

class MultiSampler;

// The nine click samples of the click layer: mono transients at 44100 Hz, synthesised once
// from fixed recipes (pitched blips with a falling glide, filtered noise bursts from seeded
// generators, a few inharmonic partials), so every build and every instance holds the same
// values. Each peaks at exactly 1.0 in magnitude within its first 220 samples and fades to
// exactly 0 at its last sample. They grow heavier with their position: 1 is a short bright
// tick, 9 a deep knock.
class ClickSamples {
public:
    static constexpr int kCount = 9;
    static constexpr double kRate = 44100.0; // Hz the samples are made at
    // Lengths in samples of positions 1..9 (9.9 ms to 186.5 ms).
    static constexpr int32_t kLengths[kCount] = {436,  1460, 1953, 1604, 2336,
                                                 4174, 2464, 5030, 8224};

    // The samples of click position 1..9 (clamped). Built on first use, which allocates; the
    // instrument's constructor gets there first, so the audio thread never does.
    static const std::vector<double>& Get(int position);

    // Appends the nine clicks to a click layer as positions after its silent sampler.
    static void AppendTo(MultiSampler& layer);
};

} // namespace Vorelan
