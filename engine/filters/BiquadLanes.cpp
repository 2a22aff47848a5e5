#include "engine/filters/BiquadLanes.h"

#include "engine/core/LaneDispatch.h"
#include "engine/core/Phase.h"
#include "engine/core/SimdLanes.h"
#include "engine/core/SineCyclesLanes.h"
#include "engine/filters/BiquadControlRate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace Vorelan {

namespace {

constexpr double kNoDesign = std::numeric_limits<double>::quiet_NaN();

// Four lanes in an AVX2 kernel under GCC, where the packed designs move by permutes.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
template <typename V> constexpr bool kWholeRegister = kWholeAvxRegister<V>;
#endif

// Bitwise a & b and a ^ b of lanes (b a mask or a pattern of bits as lanes), half by half on
// the paired form.
template <typename V>
inline __attribute__((always_inline)) V BitsAnd(const V& a, const V& b) noexcept
{
    if constexpr (std::is_same_v<V, PairedLanes>)
        return {BitsAnd(a.lo, b.lo), BitsAnd(a.hi, b.hi)};
#if defined(__SSE2__)
    else if constexpr (sizeof(V) == 16)
        return reinterpret_cast<V>(
            _mm_and_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)));
#endif
    else {
        using M = decltype(a < b);
        return reinterpret_cast<V>(reinterpret_cast<M>(a) & reinterpret_cast<M>(b));
    }
}

template <typename V>
inline __attribute__((always_inline)) V BitsXor(const V& a, const V& b) noexcept
{
    if constexpr (std::is_same_v<V, PairedLanes>)
        return {BitsXor(a.lo, b.lo), BitsXor(a.hi, b.hi)};
#if defined(__SSE2__)
    else if constexpr (sizeof(V) == 16)
        return reinterpret_cast<V>(
            _mm_xor_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)));
#endif
    else {
        using M = decltype(a < b);
        return reinterpret_cast<V>(reinterpret_cast<M>(a) ^ reinterpret_cast<M>(b));
    }
}

// A lane mask's bits as lanes.
template <typename V, typename M>
inline __attribute__((always_inline)) V MaskBits(const M& m) noexcept
{
    if constexpr (std::is_same_v<V, PairedLanes>)
        return {reinterpret_cast<PairedLanes::V>(m.lo), reinterpret_cast<PairedLanes::V>(m.hi)};
    else
        return reinterpret_cast<V>(m);
}

template <typename V> struct LaneCoefficients {
    V a0, a1, b1, b2;
};

// The coefficients of a run between the ones it starts from and its two designs. Every design's a1
// is a0 times the lane's a1 factor (2 or -2), and a ramp through values scaled by a power of two is
// the ramp through them scaled, bit for bit (each step's rounding scales with it): a1 is taken as
// a0's ramp times the factor, so it needs no ramp of its own.
template <typename V> struct LaneRamps {
    BiquadRunRamp<V> a0, b1, b2;
    LaneRamps(const LaneCoefficients<V>& first, const LaneCoefficients<V>& middle,
              const LaneCoefficients<V>& last) noexcept
        : a0(first.a0, middle.a0, last.a0), b1(first.b1, middle.b1, last.b1),
          b2(first.b2, middle.b2, last.b2)
    {
    }
};

// The lanes' designs for design frequencies w: each filter's Design, the same operations in the
// same order.
template <typename V, typename M>
inline __attribute__((always_inline)) LaneCoefficients<V>
DesignLanes(const V& w, const V& k, const M& lowPass, const V& a1Factor) noexcept
{
    // SinCosQuarterCycle(w / 2): past an eighth of a turn from the complement.
    const V t = w * 0.5;
    const auto upper = t > 0.125;
    const V u = SelectLanes(upper, 0.25 - t, t);
    const V r = kTwoPi * u;
    V sinEighth, cosEighth;
    SinCosEighthTurnLanes(r, sinEighth, cosEighth);
    const V sn = SelectLanes(upper, cosEighth, sinEighth);
    const V cs = SelectLanes(upper, sinEighth, cosEighth);
    const V ss = sn * sn, cc = cs * cs, ksc = k * sn * cs;
    // Low-pass: numerator sin^2, high-pass cos^2; the sums in each design's order.
    const V p = SelectLanes(lowPass, ss, cc), q = SelectLanes(lowPass, cc, ss);
    const V n = 1.0 / ((p + ksc) + q);
    LaneCoefficients<V> c;
    c.a0 = p * n;
    c.a1 = a1Factor * c.a0;
    c.b1 = 2.0 * (ss - cc) * n;
    c.b2 = ((p - ksc) + q) * n;
    return c;
}

