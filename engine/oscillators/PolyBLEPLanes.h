#pragma once

// Vector kernels of PolyBLEP's shapes; included only by PolyBLEP.cpp (SimdLanes.h silences a
// calling-convention note for the including file).

#include "engine/core/Phase.h"
#include "engine/core/SimdLanes.h"
#include "engine/oscillators/PolyBLEP.h"

namespace Vorelan {

#if GW_POLYBLEP_LANES

// PolyBLEP shapes several frames at a time, one per lane: two in an SSE2 register (the x86-64
// baseline), four in an AVX2 one (picked at run time; other targets keep the scalar shapes).
// Each lane makes its value by the same operations in the same order as PolyBLEP's scalar
// shapes, so the results are the same bits: the branches of the scalar code become selections,
// and the band-limiting corrections are only computed when a lane is near a discontinuity
// (elsewhere they are +0, and adding or subtracting them changes nothing).
// Valid for phases in [0, 1) and, for the rectangle, a width in [0, 1]; the caller checks.
namespace polyblep_lanes {

// PolyBLEPFrac for v in [0, 2): v - 1 from 1 on, else v - 0, which is v itself.
template <typename V> [[gnu::always_inline]] inline V FracBelowTwo(const V& v) noexcept
{
    const V one = Broadcast<V>(1.0);
    return v - KeepLanes(v >= one, one);
}

// True when a lane's t lies within dt of a discontinuity at 0 or 1, where a residual is not 0.
template <typename V> [[gnu::always_inline]] inline bool NearEdge(const V& t, const V& dt) noexcept
{
    return AnyLane(OrLanes(t<dt, t> Broadcast<V>(1.0) - dt));
}

// PolyBLEP::StepResidual lane by lane: -x * x below dt, y * y above 1 - dt, else 0.
template <typename V> [[gnu::always_inline]] inline V StepResidual(const V& t, const V& dt) noexcept
{
    const V one = Broadcast<V>(1.0);
    const auto low = t < dt;
    const auto high = t > one - dt;
    if (!AnyLane(OrLanes(low, high)))
        return V{};
    const V x = t / dt - one;
    const V y = (t - one) / dt + one;
    return SelectLanes(low, -x * x, KeepLanes(high, y * y));
}

// PolyBLEP::IntegratedResidual lane by lane: -x * x * x / 3 below dt, y * y * y / 3 above
// 1 - dt, else 0.
template <typename V>
[[gnu::always_inline]] inline V IntegratedResidual(const V& t, const V& dt) noexcept
{
    const V one = Broadcast<V>(1.0);
    const V three = Broadcast<V>(3.0);
    const auto low = t < dt;
    const auto high = t > one - dt;
    if (!AnyLane(OrLanes(low, high)))
        return V{};
    const V x = t / dt - one;
    const V y = (t - one) / dt + one;
    const V lowValue = -x * x * x / three;
    const V highValue = y * y * y / three;
    return SelectLanes(low, lowValue, KeepLanes(high, highValue));
}

// 2 u - 1 - residual(u), u = frac(t + 1/2).
template <typename V> [[gnu::always_inline]] inline V Sawtooth(const V& t, const V& dt) noexcept
{
    const V u = FracBelowTwo(t + Broadcast<V>(0.5));
    const V ramp = Product(Broadcast<V>(2.0), u) - Broadcast<V>(1.0); // never -0
    return NearEdge(u, dt) ? ramp - StepResidual(u, dt) : ramp;
}

// n + 4 dt (corner(t + 1/4) - corner(t + 3/4)), n the folded line 4 t.
template <typename V> [[gnu::always_inline]] inline V Triangle(const V& t, const V& dt) noexcept
{
    const V four = Broadcast<V>(4.0);
    const V n0 = Product(four, t);
    const V n = SelectLanes(n0 >= Broadcast<V>(3.0), n0 - four,
                            SelectLanes(n0 > Broadcast<V>(1.0), Broadcast<V>(2.0) - n0, n0));
    // Far from both corners (t = 1/4 and 3/4) in every lane, n stands without the corners' test:
    // n folds 4 t exactly, so 1 - |n| is four times a lane's distance from its nearer corner, and
    // a lane the test below finds near has |n| above 1 - 4 dt less the test's roundings (t + 1/4,
    // 1 - dt: some 1e-16), which the margin covers many times over. Lanes it lets through go on
    // to that test, so the values are the test's own.
    const V nearest = Broadcast<V>(1.0 - 1e-9) - Product(four, dt);
    if (!AnyLane(AbsLanes(n) > nearest))
        return n;
    const V up = FracBelowTwo(t + Broadcast<V>(0.25));
    const V down = FracBelowTwo(t + Broadcast<V>(0.75));
    if (!NearEdge(up, dt) && !NearEdge(down, dt))
        return n; // n + (+-0) is n: n is never -0
    const V corners = IntegratedResidual(up, dt) - IntegratedResidual(down, dt);
    return n + Product(Product(four, dt), corners);
}

// n + residual(t) - residual(frac(t + 1/2)), n = 1 or -1. The zeros are added and subtracted as
// the scalar code does: they keep its signs of zero.
template <typename V> [[gnu::always_inline]] inline V Square(const V& t, const V& dt) noexcept
{
    const V half = Broadcast<V>(0.5);
    const V n = SelectLanes(t < half, Broadcast<V>(1.0), Broadcast<V>(-1.0));
    return n + StepResidual(t, dt) - StepResidual(FracBelowTwo(t + half), dt);
}

// n + residual(t) - residual(frac(t + 1 - w)), n = 2 - 2 w or -2 w; zeros added as the square
// adds them.
template <typename V>
[[gnu::always_inline]] inline V Rectangle(const V& t, const V& dt, double width) noexcept
{
    const V w = Broadcast<V>(width);
    const V two = Broadcast<V>(2.0);
    const V n = SelectLanes(t < w, two - Product(two, w), Product(Broadcast<V>(-2.0), w));
    const V falling = FracBelowTwo(t + Broadcast<V>(1.0) - w);
    return n + StepResidual(t, dt) - StepResidual(falling, dt);
}

// SinCycles lane by lane for phases in [0, 1): the same fold and the same series, every product
// rounded on its own (Product), so the four-lane kernel, compiled with FMA, gives the scalar bits
// too. Both series run on each lane's folded argument and the fold picks one: the quadrant moves
// from frame to frame, where the scalar branches would be mispredicted.
template <typename V> [[gnu::always_inline]] inline V Sine(const V& t) noexcept
{
    using namespace eighth_turn_series;
    const auto b = [](double v) __attribute__((always_inline))
    {
        return Broadcast<V>(v);
    };
    // QuarterTurnFold: [0.5, 1) less 1, then mirrored past a quarter turn; all exact.
    V r = SelectLanes(t < b(0.5), t, t - b(1.0));
    r = SelectLanes(r > b(0.25), b(0.5) - r, SelectLanes(r < b(-0.25), b(-0.5) - r, r));
    const auto high = r > b(0.125), low = r < b(-0.125);
    const V x =
        Product(b(kTwoPi), SelectLanes(high, b(0.25) - r, SelectLanes(low, b(0.25) + r, r)));
    const V z = Product(x, x);
    const auto step = [&](double c, const V& p) __attribute__((always_inline))
    {
        return b(c) + Product(z, p);
    };
    const V ps = step(s3, step(s5, step(s7, step(s9, step(s11, step(s13, b(s15)))))));
    const V s = x + Product(x, Product(z, ps));
    const V pc = step(c2, step(c4, step(c6, step(c8, step(c10, step(c12, step(c14, b(c16))))))));
    const V c = b(1.0) + Product(z, pc);
    return SelectLanes(high, c, SelectLanes(low, -c, s));
}

// One frame by the scalar shapes, for frames at or past the sine threshold. Out of line: the
// four-lane kernels are compiled with FMA, which would fuse the scalar code's products too (and
// the two-lane ones run no faster with it inline).
template <int Type>
[[gnu::noinline]] double ScalarValue(double t, double dt, const PolyBLEP::Block& b) noexcept
{
    return dt * b.rate >= b.sineFrom ? SinCycles(t) * b.amplitude
                                     : PolyBLEP::ShapeAt<Type>(t, dt, b.width) * b.amplitude;
}

// Adds the shape plus offset at each of the block's phases to its sums; b.frames is a multiple
// of the lane count. kWidened where the corrections take the increments times b.widen.
template <int Type, typename V, bool kWidened>
[[gnu::always_inline]] inline void AddShapesWidened(const PolyBLEP::Block& b) noexcept
{
    constexpr int kLanes = sizeof(V) / sizeof(double);
    const V widens = Broadcast<V>(b.widen);
    const V rates = Broadcast<V>(b.rate);
    const V sineFroms = Broadcast<V>(b.sineFrom);
    const V amplitudes = Broadcast<V>(b.amplitude);
    const V offsets = Broadcast<V>(b.offset);
    const double width = b.width;
    // In locals: the stores to the sums could otherwise alias them.
    const double* phases = b.phases;
    const double* increments = b.increments;
    double* sums = b.sums;
    const int frames = b.frames;
    for (int j = 0; j < frames; j += kLanes) {
        const V at = LoadLanes<V>(phases + j);
        V dt = LoadLanes<V>(increments + j);
        if constexpr (kWidened)
            dt = dt * widens;
        V v;
        if constexpr (Type == PolyBLEP::kSine) { // both sides of the threshold play the sine
            v = Product(Sine(at), amplitudes);
        } else if (AnyLane(dt * rates >= sineFroms)) {
            for (int k = 0; k < kLanes; ++k)
                v[k] = ScalarValue<Type>(phases[j + k], dt[k], b);
        } else {
            switch (Type) {
            case PolyBLEP::kTriangle:
                v = Triangle(at, dt);
                break;
            case PolyBLEP::kSquare:
                v = Square(at, dt);
                break;
            case PolyBLEP::kRectangle:
                v = Rectangle(at, dt, width);
                break;
            default:
                v = Sawtooth(at, dt);
                break;
            }
            v = Product(v, amplitudes);
        }
        StoreLanes(sums + j, LoadLanes<V>(sums + j) + (v + offsets));
    }
}

template <int Type, typename V>
[[gnu::always_inline]] inline void AddShapes(const PolyBLEP::Block& b) noexcept
{
    if (Type != PolyBLEP::kSine && b.widen != 1.0)
        AddShapesWidened<Type, V, true>(b);
    else
        AddShapesWidened<Type, V, false>(b);
}

} // namespace polyblep_lanes

#endif

} // namespace Vorelan
