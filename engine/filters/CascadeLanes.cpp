#include "engine/filters/CascadeLanes.h"

#include "engine/core/LaneDispatch.h"
#include "engine/core/SimdLanes.h"

namespace Vorelan {

namespace {

// The lanes [first, first + W) of the group over frames.
template <int W>
inline __attribute__((always_inline)) void RunLanes(CascadeLanes& s, int first, const double* c,
                                                    const double* x, double* y, int frames) noexcept
{
    using V = typename SimdLanes<W>::V;
    constexpr int kStride = CascadeLanes::kLanes;
    V s1 = LoadLanes<V>(s.stage1 + first), s2 = LoadLanes<V>(s.stage2 + first);
    V s3 = LoadLanes<V>(s.stage3 + first), s4 = LoadLanes<V>(s.stage4 + first);
    const V offset = LoadLanes<V>(s.offset + first);
    const V res = LoadLanes<V>(s.resonance + first);
    const auto lowPass = LoadLanes<V>(s.lowPass + first) == 1.0;
    const auto highPass = LoadLanes<V>(s.highPass + first) == 1.0;
    const auto bandPass = LoadLanes<V>(s.bandPass + first) == 1.0;
    const auto squared = LoadLanes<V>(s.curve + first) == 1.0;
    const auto cubed = LoadLanes<V>(s.curve + first) == 2.0;
    const bool mapped = AnyLane(squared | cubed); // curves are rare: their selects only then
    const V zero{};
    V cv = zero, fb = zero;
    for (int i = 0; i < frames; ++i) {
        // The cutoff as Process maps it: non-finite as 0, through the curve, non-finite as 0.
        cv = LoadLanes<V>(c + i * kStride + first);
        cv = SelectLanes(FiniteLanes(cv), cv, zero);
        if (mapped) {
            const V cc2 = cv * cv;
            cv = SelectLanes(squared, cc2, SelectLanes(cubed, cc2 * cv, cv));
            cv = SelectLanes(FiniteLanes(cv), cv, zero);
        }
        // The coefficient held to [0.01, 0.99] as ClampNanToLow does it, then the feedback.
        const V g = MinLanes(MaxLanes(cv + offset, zero + 0.01), zero + 0.99);
        fb = res + res / (1.0 - g);
        const V xv = LoadLanes<V>(x + i * kStride + first);
        // A zero or non-finite input gives 0 and leaves the stages.
        const auto active = (xv != zero) & FiniteLanes(xv);
        const V n1 = s1 + g * ((xv - s1) + fb * (s1 - s2));
        const V n2 = s2 + g * (n1 - s2);
        const V n3 = s3 + g * (n2 - s3);
        const V n4 = s4 + g * (n3 - s4);
        const auto bad = ~FiniteLanes(n1 - n4);
        V out = SelectLanes(lowPass, n4, zero);
        out = SelectLanes(highPass, xv - n4, out);
        out = SelectLanes(bandPass, n1 - n4, out);
        const auto runs = active & ~bad;
        StoreLanes(y + i * kStride + first, SelectLanes(runs, out, zero));
        // A stage that overflowed starts clean: the filter's Reset.
        const auto cleared = active & bad;
        s1 = SelectLanes(runs, n1, SelectLanes(cleared, zero, s1));
        s2 = SelectLanes(runs, n2, SelectLanes(cleared, zero, s2));
        s3 = SelectLanes(runs, n3, SelectLanes(cleared, zero, s3));
        s4 = SelectLanes(runs, n4, SelectLanes(cleared, zero, s4));
    }
    StoreLanes(s.stage1 + first, s1);
    StoreLanes(s.stage2 + first, s2);
    StoreLanes(s.stage3 + first, s3);
    StoreLanes(s.stage4 + first, s4);
    StoreLanes(s.lastCutoff + first, cv);
    StoreLanes(s.lastFeedback + first, fb);
}

// The kernel for the lane dispatch (LaneDispatch.h).
struct CascadeLanesKernel {
    template <int W>
    static inline __attribute__((always_inline)) void Run(CascadeLanes& s, int firstLane,
                                                          const double* c, const double* x,
                                                          double* y, int frames) noexcept
    {
        RunLanes<W>(s, firstLane, c, x, y, frames);
    }
};

} // namespace

int CascadeLanes::Add(VlFilterPaulKellett& filter, double newResonance) noexcept
{
    const int lane = used++;
    filters[lane] = &filter;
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
    return lane;
}

void CascadeLanes::Run(const double* c, const double* x, double* y, int frames) noexcept
{
    if (frames <= 0 || used == 0)
        return;
    // Lanes past the used ones run silent.
    for (int lane = used; lane < kLanes; ++lane) {
        stage1[lane] = stage2[lane] = stage3[lane] = stage4[lane] = 0.0;
        offset[lane] = resonance[lane] = 0.0;
        lowPass[lane] = highPass[lane] = bandPass[lane] = curve[lane] = 0.0;
    }
    ran = true;
    RunLanesOnActivePath<CascadeLanesKernel>(*this, c, x, y, frames);
}

void CascadeLanes::RunBaseline(const double* c, const double* x, double* y, int frames) noexcept
{
    if (frames <= 0 || used == 0)
        return;
    ran = true;
    RunLanesOnBaseline<CascadeLanesKernel>(*this, c, x, y, frames);
}

void CascadeLanes::Finish() noexcept
{
    if (ran) {
        for (int lane = 0; lane < used; ++lane) {
            VlFilterPaulKellett& filter = *filters[lane];
            filter.stage1 = stage1[lane];
            filter.stage2 = stage2[lane];
            filter.stage3 = stage3[lane];
            filter.stage4 = stage4[lane];
            filter.cutoff = lastCutoff[lane];
            filter.resonance = resonance[lane];
            filter.feedback = lastFeedback[lane];
        }
    }
    used = 0;
    ran = false;
}

} // namespace Vorelan