// ScalarLaneOps (BiquadTweakedButterworthLP.h) in vector lanes: the same operations lane by lane.
template <typename V> struct LaneOps {
    template <typename M>
    static inline __attribute__((always_inline)) V Select(const M& mask, const V& a,
                                                          const V& b) noexcept
    {
        return SelectLanes(mask, a, b);
    }
    static inline __attribute__((always_inline)) V Sqrt(const V& x) noexcept
    {
        if constexpr (std::is_same_v<V, PairedLanes>)
            return {LaneOps<PairedLanes::V>::Sqrt(x.lo), LaneOps<PairedLanes::V>::Sqrt(x.hi)};
        else if constexpr (sizeof(V) == 16)
            return reinterpret_cast<V>(_mm_sqrt_pd(reinterpret_cast<__m128d>(x)));
#if defined(__clang__)
        // Clang takes the AVX builtin only in a function built for AVX, not in one inlined into
        // it: the halves, each rounded as the whole would be.
        else {
            const __m128d lo = _mm_sqrt_pd(__m128d{x[0], x[1]});
            const __m128d hi = _mm_sqrt_pd(__m128d{x[2], x[3]});
            return V{lo[0], lo[1], hi[0], hi[1]};
        }
#else
        else
            return __builtin_ia32_sqrtpd256(x);
#endif
    }
    static inline __attribute__((always_inline)) V Row(const double* row) noexcept
    {
        return LoadLanes<V>(row);
    }
    // The pointer as it is, but hidden from the optimiser, which would otherwise take the
    // tables' rows for constants and spread single doubles over registers.
    static inline __attribute__((always_inline)) const matched_series::Tables*
    Opaque(const matched_series::Tables* t) noexcept
    {
        asm volatile("" : "+r"(t));
        return t;
    }
};

// The settings of lanes a design reads: BiquadLanes' own from a group's first lane, or lanes
// gathered for packed designs (PackedDesigns).
struct LaneSettings {
    const double* damping;
    const double* rateScale;
    const double* a1Factor;
    const double* lowPass;
};

inline LaneSettings SettingsOf(const BiquadLanes& s, int offset) noexcept
{
    return {s.damping + offset, s.rateScale + offset, s.a1Factor + offset, s.lowPass + offset};
}

// MatchedLowPassConstants of the lanes with settings s, made by MatchedLowPassConstantsFor's
// operations lane by lane, and the lanes where they hold: low-passes above 44.1 kHz in the
// series' reach.
template <typename V> struct MatchedLaneConstants {
    using M = decltype(V{} == V{});
    V toQuarterCycle, halfDamping, imaginaryShare, imaginaryShareLess1, halfRateScale,
        negativeRateScale, a0Divisor;
    M inDomain;
    __attribute__((always_inline)) explicit MatchedLaneConstants(const LaneSettings& s) noexcept
    {
        const V k = LoadLanes<V>(s.damping);
        const V rateScale = LoadLanes<V>(s.rateScale);
        toQuarterCycle = 0.5 / rateScale;
        halfDamping = 0.5 * k;
        imaginaryShare = LaneOps<V>::Sqrt(1.0 - halfDamping * halfDamping);
        imaginaryShareLess1 = imaginaryShare - 1.0;
        halfRateScale = 0.5 * rateScale;
        negativeRateScale = -rateScale;
        a0Divisor = 2.0 + LoadLanes<V>(s.a1Factor);
        inDomain = AndLanes(AndLanes(LoadLanes<V>(s.lowPass) == 1.0, k > 0.0),
                            AndLanes(AndLanes(k<1.5, rateScale> 0.0), rateScale < 1.0));
    }
};

// Where `which` is set (low-passes whose rate is above 44.1 kHz), d takes LowPassAsAt44100's
// coefficients for the design frequencies wv, as BiquadTweakedButterworthLP::Design makes them:
// MatchedLowPass in lanes, a lane whose design lies outside its series' reach (none in use)
// alone. Where `which` is clear d's lanes stand.
template <typename V, typename M>
inline __attribute__((always_inline)) void
MatchLowPassLanes(const LaneSettings& s, const MatchedLaneConstants<V>& m, const V& wv,
                  const M& which, const V& a1Factor, LaneCoefficients<V>& d) noexcept
{
    LaneCoefficients<V> at;
    MatchedLowPass<V, LaneOps<V>>(wv, m, at.a0, at.b1, at.b2);
    const V t = wv * m.toQuarterCycle;
    const M holds = AndLanes(m.inDomain, AndLanes(t >= 0.0, t <= 0.25));
    if (AllLanes(which)) {
        d.a0 = at.a0;
        d.b1 = at.b1;
        d.b2 = at.b2;
    } else {
        d.a0 = SelectLanes(which, at.a0, d.a0);
        d.b1 = SelectLanes(which, at.b1, d.b1);
        d.b2 = SelectLanes(which, at.b2, d.b2);
    }
    d.a1 = SelectLanes(which, a1Factor * d.a0, d.a1);
    const M alone = AndNotLanes(which, holds);
    if (AnyLane(alone)) {
        constexpr int kWidth = sizeof(V) / sizeof(double);
        double w[kWidth], a0[kWidth], a1[kWidth], b1[kWidth], b2[kWidth], taken[kWidth];
        StoreLanes(w, wv);
        StoreLanes(taken, SelectLanes(alone, V{} + 1.0, V{}));
        StoreLanes(a0, d.a0);
        StoreLanes(a1, d.a1);
        StoreLanes(b1, d.b1);
        StoreLanes(b2, d.b2);
        for (int j = 0; j < kWidth; ++j) {
            if (taken[j] == 0.0)
                continue;
            const LowPassCoefficients c =
                LowPassAsAt44100(w[j], s.damping[j], s.rateScale[j], s.a1Factor[j]);
            a0[j] = c.a0;
            a1[j] = s.a1Factor[j] * c.a0;
            b1[j] = c.b1;
            b2[j] = c.b2;
        }
        d.a0 = LoadLanes<V>(a0);
        d.a1 = LoadLanes<V>(a1);
        d.b1 = LoadLanes<V>(b1);
        d.b2 = LoadLanes<V>(b2);
    }
}

