#pragma once

#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#include <immintrin.h> // declares the four-lane builtins the AVX2 kernels take
#endif

namespace Vorelan {

// Doubles in vector lanes for the voice kernels, written with the compiler's vector extensions
// so that one kernel template serves two lanes (SSE2, the x86-64 baseline) and four (compiled
// into an AVX2 function, picked at run time). Element-wise operators (+ - * / and comparisons)
// come with the types; the helpers here load, store, select and reduce.
// Helpers take vectors by reference and are always inlined: they never pass a vector across a
// call, so the calling-convention note GCC and Clang give for four-double vectors outside an AVX
// function (-Wpsabi) does not apply. It is silenced for the rest of the including file (GCC
// gives it where templates are instantiated, at the file's end): include this header only in
// kernel sources.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
template <int W> struct SimdLanes;

template <> struct SimdLanes<2> {
    typedef double V __attribute__((vector_size(16)));
    typedef long long M __attribute__((vector_size(16)));
};

template <> struct SimdLanes<4> {
    typedef double V __attribute__((vector_size(32)));
    typedef long long M __attribute__((vector_size(32)));
};

template <typename V> inline __attribute__((always_inline)) V LoadLanes(const double* p) noexcept
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
inline __attribute__((always_inline)) void StoreLanes(double* p, const V& v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

template <typename V> inline __attribute__((always_inline)) V Broadcast(double x) noexcept
{
    return V{} + x;
}

// mask ? a : b lane by lane; mask lanes are all ones or all zeros (a comparison's result).
template <typename V, typename M>
inline __attribute__((always_inline)) V SelectLanes(const M& mask, const V& a, const V& b) noexcept
{
#if defined(__SSE2__)
    // Two lanes through the SSE2 operations themselves: GCC rewrites the generic form's masking
    // of constants into a select per lane through general registers there.
    if constexpr (sizeof(V) == 16) {
        const __m128d m = reinterpret_cast<__m128d>(mask);
        return reinterpret_cast<V>(_mm_or_pd(_mm_and_pd(m, reinterpret_cast<__m128d>(a)),
                                             _mm_andnot_pd(m, reinterpret_cast<__m128d>(b))));
    }
#endif
    return reinterpret_cast<V>((reinterpret_cast<M>(a) & mask) | (reinterpret_cast<M>(b) & ~mask));
}

// mask ? a : +0 lane by lane.
template <typename V, typename M>
inline __attribute__((always_inline)) V KeepLanes(const M& mask, const V& a) noexcept
{
#if defined(__SSE2__)
    if constexpr (sizeof(V) == 16)
        return reinterpret_cast<V>(
            _mm_and_pd(reinterpret_cast<__m128d>(mask), reinterpret_cast<__m128d>(a)));
#endif
    return reinterpret_cast<V>(mask & reinterpret_cast<M>(a));
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// Four lanes under GCC take maxpd, minpd and movmskpd on the whole register, where GCC's generic
// forms make each maximum a compare and a blend and each reduction fold the halves first; the
// results are the same. Only AVX2 kernels use four-lane vectors, so the instructions exist there.
template <typename V> constexpr bool kWholeAvxRegister = std::is_same_v<V, SimdLanes<4>::V>;
// Four double lanes, spelt through a template parameter so that a builtin given them is looked
// up where a kernel instantiates it (only AVX2 kernels declare the four-lane builtins).
template <typename T> using AvxLanesOf = std::conditional_t<sizeof(T) != 0, SimdLanes<4>::V, T>;
template <typename M>
constexpr bool kWholeAvxMask = std::is_same_v<M, SimdLanes<4>::M> ||
                               std::is_same_v<M, decltype(SimdLanes<4>::V{} < SimdLanes<4>::V{})>;
#endif

// a > b ? a : b and a < b ? a : b lane by lane (NaN in a gives b), as maxpd and minpd do.
template <typename V>
inline __attribute__((always_inline)) V MaxLanes(const V& a, const V& b) noexcept
{
#if defined(__SSE2__)
    if constexpr (sizeof(V) == 16)
        return reinterpret_cast<V>(
            _mm_max_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)));
#endif
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    if constexpr (kWholeAvxRegister<V>)
        return __builtin_ia32_maxpd256(a, b);
#endif
    return SelectLanes(a > b, a, b);
}

template <typename V>
inline __attribute__((always_inline)) V MinLanes(const V& a, const V& b) noexcept
{
#if defined(__SSE2__)
    if constexpr (sizeof(V) == 16)
        return reinterpret_cast<V>(
            _mm_min_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)));
#endif
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    if constexpr (kWholeAvxRegister<V>)
        return __builtin_ia32_minpd256(a, b);
#endif
    return SelectLanes(a < b, a, b);
}

// Lane masks combined: a & b, a | b and a & ~b. On two lanes GCC lowers these operators on
// comparison results a lane at a time through general registers; the SSE2 operations keep them
// in vector registers.
template <typename A, typename B>
inline __attribute__((always_inline)) A AndLanes(const A& a, const B& b) noexcept
{
#if defined(__SSE2__)
    if constexpr (sizeof(A) == 16)
        return reinterpret_cast<A>(
            _mm_and_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)));
#endif
    return a & reinterpret_cast<A>(b);
}

