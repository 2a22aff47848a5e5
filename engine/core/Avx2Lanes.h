#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

namespace Vorelan {

// Helpers for kernels written with AVX2 intrinsics, inlined into their target("avx2,fma")
// callers (four-double vectors never cross a call to code compiled without AVX).

// values[index[k]] in lane k. The masked gather with every lane set: GCC 12's plain form starts
// from an uninitialised register and warns about it wherever it is inlined.
__attribute__((target("avx2"), always_inline)) inline __m256d GatherLanes(const double* values,
                                                                          __m128i index) noexcept
{
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), values, index, all, 8);
}

// A product rounded on its own, before the sum it feeds, as Product (SimdLanes.h) does for the
// vector-extension kernels: GCC would otherwise fuse the two into a multiply-add, which rounds
// once where the scalar form rounds twice. (Clang fuses only within one expression.)
__attribute__((target("avx2,fma"), always_inline)) inline __m256d
RoundedProduct(__m256d product) noexcept
{
#if defined(__GNUC__) && !defined(__clang__)
    asm("" : "+x"(product));
#endif
    return product;
}

} // namespace Vorelan
#endif