// A run's two designs (its middle and its last) packed by kind: where the lanes that take the
// matched design (low-passes above 44.1 kHz) number at most half the lanes, and so do the lanes
// that take the plain one, each kind's designs for both frames fit in one vector, the middle's in
// its first half and the last's in its second. A group of two low-passes and two high-passes
// then makes one matched design and one plain design a run instead of two of each. Every value
// is made by the same operations from the same settings as in the lane's own place.
template <typename V> struct PackedDesigns {
    static constexpr int kWidth = sizeof(V) / sizeof(double);
    static constexpr int kHalf = kWidth / 2;
    static constexpr int kMatched = 0, kPlain = 1, kKinds = 2;
    static constexpr int kSpareAt = kKinds * kWidth; // where a spare lane's values lie

    // The lane each slot of a kind's vector reads, its first lanes repeated past the kind's count.
    int laneOf[kKinds][kWidth] = {};
    int count[kKinds] = {};
    bool anySpare = false;
    // Each lane's place among the kinds' designs (kind * kWidth + slot), middle and last.
    int middleAt[kWidth] = {}, lastAt[kWidth] = {};
    // The kinds' settings, slot by slot.
    alignas(32) double damping[kKinds][kWidth] = {}, rateScale[kKinds][kWidth] = {},
                       a1Factor[kKinds][kWidth] = {}, lowPass[kKinds][kWidth] = {};

    LaneSettings Settings(int kind) const noexcept
    {
        return {damping[kind], rateScale[kind], a1Factor[kind], lowPass[kind]};
    }

    // Sorts the lanes by kind (matched where `matched` is set, none where `spare` is); false
    // where a kind has more lanes than half.
    template <typename M>
    bool Prepare(const BiquadLanes& s, int offset, const M& matched, const M& spare) noexcept
    {
        const V zero{}, one = zero + 1.0;
        double isMatched[kWidth], isSpare[kWidth];
        StoreLanes(isMatched, SelectLanes(matched, one, zero));
        StoreLanes(isSpare, SelectLanes(spare, one, zero));
        for (int lane = 0; lane < kWidth; ++lane) {
            if (isSpare[lane] != 0.0) {
                middleAt[lane] = lastAt[lane] = kSpareAt;
                continue;
            }
            const int kind = isMatched[lane] != 0.0 ? kMatched : kPlain;
            if (count[kind] == kHalf)
                return false;
            const int slot = count[kind]++;
            laneOf[kind][slot] = lane;
            middleAt[lane] = kind * kWidth + slot;
            lastAt[lane] = kind * kWidth + kHalf + slot;
        }
        anySpare = count[kMatched] + count[kPlain] < kWidth;
        for (int kind = 0; kind < kKinds; ++kind) {
            for (int slot = 0; slot < kWidth; ++slot) {
                const int at = slot % kHalf;
                const int lane = laneOf[kind][at < count[kind] ? at : 0];
                laneOf[kind][slot] = lane;
                damping[kind][slot] = s.damping[offset + lane];
                rateScale[kind][slot] = s.rateScale[offset + lane];
                a1Factor[kind][slot] = s.a1Factor[offset + lane];
                lowPass[kind][slot] = s.lowPass[offset + lane];
            }
        }
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
        if constexpr (kWholeRegister<V>)
            PreparePermutes();
#endif
        return true;
    }

    // A kind's design frequencies: its lanes' middle ones, then their last ones.
    inline __attribute__((always_inline)) V Gather(int kind, const double* middle,
                                                   const double* last) const noexcept
    {
        alignas(32) double w[kWidth];
        for (int slot = 0; slot < kWidth; ++slot)
            w[slot] = (slot < kHalf ? middle : last)[laneOf[kind][slot]];
        return LoadLanes<V>(w);
    }

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    // In a whole register (kWholeRegister) the same moves by permutes of its eight halves of
    // doubles: a kind's slots read from their lanes, and the lanes from their slots (the
    // middle's at slot, the last's at kHalf + slot; a spare lane's anywhere).
    using Halves = int __attribute__((vector_size(32)));
    Halves gatherFrom[kKinds] = {}, middleFrom = {}, lastFrom = {};

    void PreparePermutes() noexcept
    {
        for (int slot = 0; slot < kWidth; ++slot) {
            for (int kind = 0; kind < kKinds; ++kind) {
                gatherFrom[kind][2 * slot] = 2 * laneOf[kind][slot];
                gatherFrom[kind][2 * slot + 1] = 2 * laneOf[kind][slot] + 1;
            }
        }
        for (int lane = 0; lane < kWidth; ++lane) {
            const int slot = middleAt[lane] == kSpareAt ? 0 : middleAt[lane] % kWidth;
            middleFrom[2 * lane] = 2 * slot;
            middleFrom[2 * lane + 1] = 2 * slot + 1;
            lastFrom[2 * lane] = 2 * (kHalf + slot);
            lastFrom[2 * lane + 1] = 2 * (kHalf + slot) + 1;
        }
    }
    static inline __attribute__((always_inline)) V Permute(const V& v, const Halves& from) noexcept
    {
        return reinterpret_cast<V>(__builtin_ia32_permvarsi256(reinterpret_cast<Halves>(v), from));
    }
    inline __attribute__((always_inline)) V GatherWhole(int kind, const V& middle,
                                                        const V& last) const noexcept
    {
        static_assert(kHalf == 2);
        // Middle frames in the first two lanes, last frames in the other two.
        return __builtin_ia32_blendpd256(Permute(middle, gatherFrom[kind]),
                                         Permute(last, gatherFrom[kind]), 0xC);
    }
#endif
};

