#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#define GW_POLYBLEP_PAIRS 1
#else
#define GW_POLYBLEP_PAIRS 0
#endif

namespace Vorelan {

#if GW_POLYBLEP_PAIRS

// PolyBLEP shapes two frames at a time, one per lane of an SSE2 register (the x86-64 baseline;
// other targets keep the scalar shapes). Each lane makes its value by the same operations in the
// same order as PolyBLEP's scalar shapes, so the results are the same bits: the branches of the
// scalar code become selections, and the band-limiting corrections are only computed when a lane
// is near a discontinuity (elsewhere they are +0, and adding or subtracting them changes
// nothing).
// Valid for phases in [0, 1) and, for the rectangle, a width in [0, 1]; the caller checks.
namespace polyblep_pairs {

typedef __m128d V2;

[[gnu::always_inline]] inline V2 Splat(double x) noexcept
{
    return _mm_set1_pd(x);
}

// mask ? a : b, lane by lane; mask lanes are all ones or all zeros (a comparison's result).
[[gnu::always_inline]] inline V2 Select(V2 mask, V2 a, V2 b) noexcept
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

[[gnu::always_inline]] inline bool Any(V2 mask) noexcept
{
    return _mm_movemask_pd(mask) != 0;
}

// PolyBLEPFrac for v in [0, 2): v - 1 from 1 on, else v - 0, which is v itself.
[[gnu::always_inline]] inline V2 FracBelowTwo(V2 v) noexcept
{
    const V2 one = Splat(1.0);
    return _mm_sub_pd(v, _mm_and_pd(_mm_cmpge_pd(v, one), one));
}

// True when a lane's t lies within dt of a discontinuity at 0 or 1, where a residual is not 0.
[[gnu::always_inline]] inline bool NearEdge(V2 t, V2 dt) noexcept
{
    const V2 low = _mm_cmplt_pd(t, dt);
    const V2 high = _mm_cmpgt_pd(t, _mm_sub_pd(Splat(1.0), dt));
    return Any(_mm_or_pd(low, high));
}

// PolyBLEP::StepResidual lane by lane: -x * x below dt, y * y above 1 - dt, else 0.
[[gnu::always_inline]] inline V2 StepResidual(V2 t, V2 dt) noexcept
{
    const V2 one = Splat(1.0);
    const V2 low = _mm_cmplt_pd(t, dt);
    const V2 high = _mm_cmpgt_pd(t, _mm_sub_pd(one, dt));
    if (!Any(_mm_or_pd(low, high)))
        return _mm_setzero_pd();
    const V2 x = _mm_sub_pd(_mm_div_pd(t, dt), one);
    const V2 y = _mm_add_pd(_mm_div_pd(_mm_sub_pd(t, one), dt), one);
    const V2 negX = _mm_xor_pd(x, Splat(-0.0));
    return Select(low, _mm_mul_pd(negX, x), _mm_and_pd(high, _mm_mul_pd(y, y)));
}

// PolyBLEP::IntegratedResidual lane by lane: -x * x * x / 3 below dt, y * y * y / 3 above
// 1 - dt, else 0.
[[gnu::always_inline]] inline V2 IntegratedResidual(V2 t, V2 dt) noexcept
{
    const V2 one = Splat(1.0);
    const V2 three = Splat(3.0);
    const V2 low = _mm_cmplt_pd(t, dt);
    const V2 high = _mm_cmpgt_pd(t, _mm_sub_pd(one, dt));
    if (!Any(_mm_or_pd(low, high)))
        return _mm_setzero_pd();
    const V2 x = _mm_sub_pd(_mm_div_pd(t, dt), one);
    const V2 y = _mm_add_pd(_mm_div_pd(_mm_sub_pd(t, one), dt), one);
    const V2 negX = _mm_xor_pd(x, Splat(-0.0));
    const V2 lowValue = _mm_div_pd(_mm_mul_pd(_mm_mul_pd(negX, x), x), three);
    const V2 highValue = _mm_div_pd(_mm_mul_pd(_mm_mul_pd(y, y), y), three);
    return Select(low, lowValue, _mm_and_pd(high, highValue));
}

// 2 u - 1 - residual(u), u = frac(t + 1/2).
[[gnu::always_inline]] inline V2 Sawtooth(V2 t, V2 dt) noexcept
{
    const V2 u = FracBelowTwo(_mm_add_pd(t, Splat(0.5)));
    const V2 ramp = _mm_sub_pd(_mm_mul_pd(Splat(2.0), u), Splat(1.0)); // never -0
    return NearEdge(u, dt) ? _mm_sub_pd(ramp, StepResidual(u, dt)) : ramp;
}

// n + 4 dt (corner(t + 1/4) - corner(t + 3/4)), n the folded line 4 t.
[[gnu::always_inline]] inline V2 Triangle(V2 t, V2 dt) noexcept
{
    const V2 n0 = _mm_mul_pd(Splat(4.0), t);
    const V2 n = Select(_mm_cmpge_pd(n0, Splat(3.0)), _mm_sub_pd(n0, Splat(4.0)),
                        Select(_mm_cmpgt_pd(n0, Splat(1.0)), _mm_sub_pd(Splat(2.0), n0), n0));
    const V2 up = FracBelowTwo(_mm_add_pd(t, Splat(0.25)));
    const V2 down = FracBelowTwo(_mm_add_pd(t, Splat(0.75)));
    if (!NearEdge(up, dt) && !NearEdge(down, dt))
        return n; // n + (+-0) is n: n is never -0
    const V2 corners = _mm_sub_pd(IntegratedResidual(up, dt), IntegratedResidual(down, dt));
    return _mm_add_pd(n, _mm_mul_pd(_mm_mul_pd(Splat(4.0), dt), corners));
}

// n + residual(t) - residual(frac(t + 1/2)), n = 1 or -1. The zeros are added and subtracted as
// the scalar code does: they keep its signs of zero.
[[gnu::always_inline]] inline V2 Square(V2 t, V2 dt) noexcept
{
    const V2 n = Select(_mm_cmplt_pd(t, Splat(0.5)), Splat(1.0), Splat(-1.0));
    return _mm_sub_pd(_mm_add_pd(n, StepResidual(t, dt)),
                      StepResidual(FracBelowTwo(_mm_add_pd(t, Splat(0.5))), dt));
}

// n + residual(t) - residual(frac(t + 1 - w)), n = 2 - 2 w or -2 w; zeros added as the square
// adds them.
[[gnu::always_inline]] inline V2 Rectangle(V2 t, V2 dt, double width) noexcept
{
    const V2 w = Splat(width);
    const V2 n = Select(_mm_cmplt_pd(t, w), _mm_sub_pd(Splat(2.0), _mm_mul_pd(Splat(2.0), w)),
                        _mm_mul_pd(Splat(-2.0), w));
    const V2 falling = FracBelowTwo(_mm_sub_pd(_mm_add_pd(t, Splat(1.0)), w));
    return _mm_sub_pd(_mm_add_pd(n, StepResidual(t, dt)), StepResidual(falling, dt));
}

} // namespace polyblep_pairs

#endif

} // namespace Vorelan