template <typename A, typename B>
inline __attribute__((always_inline)) A OrLanes(const A& a, const B& b) noexcept
{
#if defined(__SSE2__)
    if constexpr (sizeof(A) == 16)
        return reinterpret_cast<A>(
            _mm_or_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)));
#endif
    return a | reinterpret_cast<A>(b);
}

template <typename A, typename B>
inline __attribute__((always_inline)) A AndNotLanes(const A& a, const B& b) noexcept
{
#if defined(__SSE2__)
    if constexpr (sizeof(A) == 16)
        return reinterpret_cast<A>(
            _mm_andnot_pd(reinterpret_cast<__m128d>(b), reinterpret_cast<__m128d>(a)));
#endif
    return a & ~reinterpret_cast<A>(b);
}

// The two halves of a four-lane mask as two-lane masks: folded into one, a reduction takes one
// movemask instead of a lane-by-lane loop.
template <typename M> inline __attribute__((always_inline)) auto LowHalf(const M& mask) noexcept
{
    return __builtin_shufflevector(mask, mask, 0, 1);
}

template <typename M> inline __attribute__((always_inline)) auto HighHalf(const M& mask) noexcept
{
    return __builtin_shufflevector(mask, mask, 2, 3);
}

// True when every lane of a comparison's result is set.
template <typename M> inline __attribute__((always_inline)) bool AllLanes(const M& mask) noexcept
{
#if defined(__SSE2__)
    if constexpr (sizeof(M) == 16) {
        return _mm_movemask_pd(reinterpret_cast<__m128d>(mask)) == 3;
    }
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    if constexpr (kWholeAvxMask<M>)
        return __builtin_ia32_movmskpd256(reinterpret_cast<AvxLanesOf<M>>(mask)) == 15;
#endif
    if constexpr (sizeof(M) == 32) {
        const auto halves = LowHalf(mask) & HighHalf(mask);
        return _mm_movemask_pd(reinterpret_cast<__m128d>(halves)) == 3;
    }
#endif
    constexpr int kLanes = sizeof(M) / sizeof(long long);
    long long all = -1;
    for (int j = 0; j < kLanes; ++j)
        all &= mask[j];
    return all == -1;
}

// True when any lane of a comparison's result is set.
template <typename M> inline __attribute__((always_inline)) bool AnyLane(const M& mask) noexcept
{
#if defined(__SSE2__)
    if constexpr (sizeof(M) == 16) {
        return _mm_movemask_pd(reinterpret_cast<__m128d>(mask)) != 0;
    }
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    if constexpr (kWholeAvxMask<M>)
        return __builtin_ia32_movmskpd256(reinterpret_cast<AvxLanesOf<M>>(mask)) != 0;
#endif
    if constexpr (sizeof(M) == 32) {
        const auto halves = LowHalf(mask) | HighHalf(mask);
        return _mm_movemask_pd(reinterpret_cast<__m128d>(halves)) != 0;
    }
#endif
    constexpr int kLanes = sizeof(M) / sizeof(long long);
    long long any = 0;
    for (int j = 0; j < kLanes; ++j)
        any |= mask[j];
    return any != 0;
}

// True when any lane's sign bit is set (of a value never -0 or NaN: any lane below 0). Four lanes
// under GCC take one test of the sign bits, where a comparison and AnyLane would take five
// instructions; the kernels call it only from AVX2 functions, where the test exists.
template <typename V> inline __attribute__((always_inline)) bool AnySignSet(const V& x) noexcept
{
#if defined(__SSE2__)
    if constexpr (sizeof(V) == 16) {
        return _mm_movemask_pd(reinterpret_cast<__m128d>(x)) != 0;
    }
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    if constexpr (sizeof(V) == 32) {
        bool any;
        asm("vtestpd %1, %1" : "=@ccnz"(any) : "x"(x));
        return any;
    }
#endif
#endif
    return AnyLane(x < V{});
}

// a * b, rounded before any sum it feeds: in a kernel compiled for AVX2 with FMA a sum after it
// would be fused into a multiply-add, which rounds once where the scalar form rounds twice. (GCC
// fuses across statements, Clang only within one expression.) Four lanes or a single double;
// two-lane kernels run on SSE2, which has no multiply-add. Call it from kernel templates, not
// from an AVX2 function itself: Clang refuses a four-double vector passed to a function
// compiled without AVX. Intrinsic kernels use RoundedProduct (Avx2Lanes.h).
template <typename V> [[gnu::always_inline]] inline V Product(const V& a, const V& b) noexcept
{
    V p = a * b;
#if defined(__GNUC__) && !defined(__clang__) && defined(__SSE2__)
    if constexpr (sizeof(V) != 16)
        asm("" : "+x"(p));
#endif
    return p;
}

// std::fabs lane by lane: the sign bit cleared, NaN included.
template <typename V> inline __attribute__((always_inline)) V AbsLanes(const V& x) noexcept
{
    using M = decltype(x < x);
    const V signBit = -V{}; // -0.0 in every lane
    return reinterpret_cast<V>(reinterpret_cast<M>(x) & ~reinterpret_cast<M>(signBit));
}

// Lanes that are neither infinite nor NaN (x - x is 0 exactly for those).
template <typename V> inline __attribute__((always_inline)) auto FiniteLanes(const V& x) noexcept
{
    return (x - x) == V{};
}

} // namespace Vorelan