// The lanes of V from offset over frames, in runs of kBiquadRun frames: a run
// whose lanes may all be interpolated (BiquadRunInterpolates) blends the standing design and two
// new ones, one where none may designs every lane that moved every sample, one with both does both
// and picks.
template <typename V>
inline __attribute__((always_inline)) void RunLanes(BiquadLanes& s, int offset, const double* c,
                                                    const double* x, double* y, int frames) noexcept
{
    using M = decltype(V{} == V{}); // a comparison's lane mask
    constexpr int kStride = BiquadLanes::kLanes;
    constexpr int kMiddle = kBiquadRunMiddle, kLast = kBiquadRunLast;
    V x1 = LoadLanes<V>(s.x1 + offset), x2 = LoadLanes<V>(s.x2 + offset);
    V y1 = LoadLanes<V>(s.y1 + offset), y2 = LoadLanes<V>(s.y2 + offset);
    V a0 = LoadLanes<V>(s.a0 + offset), a1 = LoadLanes<V>(s.a1 + offset);
    V b1 = LoadLanes<V>(s.b1 + offset), b2 = LoadLanes<V>(s.b2 + offset);
    V designW = LoadLanes<V>(s.designW + offset);
    const V k = LoadLanes<V>(s.damping + offset);
    const V a1Factor = LoadLanes<V>(s.a1Factor + offset);
    const auto lowPass = LoadLanes<V>(s.lowPass + offset) == 1.0;
    const auto squared = LoadLanes<V>(s.curve + offset) == 1.0;
    const auto cubed = LoadLanes<V>(s.curve + offset) == 2.0;
    // cv * 0.5 * scale as one product: halving is exact, so both round the same.
    const V halfScale = LoadLanes<V>(s.scale + offset) * 0.5;
    const V minimum = LoadLanes<V>(s.minimum + offset);
    const V rateScale = LoadLanes<V>(s.rateScale + offset);
    const auto rescaled = rateScale != 1.0;
    // Lanes past the used ones (no a1 factor) run silent: whatever their coefficients, they count
    // as interpolated so that they keep the others' runs off the mixed path.
    const M spare = a1Factor == 0.0;
    const M notSpare = a1Factor != 0.0;
    // Curves and other rates are rare: their selects only where a lane has them.
    const bool mapped = AnyLane(squared | cubed);
    const bool moved = AnyLane(rescaled);
    const V zero{};
    const V one = zero + 1.0;
    const M none{};
    // DesignFrequency: the cutoff held to [0, 1] (NaN 0), mapped, scaled, at least the minimum,
    // then moved to the rate and held below 0.49. Curves and other rates only where rare is set.
    // Where no lane at another rate can reach 0.49 (its largest design frequency, that of cutoff
    // 1 or its minimum, moved to the rate, stays below), the rate's factor alone moves each lane:
    // no clamp, and a lane at 44.1 kHz keeps its design frequency (times 1).
    const bool unclamped =
        moved && !AnyLane(AndLanes(rescaled, MaxLanes(halfScale, minimum) * rateScale > 0.49));
    const auto designFrequency = [&](const double* at, bool rare, bool clamped)
        __attribute__((always_inline))
    {
        V cv = LoadLanes<V>(at + offset);
        cv = MinLanes(MaxLanes(cv, zero), one);
        if (rare && mapped) {
            const V cc2 = cv * cv;
            cv = SelectLanes(squared, cc2, SelectLanes(cubed, cc2 * cv, cv));
        }
        V wv = MaxLanes(cv * halfScale, minimum);
        if (rare && moved && clamped)
            wv = SelectLanes(rescaled, MinLanes(wv * rateScale, zero + 0.49), wv);
        else if (rare && moved)
            wv = wv * rateScale;
        return wv;
    };
    // The cutoff's floor, as designFrequency makes it of cutoff 0.
    const V floorW = SelectLanes(rescaled, MinLanes(minimum * rateScale, zero + 0.49), minimum);
    // A lane whose design frequency moves from before to now where `where` is set makes its
    // history follow (each filter's FollowDesign, the same operations): falling, the slope below
    // its cutoff slows with it; a high-pass rising from its floor starts afresh. mayLeave clear:
    // no high-pass stands at its floor before any move of the run (which then skips that test).
    bool mayLeave = true;
    // Both scalings in one form (two lanes to a register): with u = y - x on a high-pass (its low
    // part, negated) and u = y - 0 on a low-pass, u1 - (u1 - u2) ratio is the low-pass's new y2 or
    // the negated inner term of the high-pass's, bit for bit (negation is exact and every rounding
    // is symmetric); less -x2 (high-pass) or +0 (low-pass) it is each filter's y2 itself.
    const M highPass = AndNotLanes(notSpare, lowPass);
    const V highPassBits = MaskBits<V>(highPass);
    const V highPassSign = BitsAnd(-zero, highPassBits); // -0 on a high-pass, +0 elsewhere
    const auto followDesign = [&](const M& where, const V& now, const V& before)
        __attribute__((always_inline))
    {
        const M active = AndLanes(where, notSpare);
        const M falling = AndLanes(active, now < before);
        if (AnyLane(falling)) {
            const V ratio = now / before;
            if constexpr (std::is_same_v<V, SimdLanes<4>::V>) {
                // Four lanes with multiply-adds: both forms and a select hold fewer values.
                const V low1 = x1 - y1, low2 = x2 - y2;
                const V scaled = SelectLanes(lowPass, y1 - (y1 - y2) * ratio,
                                             x2 - (low1 - (low1 - low2) * ratio));
                y2 = SelectLanes(falling, scaled, y2);
            } else {
                const V hx1 = BitsAnd(x1, highPassBits), hx2 = BitsAnd(x2, highPassBits);
                const V u1 = y1 - hx1, u2 = y2 - hx2;
                const V scaled = (u1 - (u1 - u2) * ratio) - BitsXor(hx2, highPassSign);
                y2 = SelectLanes(falling, scaled, y2);
            }
        }
        if (!mayLeave)
            return;
        const M leaving =
            AndNotLanes(AndLanes(active, AndLanes(now > before, before <= floorW)), lowPass);
        if (AnyLane(leaving)) {
            x1 = SelectLanes(leaving, zero, x1);
            x2 = SelectLanes(leaving, zero, x2);
            y1 = SelectLanes(leaving, zero, y1);
            y2 = SelectLanes(leaving, zero, y2);
        }
    };
    // The lanes' designs for design frequencies wv, good where `used` is set; the low-passes
    // above 44.1 kHz as their Design makes them, in lanes of their own where every lane is one.
    const M matchedLanes = AndLanes(lowPass, rateScale < 1.0);
    const bool matched = moved && AnyLane(matchedLanes);
    // Spare lanes hold the design Run gives them, so they need no design of their own.
    const bool allMatched = matched && AllLanes(OrLanes(matchedLanes, spare));
    // Made only where a lane is matched (not at 44.1 kHz, where it would cost every run).
    std::optional<MatchedLaneConstants<V>> matchedConstants;
    if (matched)
        matchedConstants.emplace(SettingsOf(s, offset));
    PackedDesigns<V> packing;
    const bool packed = matched && packing.Prepare(s, offset, matchedLanes, spare);
    std::optional<MatchedLaneConstants<V>> packedConstants;
    if (packed)
        packedConstants.emplace(packing.Settings(PackedDesigns<V>::kMatched));
    const auto design = [&](const V& wv, const M& used) __attribute__((always_inline))
    {
        LaneCoefficients<V> d{zero + 0.5, zero, zero, one}; // a spare lane's
        if (allMatched) {
            MatchLowPassLanes(SettingsOf(s, offset), *matchedConstants, wv, matchedLanes, a1Factor,
                              d);
            return d;
        }
        d = DesignLanes(wv, k, lowPass, a1Factor);
        if (matched && AnyLane(AndLanes(matchedLanes, used)))
            MatchLowPassLanes(SettingsOf(s, offset), *matchedConstants, wv, matchedLanes, a1Factor,
                              d);
        return d;
    };
    // The designs for the design frequencies middle and last, packed by kind (PackedDesigns); a
    // spare lane takes the design Run gives it.
    const auto designPacked = [&](const V& middle, const V& last, LaneCoefficients<V>& c1,
                                  LaneCoefficients<V>& c2) __attribute__((always_inline))
    {
        using Packing = PackedDesigns<V>;
        constexpr int kWidth = Packing::kWidth;
        constexpr int kMatchedKind = Packing::kMatched, kPlainKind = Packing::kPlain;
        const bool plain = packing.count[kPlainKind] > 0; // a matched lane there always is
        // Each kind's design frequencies and designs (matched: every slot, whatever MatchLowPass
        // Lanes' fallback).
        V wKind[Packing::kKinds];
        alignas(32) double wMiddle[kWidth], wLast[kWidth];
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
        if constexpr (kWholeRegister<V>) {
            wKind[kMatchedKind] = packing.GatherWhole(kMatchedKind, middle, last);
            wKind[kPlainKind] = packing.GatherWhole(kPlainKind, middle, last);
        } else
#endif
        {
            StoreLanes(wMiddle, middle);
            StoreLanes(wLast, last);
            wKind[kMatchedKind] = packing.Gather(kMatchedKind, wMiddle, wLast);
            wKind[kPlainKind] = packing.Gather(kPlainKind, wMiddle, wLast);
        }
        LaneCoefficients<V> designed[Packing::kKinds] = {};
        {
            const LaneSettings settings = packing.Settings(kMatchedKind);
            MatchLowPassLanes(settings, *packedConstants, wKind[kMatchedKind], zero == zero,
                              LoadLanes<V>(settings.a1Factor), designed[kMatchedKind]);
        }
        if (plain) {
            const LaneSettings settings = packing.Settings(kPlainKind);
            designed[kPlainKind] =
                DesignLanes(wKind[kPlainKind], LoadLanes<V>(settings.damping),
                            LoadLanes<V>(settings.lowPass) == 1.0, LoadLanes<V>(settings.a1Factor));
        }
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
        if constexpr (kWholeRegister<V>) {
            // Each lane from its kind's slot; a spare lane the design Run gives it.
            const auto place = [&](V LaneCoefficients<V>::*field,
                                   const typename Packing::Halves& from, double spareValue)
                __attribute__((always_inline))
            {
                const V fromMatched = Packing::Permute(designed[kMatchedKind].*field, from);
                V v = plain ? SelectLanes(matchedLanes, fromMatched,
                                          Packing::Permute(designed[kPlainKind].*field, from))
                            : fromMatched;
                return packing.anySpare ? SelectLanes(spare, zero + spareValue, v) : v;
            };
            c1.a0 = place(&LaneCoefficients<V>::a0, packing.middleFrom, 0.5);
            c1.b1 = place(&LaneCoefficients<V>::b1, packing.middleFrom, 0.0);
            c1.b2 = place(&LaneCoefficients<V>::b2, packing.middleFrom, 1.0);
            c2.a0 = place(&LaneCoefficients<V>::a0, packing.lastFrom, 0.5);
            c2.b1 = place(&LaneCoefficients<V>::b1, packing.lastFrom, 0.0);
            c2.b2 = place(&LaneCoefficients<V>::b2, packing.lastFrom, 1.0);
            c1.a1 = a1Factor * c1.a0;
            c2.a1 = a1Factor * c2.a0;
            return;
        }
#endif
        // a0, b1 and b2 of the matched kind's slots, the plain kind's, and a spare lane.
        alignas(32) double made[3][Packing::kSpareAt + 1];
        for (int kind = 0; kind < Packing::kKinds; ++kind) {
            if (kind == kPlainKind && !plain)
                continue;
            StoreLanes(made[0] + kind * kWidth, designed[kind].a0);
            StoreLanes(made[1] + kind * kWidth, designed[kind].b1);
            StoreLanes(made[2] + kind * kWidth, designed[kind].b2);
        }
        made[0][Packing::kSpareAt] = 0.5;
        made[1][Packing::kSpareAt] = 0.0;
        made[2][Packing::kSpareAt] = 1.0;
        alignas(32) double placed[2][3][kWidth];
        for (int q = 0; q < 3; ++q) {
            for (int lane = 0; lane < kWidth; ++lane) {
                placed[0][q][lane] = made[q][packing.middleAt[lane]];
                placed[1][q][lane] = made[q][packing.lastAt[lane]];
            }
        }
        LaneCoefficients<V>* const out[2] = {&c1, &c2};
        for (int d = 0; d < 2; ++d) {
            out[d]->a0 = LoadLanes<V>(placed[d][0]);
            out[d]->a1 = a1Factor * out[d]->a0;
            out[d]->b1 = LoadLanes<V>(placed[d][1]);
            out[d]->b2 = LoadLanes<V>(placed[d][2]);
        }
    };
    // The lanes' designs where changed is set, with their design frequencies.
    const auto designWhere = [&](const M& changed, const V& wv) __attribute__((always_inline))
    {
        followDesign(changed, wv, designW);
        const LaneCoefficients<V> d = design(wv, changed);
        if (AllLanes(changed)) { // a moving cutoff: every lane designed anew
            a0 = d.a0;
            a1 = d.a1;
            b1 = d.b1;
            b2 = d.b2;
        } else {
            a0 = SelectLanes(changed, d.a0, a0);
            a1 = SelectLanes(changed, d.a1, a1);
            b1 = SelectLanes(changed, d.b1, b1);
            b2 = SelectLanes(changed, d.b2, b2);
        }
        designW = SelectLanes(changed, wv, designW);
    };
    // One sample with the coefficients as they are; a lane whose output is not finite takes its
    // Reset (state and coefficients cleared, output 0). Returns the lanes reset.
    const auto step = [&](int i) __attribute__((always_inline))
    {
        V xv = LoadLanes<V>(x + i * kStride + offset);
        xv = SelectLanes(FiniteLanes(xv), xv, zero);
        V yv = a0 * xv + a1 * x1 + a0 * x2 - b1 * y1 - b2 * y2;
        const auto bad = (yv - yv) != zero;
        if (AnyLane(bad)) {
            yv = SelectLanes(bad, zero, yv);
            xv = SelectLanes(bad, zero, xv);
            x1 = SelectLanes(bad, zero, x1);
            y1 = SelectLanes(bad, zero, y1);
            a0 = SelectLanes(bad, zero, a0);
            a1 = SelectLanes(bad, zero, a1);
            b1 = SelectLanes(bad, zero, b1);
            b2 = SelectLanes(bad, zero, b2);
            designW = SelectLanes(bad, zero + kNoDesign, designW);
        }
        x2 = x1;
        x1 = xv;
        y2 = y1;
        y1 = yv;
        StoreLanes(y + i * kStride + offset, yv);
        return bad;
    };
    // The design frequencies of count frames from at; without curves or other rates in a loop
    // with no branches in it.
    const auto designFrequencies = [&](const double* at, V* w, int count)
        __attribute__((always_inline))
    {
        if (unclamped) {
            for (int j = 0; j < count; ++j)
                w[j] = designFrequency(at + j * kStride, true, false);
            return;
        }
        if (mapped || moved) {
            for (int j = 0; j < count; ++j)
                w[j] = designFrequency(at + j * kStride, true, true);
            return;
        }
        for (int j = 0; j < count; ++j)
            w[j] = designFrequency(at + j * kStride, false, true);
    };
    for (int i = 0; i < frames; i += kBiquadRun) {
        const int n = std::min(kBiquadRun, frames - i);
        V w[kBiquadRun];
        designFrequencies(c + i * kStride, w, n);
        M blended = none;
        mayLeave = true;
        if (n == kBiquadRun) {
            V lowest = designW, highest = designW, offLow = zero, offHigh = zero;
            BiquadRunRamp<V> parabola(designW, w[kMiddle], w[kLast]);
            for (int j = 0; j < kBiquadRun; ++j) {
                lowest = MinLanes(lowest, w[j]);
                highest = MaxLanes(highest, w[j]);
                const V off = parabola.Next() - w[j];
                offLow = MinLanes(offLow, off);
                offHigh = MaxLanes(offHigh, off);
            }
            // Every design frequency a lane moves from in the run (designW as it stands, a frame's
            // before it, NaN after a reset) is at least its lowest or NaN.
            mayLeave = AnyLane(AndNotLanes(AndLanes(notSpare, lowest <= floorW), lowPass));
            // designW NaN: no coefficients for the resonance yet.
            blended = OrLanes(
                AndLanes(designW == designW,
                         BiquadRunInterpolates(designW, lowest, highest, offLow, offHigh, minimum)),
                spare);
        }
        if (!AnyLane(AndNotLanes(blended, spare))) { // every lane designed exactly where it moved
            for (int j = 0; j < n; ++j) {
                const auto changed = w[j] != designW;
                if (AnyLane(changed))
                    designWhere(changed, w[j]);
                step(i + j);
            }
            continue;
        }
        // The blended coefficients of the run, sample by sample, from the ones standing.
        V ra0[kBiquadRun], rb1[kBiquadRun], rb2[kBiquadRun];
        LaneCoefficients<V> c1, c2;
        if (packed)
            designPacked(w[kMiddle], w[kLast], c1, c2);
        else {
            c2 = design(w[kLast], blended);
            c1 = design(w[kMiddle], blended);
        }
        {
            const LaneCoefficients<V> c0{a0, a1, b1, b2};
            LaneRamps<V> ramps(c0, c1, c2);
            for (int j = 0; j < kBiquadRun; ++j) {
                ra0[j] = ramps.a0.Next();
                rb1[j] = ramps.b1.Next();
                rb2[j] = ramps.b2.Next();
            }
        }
        bool mixed = !AllLanes(blended);
        if (!mixed && !mayLeave) {
            // Every lane blended: the outputs' finiteness checked once for the run, which is
            // run again sample by sample from its start in the rare case one was not. The
            // inputs are taken as they are: one not finite (which the careful pass takes as 0)
            // makes its output not finite whatever the coefficients, so it sends the run there.
            // An output not finite makes every later one so (its product with b1 is infinite or
            // NaN, 0 times infinity too), so the run's last output tells; a high-pass leaving its
            // floor would clear that history, so runs where one may go the careful way.
            const V keptX1 = x1, keptX2 = x2, keptY1 = y1, keptY2 = y2;
            // Unrolled, the history moves by renaming instead of four copies a frame.
#pragma GCC unroll 16
            for (int j = 0; j < kBiquadRun; ++j) {
                followDesign(notSpare, w[j], j == 0 ? designW : w[j - 1]);
                const V xv = LoadLanes<V>(x + (i + j) * kStride + offset);
                const V yv = ra0[j] * xv + (a1Factor * ra0[j]) * x1 + ra0[j] * x2 - rb1[j] * y1 -
                             rb2[j] * y2;
                x2 = x1;
                x1 = xv;
                y2 = y1;
                y1 = yv;
                StoreLanes(y + (i + j) * kStride + offset, yv);
            }
            if (AllLanes(FiniteLanes(y1))) { // the last design stands
                a0 = c2.a0;
                a1 = c2.a1;
                b1 = c2.b1;
                b2 = c2.b2;
                designW = w[kLast];
                continue;
            }
            x1 = keptX1;
            x2 = keptX2;
            y1 = keptY1;
            y2 = keptY2;
        }
        for (int j = 0; j < kBiquadRun; ++j) {
            if (mixed) {
                const auto changed = AndNotLanes(w[j] != designW, blended);
                if (AnyLane(changed))
                    designWhere(changed, w[j]);
                a0 = SelectLanes(blended, ra0[j], a0);
                a1 = SelectLanes(blended, a1Factor * ra0[j], a1);
                b1 = SelectLanes(blended, rb1[j], b1);
                b2 = SelectLanes(blended, rb2[j], b2);
                followDesign(blended, w[j], j == 0 ? designW : w[j - 1]);
            } else {
                a0 = ra0[j];
                a1 = a1Factor * ra0[j];
                b1 = rb1[j];
                b2 = rb2[j];
                followDesign(notSpare, w[j], j == 0 ? designW : w[j - 1]);
            }
            const auto bad = step(i + j);
            if (AnyLane(bad)) { // reset lanes go on exactly
                blended = AndNotLanes(blended, bad);
                mixed = true;
            }
        }
        // The blended lanes end on the last design itself, which stands.
        a0 = SelectLanes(blended, c2.a0, a0);
        a1 = SelectLanes(blended, c2.a1, a1);
        b1 = SelectLanes(blended, c2.b1, b1);
        b2 = SelectLanes(blended, c2.b2, b2);
        designW = SelectLanes(blended, w[kLast], designW);
    }
    StoreLanes(s.x1 + offset, x1);
    StoreLanes(s.x2 + offset, x2);
    StoreLanes(s.y1 + offset, y1);
    StoreLanes(s.y2 + offset, y2);
    StoreLanes(s.a0 + offset, a0);
    StoreLanes(s.a1 + offset, a1);
    StoreLanes(s.b1 + offset, b1);
    StoreLanes(s.b2 + offset, b2);
    StoreLanes(s.designW + offset, designW);
}

