#pragma once

#include <atomic>

namespace Vorelan {

// The widest vector code the voice kernels may run on this processor: the x86-64 baseline
// (SSE2, two doubles per register) or AVX2 with FMA (four doubles per register). Detected once,
// on first use; tests may force the baseline to compare the two paths.
enum class SimdLevel : int { kBaseline = 0, kAvx2Fma = 1 };

// What the processor offers (AVX2 and FMA both), independent of any forcing.
SimdLevel DetectedSimdLevel() noexcept;

namespace detail {
// The level ActiveSimdLevel gives: the detected level under the cap. The baseline until the
// detection at load has run.
extern std::atomic<int> activeSimdLevel;
} // namespace detail

// The level the kernels dispatch on: the detected one, or the baseline while forced.
// Thread: any; a relaxed atomic read, inline since every kernel call of a block asks.
inline SimdLevel ActiveSimdLevel() noexcept
{
    return static_cast<SimdLevel>(detail::activeSimdLevel.load(std::memory_order_relaxed));
}

// Caps the active level at level (the detected level still bounds it). For tests and benchmarks
// that compare the paths; never called by the instrument.
void LimitSimdLevel(SimdLevel level) noexcept;

} // namespace Vorelan
