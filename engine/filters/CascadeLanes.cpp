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

// Each lane's anchor of its mapping to the rate, from and to CascadeLanes' anchor fields.
template <typename V>
inline __attribute__((always_inline)) PowerAnchor<V> LoadAnchor(const CascadeLanes& s,
                                                                int first) noexcept
{
    return {LoadLanes<V>(s.anchorAt + first),
            LoadLanes<V>(s.anchorReachSquared + first),
            LoadLanes<V>(s.anchorPower + first),
            LoadLanes<V>(s.anchorComplement + first),
            {LoadLanes<V>(s.anchorSlopes[0] + first), LoadLanes<V>(s.anchorSlopes[1] + first),
             LoadLanes<V>(s.anchorSlopes[2] + first), LoadLanes<V>(s.anchorSlopes[3] + first)}};
}

template <typename V>
inline __attribute__((always_inline)) void StoreAnchor(CascadeLanes& s, int first,
                                                       const PowerAnchor<V>& a) noexcept
{
    StoreLanes(s.anchorAt + first, a.at);
    StoreLanes(s.anchorReachSquared + first, a.reachSquared);
    StoreLanes(s.anchorPower + first, a.power);
    StoreLanes(s.anchorComplement + first, a.complement);
    for (int k = 0; k < 4; ++k)
        StoreLanes(s.anchorSlopes[k] + first, a.slopes[k]);
}

// The lanes of V from first: settings read once, the frame step.
template <typename V> struct CascadeStep {
    using M = decltype(V{} < V{});
    static constexpr int kStride = CascadeLanes::kLanes;
    V offset, res;
    M lowPass, highPass, bandPass, squared, cubed;
    V exponent; // 44100 / rate
    PowerSeries<V> series;
    V reach;          // how far u may go from an anchor (VlFilterPaulKellett::seriesReach)
    V lift, liftFall; // the stages' lift (VlFilterPaulKellett::LiftAt), where lifted
    M at44100;
    bool mapped; // curves are rare: their selects only then
    bool rated;  // a lane in use at another rate than 44.1 kHz: the coefficients' power only then
    bool lifted; // a lane above 48 kHz: the stages' lift only then (a lift of 0 changes none)
    bool banded; // a lane with the band-pass output (lanes not in use have none)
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
          lifted(rated && AnyLane(LoadLanes<V>(s.lift + firstLane) != 0.0)),
          banded(AnyLane(bandPass)), first(firstLane)
    {
        if (lifted) {
            lift = LoadLanes<V>(s.lift + firstLane);
            liftFall = LoadLanes<V>(s.liftFall + firstLane);
        }
        if (rated) {
            series = PowerSeriesOf(exponent);
            const V zero{};
            reach =
                SelectLanes(exponent <= 1.0, zero + PowerSeriesReachAt(1.0),
                            SelectLanes(exponent <= kPowerSeriesMostExponent,
                                        zero + PowerSeriesReachAt(kPowerSeriesMostExponent), zero));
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

    // The pole 1 - g (power) and g (complement) at each lane's rate for the coefficient g44 it
    // has at 44.1 kHz, as the filter's Coefficient maps it so that each stage keeps its corner in
    // Hz: a short series from the lane's anchor, the power in full (a new anchor) in a frame
    // where a lane moved out of its reach. Lanes at 44.1 kHz keep 1 - g44 and g44.
    inline __attribute__((always_inline)) PowerNearValues<V> Pole(const V& g44,
                                                                  PowerAnchor<V>& a) const noexcept
    {
        V d = g44 - a.at;
        const V room = PowerOutOfReach(d, a);
        if (AnySignSet(room)) [[unlikely]] {
            const auto far = room < V{};
            const V base = 1.0 - g44;
            const V power = SelectLanes(at44100, base, PowerLanes(base, exponent).power);
            PowerAnchor<V> fresh = PowerAnchorAt(g44, base, power, reach, series);
            // A lane at 44.1 kHz beside mapped ones takes a new anchor every frame (a reach below
            // 0): 1 - g and g themselves, exactly.
            fresh.reachSquared = SelectLanes(at44100, V{} - 1.0, fresh.reachSquared);
            fresh.complement = SelectLanes(at44100, g44, fresh.complement);
            a.at = SelectLanes(far, fresh.at, a.at);
            a.reachSquared = SelectLanes(far, fresh.reachSquared, a.reachSquared);
            a.power = SelectLanes(far, fresh.power, a.power);
            a.complement = SelectLanes(far, fresh.complement, a.complement);
            for (int k = 0; k < 4; ++k)
                a.slopes[k] = SelectLanes(far, fresh.slopes[k], a.slopes[k]);
            d = SelectLanes(far, V{}, d);
        }
        return PowerNear(d, a);
    }

    // The frame's cutoff, coefficient g and feedback; kRated where a lane in use runs at another
    // rate than 44.1 kHz.
    template <bool kRated>
    inline __attribute__((always_inline)) void Tune(const double* c, int i, PowerAnchor<V>& anchor,
                                                    CascadeFrame<V>& f, V& g) const noexcept
    {
        f.cv = Cutoff(c, i);
        g = Coefficient(f.cv);
        if constexpr (kRated) {
            const PowerNearValues<V> near = Pole(g, anchor);
            g = near.complement;
            f.fb = res + res / near.power;
        } else {
            f.fb = res + res / (1.0 - g);
        }
    }

    // The frame's four stages and output for the coefficient g and f.fb; kLifted where a lane
    // runs above 48 kHz (g44: g before its mapping to the rate; c2, c3: stages 2 and 3's last
    // steps), kBanded where a lane takes the band-pass output (without it, its lift and select
    // drop out).
    template <bool kLifted, bool kBanded = true>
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
            const V step = e * (e + 2.0);
            const V square = e * e;
            f.n2 = s2 + g * (f.n1 - s2);
            f.d2 = f.n2 - s2;
            f.n3 = s3 + g * (((f.n2 + step * f.d2) - square * c2) - s3);
            f.d3 = f.n3 - s3;
            f.n4 = s4 + g * (((f.n3 + step * f.d3) - square * c3) - s4);
            if constexpr (kBanded)
                band1 = f.n1 + e * (f.n1 - s1);
        } else {
            f.n2 = s2 + g * (f.n1 - s2);
            f.n3 = s3 + g * (f.n2 - s3);
            f.n4 = s4 + g * (f.n3 - s4);
        }
        V out = SelectLanes(lowPass, f.n4, zero);
        out = SelectLanes(highPass, f.xv - f.n4, out);
        if constexpr (kBanded)
            f.out = SelectLanes(bandPass, band1 - f.n4, out);
        else
            f.out = out;
    }

    // One frame; kRated where a lane in use runs at another rate than 44.1 kHz, kLifted where
    // one runs above 48 kHz, kBanded as for Stages.
    template <bool kRated, bool kLifted, bool kBanded = true>
    inline __attribute__((always_inline)) void
    Frame(const double* c, const double* x, int i, const V& s1, const V& s2, const V& s3,
          const V& s4, const V& c2, const V& c3, PowerAnchor<V>& anchor,
          CascadeFrame<V>& f) const noexcept
    {
        V g;
        Tune<kRated>(c, i, anchor, f, g);
        const V g44 = kLifted ? Coefficient(f.cv) : g;
        Stages<kLifted, kBanded>(x, i, g, g44, s1, s2, s3, s4, c2, c3, f);
    }
};