// The kernel for the lane dispatch (LaneDispatch.h).
struct BiquadLanesKernel {
    template <typename V>
    static inline __attribute__((always_inline)) void Run(BiquadLanes& s, int firstLane,
                                                          const double* c, const double* x,
                                                          double* y, int frames) noexcept
    {
        RunLanes<V>(s, firstLane, c, x, y, frames);
    }
};

} // namespace

template <typename Filter> int BiquadLanes::Gather(Filter& filter, double k, double res) noexcept
{
    const int lane = used++;
    x1[lane] = filter.x1;
    x2[lane] = filter.x2;
    y1[lane] = filter.y1;
    y2[lane] = filter.y2;
    a0[lane] = filter.a0;
    a1[lane] = filter.a1;
    b1[lane] = filter.b1;
    b2[lane] = filter.b2;
    designW[lane] = filter.DesignedForResonance(res) ? filter.designW : kNoDesign;
    curve[lane] = filter.cutoffCurve == 1 || filter.cutoffCurve == 2 ? filter.cutoffCurve : 0;
    scale[lane] = filter.scale;
    minimum[lane] = filter.minimum;
    rateScale[lane] = filter.rateScale;
    damping[lane] = k;
    heldResonance[lane] = res;
    return lane;
}

int BiquadLanes::Add(BiquadTweakedButterworthLP<double>& filter, double resonance) noexcept
{
    const double res = BiquadTweakedButterworthLP<double>::HeldResonance(resonance);
    const int lane = Gather(filter, kSqrt2 - res * filter.resonanceFactor * kSqrt2, res);
    a1Factor[lane] = filter.NumeratorFactor();
    lowPass[lane] = 1.0;
    lowPassFilter[lane] = &filter;
    highPassFilter[lane] = nullptr;
    return lane;
}

