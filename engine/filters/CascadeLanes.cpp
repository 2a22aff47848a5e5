#include "engine/filters/CascadeLanes.h"

#include "engine/core/LaneDispatch.h"
#include "engine/core/PowerLanes.h"
#include "engine/core/SimdLanes.h"

namespace Vorelan {

namespace {

// One frame of the lanes of V from first: the mapped cutoff, feedback, input and the four new
// stages, and the output a filter that did not overflow gives.
template <typename V> struct CascadeFrame {
    using M = decltype(V{} < V{});
    V cv, fb, xv, n1, n2, n3, n4, d2, d3, out;
    M active; // a zero or non-finite input gives 0 and leaves the stages
};

// Where each lane's mapping to its rate was last taken in full (CascadeLanes' anchor fields).
template <typename V> struct MapAnchor {
    V base, reciprocal, power;
};

// The lanes of V from first: settings read once, the frame step.
template <typename V> struct CascadeStep {
    using M = decltype(V{} < V{});
    static constexpr int kStride = CascadeLanes::kLanes;
    V offset, res;
    M lowPass, highPass, bandPass, squared, cubed;
    V exponent; // 44100 / rate
    PowerSeries<V> series;
    V reach;          // how far u may go from the anchor (VlFilterPaulKellett::seriesReach)
    V lift, liftFall; // the stages' lift (VlFilterPaulKellett::LiftAt), where lifted
    M at44100;
    bool mapped; // curves are rare: their selects only then
    bool rated;  // a lane in use at another rate than 44.1 kHz: the coefficients' power only then
    bool anyAt44100; // a lane in use at 44.1 kHz beside them (lanes not in use take either path)
    bool lifted;     // a lane above 48 kHz: the stages' lift only then (a lift of 0 changes none)
    int first;

    inline __attribute__((always_inline)) CascadeStep(const CascadeLanes& s, int firstLane) noexcept
        : offset(LoadLanes<V>(s.offset + firstLane)), res(LoadLanes<V>(s.resonance + firstLane)),
          lowPass(LoadLanes<V>(s.lowPass + firstLane) == 1.0),
          highPass(LoadLanes<V>(s.highPass + firstLane) == 1.0),
          bandPass(LoadLanes<V>(s.bandPass + firstLane) == 1.0),
          squared(LoadLanes<V>(s.curve + firstLane) == 1.0),
          cubed(LoadLanes<V>(s.curve + firstLane) == 2.0),
          exponent(LoadLanes<V>(s.rateExponent + firstLane)), at44100(exponent == 1.0),
          mapped(AnyLane(OrLanes(squared, cubed))),
          rated(AnyLane(AndNotLanes(LoadLanes<V>(s.inUse + firstLane) != 0.0, at44100))),
          anyAt44100(AnyLane(AndLanes(at44100, LoadLanes<V>(s.inUse + firstLane) != 0.0))),
          lifted(rated && AnyLane(LoadLanes<V>(s.lift + firstLane) != 0.0)), first(firstLane)
    {
        if (lifted) {
            lift = LoadLanes<V>(s.lift + firstLane);
            liftFall = LoadLanes<V>(s.liftFall + firstLane);
        }
        if (rated) {
            series = PowerSeriesOf(exponent);
            reach = SelectLanes(exponent <= kPowerSeriesMostExponent, V{} + kPowerSeriesReach, V{});
        }
    }

    // The cutoff as Process maps it: non-finite as 0, through the curve, non-finite as 0.
    inline __attribute__((always_inline)) V Cutoff(const double* c, int i) const noexcept
    {
        const V zero{};
        V cv = LoadLanes<V>(c + i * kStride + first);
        cv = SelectLanes(FiniteLanes(cv), cv, zero);
        if (mapped) {
            const V cc2 = cv * cv;
            cv = SelectLanes(squared, cc2, SelectLanes(cubed, cc2 * cv, cv));
            cv = SelectLanes(FiniteLanes(cv), cv, zero);
        }
        return cv;
    }

    // The coefficient held to [0.01, 0.99] as ClampNanToLow does it.
    inline __attribute__((always_inline)) V Coefficient(const V& cv) const noexcept
    {
        const V zero{};
        return MinLanes(MaxLanes(cv + offset, zero + 0.01), zero + 0.99);
    }

    // The pole 1 - g at each lane's rate for the coefficient g44 it has at 44.1 kHz, as the
    // filter's Coefficient maps it so that each stage keeps its corner in Hz: a short series
    // from the lane's anchor, the power in full (a new anchor) in a frame where a lane moved too
    // far from it. Lanes at 44.1 kHz keep 1 - g44.
    inline __attribute__((always_inline)) V Pole(const V& g44, MapAnchor<V>& a) const noexcept
    {
        const V base = 1.0 - g44;
        V u = PowerSeriesStep(base, a.base, a.reciprocal);
        const auto far = OrLanes(u > reach, u < -reach);
        if (AnyLane(far)) [[unlikely]] {
            a.base = SelectLanes(far, base, a.base);
            a.reciprocal = SelectLanes(far, 1.0 / base, a.reciprocal);
            a.power = SelectLanes(far, PowerLanes(base, exponent).power, a.power);
            u = SelectLanes(far, V{}, u);
        }
        const V pole = PowerNear(u, a.power, series);
        return anyAt44100 ? SelectLanes(at44100, base, pole) : pole;
    }

    // The frame's cutoff, coefficient g and feedback; kRated where a lane in use runs at another
    // rate than 44.1 kHz.
    template <bool kRated>
    inline __attribute__((always_inline)) void Tune(const double* c, int i, MapAnchor<V>& anchor,
                                                    CascadeFrame<V>& f, V& g) const noexcept
    {
        f.cv = Cutoff(c, i);
        g = Coefficient(f.cv);
        if constexpr (kRated) {
            const V pole = Pole(g, anchor);
            g = anyAt44100 ? SelectLanes(at44100, g, 1.0 - pole) : 1.0 - pole;
            f.fb = res + res / pole;
        } else {
            f.fb = res + res / (1.0 - g);
        }
    }

    // The frame's four stages and output for the coefficient g and f.fb; kLifted where a lane
    // runs above 48 kHz (g44: g before its mapping to the rate; c2, c3: stages 2 and 3's last
    // steps).
    template <bool kLifted>
    inline __attribute__((always_inline)) void
    Stages(const double* x, int i, const V& g, const V& g44, const V& s1, const V& s2, const V& s3,
           const V& s4, const V& c2, const V& c3, CascadeFrame<V>& f) const noexcept
    {
        const V zero{};
        f.xv = LoadLanes<V>(x + i * kStride + first);
        f.active = AndLanes(f.xv != zero, FiniteLanes(f.xv));
        f.n1 = s1 + g * ((f.xv - s1) + f.fb * (s1 - s2));
        V band1 = f.n1;
        if constexpr (kLifted) { // as VlFilterPaulKellett::ProcessSample with lift
            const V g2 = g44 * g44;
            const V e = lift - liftFall * (g2 * g2);
            const V twice = e + e;
            const V square = e * e;
            f.n2 = s2 + g * (f.n1 - s2);
            f.d2 = f.n2 - s2;
            f.n3 = s3 + g * ((f.n2 + (twice * f.d2 + square * (f.d2 - c2))) - s3);
            f.d3 = f.n3 - s3;
            f.n4 = s4 + g * ((f.n3 + (twice * f.d3 + square * (f.d3 - c3))) - s4);
            band1 = f.n1 + e * (f.n1 - s1);
        } else {
            f.n2 = s2 + g * (f.n1 - s2);
            f.n3 = s3 + g * (f.n2 - s3);
            f.n4 = s4 + g * (f.n3 - s4);
        }
        V out = SelectLanes(lowPass, f.n4, zero);
        out = SelectLanes(highPass, f.xv - f.n4, out);
        f.out = SelectLanes(bandPass, band1 - f.n4, out);
    }

    // One frame; kRated where a lane in use runs at another rate than 44.1 kHz, kLifted where
    // one runs above 48 kHz.
    template <bool kRated, bool kLifted>
    inline __attribute__((always_inline)) void
    Frame(const double* c, const double* x, int i, const V& s1, const V& s2, const V& s3,
          const V& s4, const V& c2, const V& c3, MapAnchor<V>& anchor,
          CascadeFrame<V>& f) const noexcept
    {
        V g;
        Tune<kRated>(c, i, anchor, f, g);
        const V g44 = kLifted ? Coefficient(f.cv) : g;
        Stages<kLifted>(x, i, g, g44, s1, s2, s3, s4, c2, c3, f);
    }
};

// The lanes of V from first over frames. The stages' recurrence is the time a frame takes, so
// the overflow check stays off it: a first pass keeps every stage that ran and only notes an
// overflow; where a lane overflowed, the frames are run again from the start (and from the same
// anchors) with the filter's reset at the frame it happens. The mapping to the rate runs beside
// the recurrence, which leaves room for it.
template <typename V, bool kRated, bool kLifted>
inline __attribute__((always_inline)) void RunLanesAs(CascadeLanes& s, const CascadeStep<V>& step,
                                                      int first, const double* c, const double* x,
                                                      double* y, int frames) noexcept
{
    constexpr int kStride = CascadeLanes::kLanes;
    const V zero{};
    const MapAnchor<V> startAnchor{LoadLanes<V>(s.anchorBase + first),
                                   LoadLanes<V>(s.anchorReciprocal + first),
                                   LoadLanes<V>(s.anchorPower + first)};
    MapAnchor<V> anchor = startAnchor;
    const V start1 = LoadLanes<V>(s.stage1 + first), start2 = LoadLanes<V>(s.stage2 + first);
    const V start3 = LoadLanes<V>(s.stage3 + first), start4 = LoadLanes<V>(s.stage4 + first);
    V s1 = start1, s2 = start2, s3 = start3, s4 = start4;
    const V startChange2 = kLifted ? LoadLanes<V>(s.change2 + first) : zero;
    const V startChange3 = kLifted ? LoadLanes<V>(s.change3 + first) : zero;
    V c2 = startChange2, c3 = startChange3;
    CascadeFrame<V> f{};
    f.cv = f.fb = zero;
    auto overflow = zero != zero;
    // Inputs of 0 or not finite are rare: where no lane has one in these frames (lanes not in
    // use count as having none), every stage steps every frame and the selects drop out.
    const auto spare = LoadLanes<V>(s.inUse + first) == zero;
    auto allActive = zero == zero;
    for (int i = 0; i < frames; ++i) {
        const V xv = LoadLanes<V>(x + i * kStride + first);
        allActive = AndLanes(allActive, OrLanes(AndLanes(xv != zero, FiniteLanes(xv)), spare));
    }
    if (AllLanes(allActive)) {
        for (int i = 0; i < frames; ++i) {
            step.template Frame<kRated, kLifted>(c, x, i, s1, s2, s3, s4, c2, c3, anchor, f);
            overflow = OrLanes(overflow, ~FiniteLanes(f.n1 - f.n4));
            StoreLanes(y + i * kStride + first, f.out);
            if constexpr (kLifted) {
                c2 = f.d2;
                c3 = f.d3;
            }
            s1 = f.n1;
            s2 = f.n2;
            s3 = f.n3;
            s4 = f.n4;
        }
        overflow = AndNotLanes(overflow, spare);
    } else {
        for (int i = 0; i < frames; ++i) {
            step.template Frame<kRated, kLifted>(c, x, i, s1, s2, s3, s4, c2, c3, anchor, f);
            overflow = OrLanes(overflow, AndNotLanes(f.active, FiniteLanes(f.n1 - f.n4)));
            StoreLanes(y + i * kStride + first, SelectLanes(f.active, f.out, zero));
            if constexpr (kLifted) {
                c2 = SelectLanes(f.active, f.d2, c2);
                c3 = SelectLanes(f.active, f.d3, c3);
            }
            s1 = SelectLanes(f.active, f.n1, s1);
            s2 = SelectLanes(f.active, f.n2, s2);
            s3 = SelectLanes(f.active, f.n3, s3);
            s4 = SelectLanes(f.active, f.n4, s4);
        }
    }
    if (AnyLane(overflow)) {
        s1 = start1, s2 = start2, s3 = start3, s4 = start4;
        c2 = startChange2, c3 = startChange3;
        anchor = startAnchor;
        for (int i = 0; i < frames; ++i) {
            step.template Frame<kRated, kLifted>(c, x, i, s1, s2, s3, s4, c2, c3, anchor, f);
            const auto bad = ~FiniteLanes(f.n1 - f.n4);
            const auto runs = f.active & ~bad;
            StoreLanes(y + i * kStride + first, SelectLanes(runs, f.out, zero));
            // A stage that overflowed starts clean: the filter's Reset.
            const auto cleared = f.active & bad;
            if constexpr (kLifted) {
                c2 = SelectLanes(runs, f.d2, SelectLanes(cleared, zero, c2));
                c3 = SelectLanes(runs, f.d3, SelectLanes(cleared, zero, c3));
            }
            s1 = SelectLanes(runs, f.n1, SelectLanes(cleared, zero, s1));
            s2 = SelectLanes(runs, f.n2, SelectLanes(cleared, zero, s2));
            s3 = SelectLanes(runs, f.n3, SelectLanes(cleared, zero, s3));
            s4 = SelectLanes(runs, f.n4, SelectLanes(cleared, zero, s4));
        }
    }
    StoreLanes(s.stage1 + first, s1);
    StoreLanes(s.stage2 + first, s2);
    StoreLanes(s.stage3 + first, s3);
    StoreLanes(s.stage4 + first, s4);
    StoreLanes(s.lastCutoff + first, f.cv);
    StoreLanes(s.lastFeedback + first, f.fb);
    if constexpr (kLifted) {
        StoreLanes(s.change2 + first, c2);
        StoreLanes(s.change3 + first, c3);
    }
    if constexpr (kRated) {
        StoreLanes(s.anchorBase + first, anchor.base);
        StoreLanes(s.anchorReciprocal + first, anchor.reciprocal);
        StoreLanes(s.anchorPower + first, anchor.power);
    }
}

// Where a group's cutoffs hold over the frames and no lane has an input of 0 or not finite
// (lanes not in use count as held and active). A moving cutoff has mostly moved by the second or
// the last frame: only a cutoff the same there is compared frame by frame.
template <typename V>
inline __attribute__((always_inline)) bool HeldAndActive(const CascadeLanes& s, const double* c,
                                                         const double* x, int frames) noexcept
{
    constexpr int kStride = CascadeLanes::kLanes;
    const V zero{};
    if (AnyLane(LoadLanes<V>(s.lift) != zero)) // above 48 kHz frame by frame
        return false;
    const auto spare = LoadLanes<V>(s.inUse) == zero;
    const V firstCutoff = LoadLanes<V>(c);
    const auto sameAt = [&](int i) __attribute__((always_inline))
    {
        return LoadLanes<V>(c + i * kStride) == firstCutoff;
    };
    const auto activeAt = [&](int i) __attribute__((always_inline))
    {
        const V xv = LoadLanes<V>(x + i * kStride);
        return AndLanes(xv != zero, FiniteLanes(xv));
    };
    // Silence (an input of 0) mostly lasts longer than a frame: the first frame's inputs too.
    const auto likely =
        AndLanes(AndLanes(sameAt(frames > 1 ? 1 : 0), sameAt(frames - 1)), activeAt(0));
    if (!AllLanes(OrLanes(likely, spare)))
        return false;
    auto same = zero == zero;
    auto active = same;
    for (int i = 0; i < frames; ++i) {
        active = AndLanes(active, activeAt(i));
        same = AndLanes(same, sameAt(i));
    }
    return AllLanes(OrLanes(AndLanes(same, active), spare));
}

// A HeldAndActive group run on its own or beside another: its stages, its coefficient and
// feedback for the first frame and for the frames after it, and whether it overflowed.
template <typename V> struct HeldGroup {
    using M = decltype(V{} < V{});
    CascadeLanes& s;
    const CascadeStep<V> step;
    const double* c;
    const double* x;
    double* y;
    MapAnchor<V> anchor;
    V s1, s2, s3, s4;
    V g0, fb0, g1, fb1;
    M overflow;
    CascadeFrame<V> f{};

    inline __attribute__((always_inline))
    HeldGroup(CascadeLanes& lanes, const double* cutoffs, const double* inputs, double* outputs,
              int frames) noexcept
        : s(lanes), step(lanes, 0), c(cutoffs), x(inputs),
          y(outputs), anchor{LoadLanes<V>(lanes.anchorBase), LoadLanes<V>(lanes.anchorReciprocal),
                             LoadLanes<V>(lanes.anchorPower)},
          s1(LoadLanes<V>(lanes.stage1)), s2(LoadLanes<V>(lanes.stage2)),
          s3(LoadLanes<V>(lanes.stage3)), s4(LoadLanes<V>(lanes.stage4)), overflow(V{} != V{})
    {
        // The first frame may take a new anchor; from the second on the anchor and the
        // coefficient stay what the second frame makes them, as frame after frame would.
        const auto tune = [&](int i, V& g) __attribute__((always_inline))
        {
            if (step.rated)
                step.template Tune<true>(c, i, anchor, f, g);
            else
                step.template Tune<false>(c, i, anchor, f, g);
        };
        tune(0, g0);
        fb0 = f.fb;
        g1 = g0;
        fb1 = fb0;
        if (frames > 1 && step.rated) {
            tune(1, g1);
            fb1 = f.fb;
        }
    }

    inline __attribute__((always_inline)) void Frame(int i, const V& g, const V& fb) noexcept
    {
        constexpr int kStride = CascadeLanes::kLanes;
        f.fb = fb;
        step.template Stages<false>(x, i, g, g, s1, s2, s3, s4, s1, s1, f);
        overflow = OrLanes(overflow, ~FiniteLanes(f.n1 - f.n4));
        StoreLanes(y + i * kStride, f.out);
        s1 = f.n1;
        s2 = f.n2;
        s3 = f.n3;
        s4 = f.n4;
    }

    // Writes the state back; false where a lane in use overflowed, which leaves it untouched
    // for a run of the group on its own.
    inline __attribute__((always_inline)) bool Store(int frames) noexcept
    {
        const V zero{};
        if (AnyLane(AndNotLanes(overflow, LoadLanes<V>(s.inUse) == zero)))
            return false;
        StoreLanes(s.stage1, s1);
        StoreLanes(s.stage2, s2);
        StoreLanes(s.stage3, s3);
        StoreLanes(s.stage4, s4);
        StoreLanes(s.lastCutoff, step.Cutoff(c, frames - 1));
        StoreLanes(s.lastFeedback, frames > 1 ? fb1 : fb0);
        StoreLanes(s.anchorBase, anchor.base);
        StoreLanes(s.anchorReciprocal, anchor.reciprocal);
        StoreLanes(s.anchorPower, anchor.power);
        return true;
    }
};

// Frame by frame, each frame's coefficient from its cutoff.
template <typename V>
inline __attribute__((always_inline)) void RunMoving(CascadeLanes& s, int first, const double* c,
                                                     const double* x, double* y,
                                                     int frames) noexcept
{
    const CascadeStep<V> step(s, first);
    if (step.lifted)
        RunLanesAs<V, true, true>(s, step, first, c, x, y, frames);
    else if (step.rated)
        RunLanesAs<V, true, false>(s, step, first, c, x, y, frames);
    else
        RunLanesAs<V, false, false>(s, step, first, c, x, y, frames);
}

// A HeldAndActive group with its coefficient and feedback made once; false (nothing written
// back) where a lane overflowed.
template <typename V>
inline __attribute__((always_inline)) bool RunHeld(CascadeLanes& s, const double* c,
                                                   const double* x, double* y, int frames) noexcept
{
    HeldGroup<V> g(s, c, x, y, frames);
    g.Frame(0, g.g0, g.fb0);
    for (int i = 1; i < frames; ++i)
        g.Frame(i, g.g1, g.fb1);
    return g.Store(frames);
}

template <typename V>
inline __attribute__((always_inline)) void RunLanes(CascadeLanes& s, int first, const double* c,
                                                    const double* x, double* y, int frames) noexcept
{
    if (first == 0 && HeldAndActive<V>(s, c, x, frames) && RunHeld<V>(s, c, x, y, frames))
        return;
    RunMoving<V>(s, first, c, x, y, frames);
}

// Two groups in one loop where both are HeldAndActive: each group's frame waits on its
// stages' recurrence, and the two recurrences overlap. Otherwise (or where one overflowed) each
// runs on its own.
template <typename V>
inline __attribute__((always_inline)) void
RunTwoGroups(CascadeLanes& a, const double* ca, const double* xa, double* ya, CascadeLanes& b,
             const double* cb, const double* xb, double* yb, int frames) noexcept
{
    const bool heldA = HeldAndActive<V>(a, ca, xa, frames);
    if (!heldA || !HeldAndActive<V>(b, cb, xb, frames)) {
        if (!heldA || !RunHeld<V>(a, ca, xa, ya, frames))
            RunMoving<V>(a, 0, ca, xa, ya, frames);
        if (heldA)
            RunMoving<V>(b, 0, cb, xb, yb, frames);
        else
            RunLanes<V>(b, 0, cb, xb, yb, frames);
        return;
    }
    HeldGroup<V> ga(a, ca, xa, ya, frames);
    HeldGroup<V> gb(b, cb, xb, yb, frames);
    ga.Frame(0, ga.g0, ga.fb0);
    gb.Frame(0, gb.g0, gb.fb0);
    for (int i = 1; i < frames; ++i) {
        ga.Frame(i, ga.g1, ga.fb1);
        gb.Frame(i, gb.g1, gb.fb1);
    }
    if (!ga.Store(frames))
        RunMoving<V>(a, 0, ca, xa, ya, frames);
    if (!gb.Store(frames))
        RunMoving<V>(b, 0, cb, xb, yb, frames);
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void
RunTwoGroupsAvx2(CascadeLanes& a, const double* ca, const double* xa, double* ya, CascadeLanes& b,
                 const double* cb, const double* xb, double* yb, int frames) noexcept
{
    RunTwoGroups<SimdLanes<4>::V>(a, ca, xa, ya, b, cb, xb, yb, frames);
}
#endif

// The kernel for the lane dispatch (LaneDispatch.h).
struct CascadeLanesKernel {
    template <typename V>
    static inline __attribute__((always_inline)) void Run(CascadeLanes& s, int firstLane,
                                                          const double* c, const double* x,
                                                          double* y, int frames) noexcept
    {
        RunLanes<V>(s, firstLane, c, x, y, frames);
    }
};

} // namespace

int CascadeLanes::Add(VlFilterPaulKellett& filter, double newResonance) noexcept
{
    const int lane = used++;
    filters[lane] = &filter;
    inUse[lane] = 1.0;
    stage1[lane] = filter.stage1;
    stage2[lane] = filter.stage2;
    stage3[lane] = filter.stage3;
    stage4[lane] = filter.stage4;
    offset[lane] = filter.cutoffOffset;
    resonance[lane] = ClampNanToLow(newResonance, 0.0, 1.0);
    lowPass[lane] = filter.mode == VlFilterPaulKellett::kLowPass ? 1.0 : 0.0;
    highPass[lane] = filter.mode == VlFilterPaulKellett::kHighPass ? 1.0 : 0.0;
    bandPass[lane] = filter.mode == VlFilterPaulKellett::kBandPass ? 1.0 : 0.0;
    curve[lane] = filter.cutoffCurve == 1 || filter.cutoffCurve == 2 ? filter.cutoffCurve : 0;
    rateExponent[lane] = filter.rateExponent;
    anchorBase[lane] = filter.anchorBase;
    anchorReciprocal[lane] = filter.anchorReciprocal;
    anchorPower[lane] = filter.anchorPower;
    lift[lane] = filter.lift;
    liftFall[lane] = filter.liftFall;
    change2[lane] = filter.change2;
    change3[lane] = filter.change3;
    return lane;
}

bool CascadeLanes::Prepare(int frames) noexcept
{
    if (frames <= 0 || used == 0)
        return false;
    // Lanes past the used ones run silent. Lane by lane without a loop, which the compiler
    // would otherwise split into a memset call per field: more than a short run costs.
    const auto silence = [this](int lane) {
        stage1[lane] = stage2[lane] = stage3[lane] = stage4[lane] = 0.0;
        offset[lane] = resonance[lane] = 0.0;
        lowPass[lane] = highPass[lane] = bandPass[lane] = curve[lane] = 0.0;
        rateExponent[lane] = 1.0;
        anchorBase[lane] = -1.0;
        anchorReciprocal[lane] = anchorPower[lane] = 1.0;
        lift[lane] = liftFall[lane] = change2[lane] = change3[lane] = 0.0;
    };
    static_assert(kLanes == 4);
    if (used < 2)
        silence(1);
    if (used < 3)
        silence(2);
    if (used < 4)
        silence(3);
    ran = true;
    return true;
}

void CascadeLanes::Run(const double* c, const double* x, double* y, int frames) noexcept
{
    if (Prepare(frames))
        RunLanesOnActivePath<CascadeLanesKernel>(*this, c, x, y, frames);
}

void CascadeLanes::RunTwo(CascadeLanes& a, const double* ca, const double* xa, double* ya,
                          CascadeLanes& b, const double* cb, const double* xb, double* yb,
                          int frames) noexcept
{
#if defined(__x86_64__)
    if (ActiveSimdLevel() == SimdLevel::kAvx2Fma && a.Prepare(frames) && b.Prepare(frames)) {
        RunTwoGroupsAvx2(a, ca, xa, ya, b, cb, xb, yb, frames);
        return;
    }
#endif
    a.Run(ca, xa, ya, frames);
    b.Run(cb, xb, yb, frames);
}

void CascadeLanes::RunBaseline(const double* c, const double* x, double* y, int frames) noexcept
{
    if (frames <= 0 || used == 0)
        return;
    ran = true;
    RunLanesOnBaseline<CascadeLanesKernel>(*this, c, x, y, frames);
}

void CascadeLanes::Release(int lane) noexcept
{
    if (filters[lane] != nullptr) {
        VlFilterPaulKellett& filter = *filters[lane];
        filter.stage1 = stage1[lane];
        filter.stage2 = stage2[lane];
        filter.stage3 = stage3[lane];
        filter.stage4 = stage4[lane];
        filter.cutoff = lastCutoff[lane];
        filter.resonance = resonance[lane];
        filter.feedback = lastFeedback[lane];
        filter.mappedFrom = -1.0; // its value depends on the anchor, which moved here
        filter.anchorBase = anchorBase[lane];
        filter.anchorReciprocal = anchorReciprocal[lane];
        filter.anchorPower = anchorPower[lane];
        if (filter.lift != 0.0) { // other lanes ran beside lifted ones, untracked
            filter.change2 = change2[lane];
            filter.change3 = change3[lane];
        }
    }
    Free(lane);
}

void CascadeLanes::Free(int lane) noexcept
{
    filters[lane] = nullptr;
    inUse[lane] = 0.0;
}

void CascadeLanes::Finish() noexcept
{
    if (ran) {
        for (int lane = 0; lane < used; ++lane)
            Release(lane);
    }
    for (double& lane : inUse)
        lane = 0.0;
    used = 0;
    ran = false;
}

} // namespace Vorelan
