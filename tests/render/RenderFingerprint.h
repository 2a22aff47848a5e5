#pragma once

// Window sums of a stereo render that see a move of any one sample: per window of kWindowFrames
// frames and per channel, kProjections sums of the samples, each sample weighted +1 or -1 by a
// fixed pseudo-random pattern. A sum moves by exactly what a lone sample moves, and by the root
// sum of squares of the moves on average where several samples in a window move (whatever
// their pattern, the patterns seldom cancel in all sums at once), so the sums' moves bound every
// sample's: unlike sampled frames, no frame goes unseen.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace render_guard {

constexpr int kWindowFrames = 128;
constexpr int kProjections = 2;
constexpr double kSumQuantum = 1.0 / (1 << 24); // of the peak: far below what is checked

// +1 or -1 for frame i in sum k, from a 64-bit mix of both (SplitMix64's finaliser).
inline double Sign(size_t frame, int k)
{
    uint64_t z = static_cast<uint64_t>(frame) * kProjections + static_cast<uint64_t>(k) + 1;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return (z >> 63) != 0 ? -1.0 : 1.0;
}

// The sums of [window][channel][projection], flattened, in the units of the samples.
inline std::vector<double> WindowSums(const std::vector<double>& left,
                                      const std::vector<double>& right)
{
    const size_t frames = std::min(left.size(), right.size());
    const size_t windows = (frames + kWindowFrames - 1) / kWindowFrames;
    std::vector<double> sums(windows * 2 * kProjections, 0.0);
    for (size_t i = 0; i < frames; ++i) {
        double* at = &sums[(i / kWindowFrames) * 2 * kProjections];
        for (int k = 0; k < kProjections; ++k) {
            const double sign = Sign(i, k);
            at[k] += sign * left[i];
            at[kProjections + k] += sign * right[i];
        }
    }
    return sums;
}

// The sums as integer counts of kSumQuantum of the peak, space-separated.
inline std::string SumsText(const std::vector<double>& sums, double peak)
{
    std::ostringstream text;
    for (size_t i = 0; i < sums.size(); ++i)
        text << (i == 0 ? "" : " ")
             << std::llround(peak > 0.0 ? sums[i] / peak / kSumQuantum : 0.0);
    return text.str();
}

// The largest move of any window and channel between two renders' sums, in units of the pinned
// peak: the root mean square of its sums' moves (a lone sample's move exactly). pinnedSums are in
// units of the pinned peak (as read back), nowSums in the samples' units. Sums of different
// counts are a move of infinity.
inline double LargestWindowMove(const std::vector<double>& pinnedSums, double pinnedPeak,
                                const std::vector<double>& nowSums)
{
    if (pinnedSums.size() != nowSums.size() || !(pinnedPeak > 0.0))
        return INFINITY;
    double worst = 0.0;
    for (size_t at = 0; at < nowSums.size(); at += kProjections) {
        double squares = 0.0;
        for (int k = 0; k < kProjections; ++k) {
            const double move = nowSums[at + k] / pinnedPeak - pinnedSums[at + k];
            squares += move * move;
        }
        const double rms = std::sqrt(squares / kProjections);
        if (std::isnan(rms))
            return INFINITY;
        worst = std::max(worst, rms);
    }
    return worst;
}

} // namespace render_guard