int BiquadLanes::Add(BiquadTweakedButterworthHP<double>& filter, double resonance) noexcept
{
    const double res = BiquadTweakedButterworthHP<double>::HeldResonance(resonance);
    const int lane = Gather(filter, kSqrt2 - res * kSqrt2, res);
    a1Factor[lane] = filter.NumeratorFactor();
    lowPass[lane] = 0.0;
    lowPassFilter[lane] = nullptr;
    highPassFilter[lane] = &filter;
    return lane;
}

void BiquadLanes::Run(const double* cutoff, const double* x, double* y, int frames) noexcept
{
    if (frames <= 0 || used == 0)
        return;
    // Lanes past the used ones step too: silent sections that hold their design.
    for (int lane = used; lane < kLanes; ++lane) {
        x1[lane] = x2[lane] = y1[lane] = y2[lane] = 0.0;
        // The design of a quarter of the rate without damping, as the lanes make it within
        // rounding: blended runs start from it and stay by it.
        a0[lane] = 0.5;
        a1[lane] = b1[lane] = 0.0;
        b2[lane] = 1.0;
        designW[lane] = 0.25;
        damping[lane] = a1Factor[lane] = lowPass[lane] = curve[lane] = 0.0;
        scale[lane] = 0.5;
        minimum[lane] = 0.25;
        rateScale[lane] = 1.0;
    }
    ran = true;
    RunLanesOnActivePath<BiquadLanesKernel>(*this, cutoff, x, y, frames);
}

