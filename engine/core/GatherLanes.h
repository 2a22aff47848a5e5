#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

namespace Vorelan {

// values[index[k]] in lane k, for AVX2 kernels. The masked gather with every lane set: GCC 12's
// plain form starts from an uninitialised register and warns about it wherever it is inlined.
__attribute__((target("avx2"), always_inline)) inline __m256d GatherLanes(const double* values,
                                                                          __m128i index) noexcept
{
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), values, index, all, 8);
}

} // namespace Vorelan
#endif
