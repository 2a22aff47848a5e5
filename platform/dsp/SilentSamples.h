#pragma once

#include <cstdint>
#include <cstring>

namespace Dsp {

// True when every sample is +0 or -0: the bit patterns without their sign bits ORed together,
// a loop the compiler vectorises.
inline bool IsSilent(const double* x, int frames) noexcept
{
    uint64_t bits = 0;
    for (int i = 0; i < frames; ++i) {
        uint64_t b;
        std::memcpy(&b, &x[i], sizeof b);
        bits |= b << 1;
    }
    return bits == 0;
}

} // namespace Dsp