// The lanes of V from first over frames. The stages' recurrence is the time a frame takes, so
// the overflow check stays off it: a first pass keeps every stage that ran and only notes an
// overflow; where a lane overflowed, the frames are run again from the start (and from the same
// anchors) with the filter's reset at the frame it happens. The mapping to the rate runs beside
// the recurrence, which leaves room for it.
template <typename V, bool kRated, bool kLifted, bool kBanded = true>
inline __attribute__((always_inline)) void RunLanesAs(CascadeLanes& s, const CascadeStep<V>& step,
                                                      int first, const double* c, const double* x,
                                                      double* y, int frames) noexcept
{
    constexpr int kStride = CascadeLanes::kLanes;
    const V zero{};
    const PowerAnchor<V> startAnchor = LoadAnchor<V>(s, first);
    PowerAnchor<V> anchor = startAnchor;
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
            step.template Frame<kRated, kLifted, kBanded>(c, x, i, s1, s2, s3, s4, c2, c3, anchor,
                                                          f);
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
            step.template Frame<kRated, kLifted, kBanded>(c, x, i, s1, s2, s3, s4, c2, c3, anchor,
                                                          f);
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
            step.template Frame<kRated, kLifted, kBanded>(c, x, i, s1, s2, s3, s4, c2, c3, anchor,
                                                          f);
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
    if constexpr (kRated)
        StoreAnchor(s, first, anchor);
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
    PowerAnchor<V> anchor;
    V s1, s2, s3, s4;
    V g0, fb0, g1, fb1;
    M overflow;
    CascadeFrame<V> f{};

    inline __attribute__((always_inline))
    HeldGroup(CascadeLanes& lanes, const double* cutoffs, const double* inputs, double* outputs,
              int frames) noexcept
        : s(lanes), step(lanes, 0), c(cutoffs), x(inputs), y(outputs),
          anchor(LoadAnchor<V>(lanes, 0)), s1(LoadLanes<V>(lanes.stage1)),
          s2(LoadLanes<V>(lanes.stage2)), s3(LoadLanes<V>(lanes.stage3)),
          s4(LoadLanes<V>(lanes.stage4)), overflow(V{} != V{})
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
        if (step.rated)
            StoreAnchor(s, 0, anchor);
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
    // Above 48 kHz a group without a band-pass lane drops the band-pass output's lift.
    if (step.lifted && step.banded)
        RunLanesAs<V, true, true>(s, step, first, c, x, y, frames);
    else if (step.lifted)
        RunLanesAs<V, true, true, false>(s, step, first, c, x, y, frames);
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
    if (filter.rateExponent != 1.0) {
        anchorAt[lane] = filter.anchor.at;
        anchorReachSquared[lane] = filter.anchor.reachSquared;
        anchorPower[lane] = filter.anchor.power;
        anchorComplement[lane] = filter.anchor.complement;
        for (int k = 0; k < 4; ++k)
            anchorSlopes[k][lane] = filter.anchor.slopes[k];
    } else { // no anchor: beside mapped lanes it takes one every frame
        anchorAt[lane] = -1.0;
        anchorReachSquared[lane] = 0.0;
    }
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
        // An anchor no cutoff leaves: the lane never takes the power (a pole of 1, g 0).
        anchorAt[lane] = 0.0;
        anchorReachSquared[lane] = 4.0;
        anchorPower[lane] = 1.0;
        anchorComplement[lane] = anchorSlopes[0][lane] = anchorSlopes[1][lane] =
            anchorSlopes[2][lane] = anchorSlopes[3][lane] = 0.0;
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
        filter.mappedFrom = -1.0;       // its value depends on the anchor, which moved here
        if (filter.rateExponent != 1.0) // at 44.1 kHz the filter keeps none
            filter.anchor = {anchorAt[lane],
                             anchorReachSquared[lane],
                             anchorPower[lane],
                             anchorComplement[lane],
                             {anchorSlopes[0][lane], anchorSlopes[1][lane], anchorSlopes[2][lane],
                              anchorSlopes[3][lane]}};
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
