#pragma once

#include <cstdint>

namespace crt {

// The linear congruential generator of the classic C runtime (rand/srand), as an object with
// its own state, so seeded tables come out the same in every instance and noise sources on
// different threads never share a sequence. Values are 0..kMax.
class CrtRandom {
public:
    static constexpr int kMax = 32767;

    explicit CrtRandom(uint32_t seed = 1) noexcept : state(seed) {}

    void Seed(uint32_t seed) noexcept { state = seed; }

    int Next() noexcept
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }

private:
    uint32_t state; // 32-bit recurrence state; the result is bits 16..30
};

// Uniform in [-1, 1]: 2 * rand() / 32767 - 1.
inline double WhiteNoise(CrtRandom& random) noexcept
{
    return 2.0 * random.Next() / 32767.0 - 1.0;
}

} // namespace crt
