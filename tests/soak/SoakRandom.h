#pragma once

#include <cstdint>

namespace soak {

// SplitMix64: a small generator whose sequence is the same on every compiler and library, so a
// seed printed by a failing run replays the same run anywhere (the standard distributions are
// not portable).
class SoakRandom {
public:
    explicit SoakRandom(uint64_t seed) noexcept : state(seed) {}

    uint64_t Next() noexcept
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= x < 1, 53 bits.
    double Uniform() noexcept { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // lo <= x < hi.
    double Uniform(double lo, double hi) noexcept { return lo + (hi - lo) * Uniform(); }
    // 0 .. n-1; 0 when n < 1.
    int Below(int n) noexcept
    {
        return n < 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n));
    }
    // lo .. hi inclusive.
    int Between(int lo, int hi) noexcept { return lo + Below(hi - lo + 1); }
    bool Chance(double p) noexcept { return Uniform() < p; }
    // How many of a Poisson-like stream fall into a span whose expected count is mean: the whole
    // part, plus one more with the probability of the fraction.
    int Count(double mean) noexcept
    {
        if (!(mean > 0.0))
            return 0;
        const double whole = static_cast<double>(static_cast<int64_t>(mean));
        return static_cast<int>(whole) + (Chance(mean - whole) ? 1 : 0);
    }

private:
    uint64_t state; // advances by the golden-ratio increment per draw
};

} // namespace soak
