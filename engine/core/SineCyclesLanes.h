#pragma once

#include "engine/core/SimdLanes.h"
#include "engine/core/SineCycles.h"

namespace Vorelan {

// SinEighthTurn and CosEighthTurn in lanes, the same operations in the same order.
template <typename V>
inline __attribute__((always_inline)) void SinCosEighthTurnLanes(const V& x, V& s, V& c) noexcept
{
    using namespace eighth_turn_series;
    const V z = x * x;
    const V ps = s3 + z * (s5 + z * (s7 + z * (s9 + z * (s11 + z * (s13 + z * s15)))));
    s = x + x * (z * ps);
    const V pc = c2 + z * (c4 + z * (c6 + z * (c8 + z * (c10 + z * (c12 + z * (c14 + z * c16))))));
    c = 1.0 + z * pc;
}

// SinCosCycles in vector lanes (SimdLanes.h types), without its branches: a phase's quadrant
// moves from call to call, so branches on it are mispredicted about as often as taken. Each lane
// folds exactly as SinCosCycles does, evaluates both eighth-turn series on its folded argument and
// picks as it picks: its values bit for bit where no multiply-add is fused (so the sine is
// SinCycles'). Phases in [-0.5, 1.5) fold in lanes; any other lane, non-finite ones included,
// goes through SinCosCycles itself.
template <typename V>
inline __attribute__((always_inline)) void SinCosCyclesLanes(const V& t, V& sine,
                                                             V& cosine) noexcept
{
    // SinCosCycles' r: t in [0, 0.5) as it is, t in [0.5, 1) less 1; t - floor(t + 0.5) is t on
    // [-0.5, 0) and t - 1 on [1, 1.5), both exact.
    V r = SelectLanes(t < 0.5, t, t - 1.0);
    const auto over = r > 0.25, under = r < -0.25;
    r = SelectLanes(over, 0.5 - r, SelectLanes(under, -0.5 - r, r));
    const auto high = r > 0.125, low = r < -0.125;
    const V x = kTwoPi * SelectLanes(high, 0.25 - r, SelectLanes(low, 0.25 + r, r));
    V s, c;
    SinCosEighthTurnLanes(x, s, c);
    sine = SelectLanes(high, c, SelectLanes(low, -c, s));
    const V unfolded = SelectLanes(OrLanes(high, low), s, c);
    cosine = SelectLanes(OrLanes(over, under), -unfolded, unfolded);
    const auto folded = AndLanes(t >= -0.5, t < 1.5);
    if (!AllLanes(folded)) {
        constexpr int kLanes = sizeof(V) / sizeof(double);
        double phases[kLanes], sines[kLanes], cosines[kLanes], inLanes[kLanes];
        StoreLanes(phases, t);
        StoreLanes(sines, sine);
        StoreLanes(cosines, cosine);
        StoreLanes(inLanes, SelectLanes(folded, V{} + 1.0, V{}));
        for (int j = 0; j < kLanes; ++j)
            if (inLanes[j] == 0.0)
                SinCosCycles(phases[j], sines[j], cosines[j]);
        sine = LoadLanes<V>(sines);
        cosine = LoadLanes<V>(cosines);
    }
}

} // namespace Vorelan