void BiquadLanes::RunBaseline(const double* cutoff, const double* x, double* y, int frames) noexcept
{
    if (frames <= 0 || used == 0)
        return;
    ran = true;
    RunLanesOnBaseline<BiquadLanesKernel>(*this, cutoff, x, y, frames);
}

template <typename Filter> void BiquadLanes::Scatter(Filter& filter, int lane) const noexcept
{
    filter.x = filter.x1 = x1[lane];
    filter.x2 = x2[lane];
    filter.y = filter.y1 = y1[lane];
    filter.y2 = y2[lane];
    filter.a0 = filter.a2 = a0[lane];
    filter.a1 = a1[lane];
    filter.b1 = b1[lane];
    filter.b2 = b2[lane];
    // Every lane that ran is either designed for its resonance or was reset.
    filter.designValid = !std::isnan(designW[lane]);
    if (filter.designValid) {
        filter.designW = designW[lane];
        filter.designResonance = heldResonance[lane];
    }
}

void BiquadLanes::Release(int lane) noexcept
{
    if (lowPassFilter[lane] != nullptr) {
        Scatter(*lowPassFilter[lane], lane);
        if (lowPassFilter[lane]->designValid)
            lowPassFilter[lane]->designFactor = lowPassFilter[lane]->resonanceFactor;
    } else if (highPassFilter[lane] != nullptr) {
        Scatter(*highPassFilter[lane], lane);
    }
    Free(lane);
}

void BiquadLanes::Free(int lane) noexcept
{
    lowPassFilter[lane] = nullptr;
    highPassFilter[lane] = nullptr;
}

void BiquadLanes::Finish() noexcept
{
    if (ran) {
        for (int lane = 0; lane < used; ++lane)
            Release(lane);
    }
    used = 0;
    ran = false;
}

} // namespace Vorelan
