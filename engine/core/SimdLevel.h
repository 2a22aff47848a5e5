#pragma once

namespace Vorelan {

// The widest vector code the voice kernels may run on this processor: the x86-64 baseline
// (SSE2, two doubles per register) or AVX2 with FMA (four doubles per register). Detected once,
// on first use; tests may force the baseline to compare the two paths.
enum class SimdLevel : int { kBaseline = 0, kAvx2Fma = 1 };

// What the processor offers (AVX2 and FMA both), independent of any forcing.
SimdLevel DetectedSimdLevel() noexcept;

// The level the kernels dispatch on: the detected one, or the baseline while forced.
// Thread: any; a relaxed atomic read.
SimdLevel ActiveSimdLevel() noexcept;

// Caps the active level at level (the detected level still bounds it). For tests and benchmarks
// that compare the paths; never called by the instrument.
void LimitSimdLevel(SimdLevel level) noexcept;

} // namespace Vorelan
