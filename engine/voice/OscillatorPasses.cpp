#include "engine/voice/OscillatorPasses.h"

#include "engine/core/OnePoleSmoother.h"
#include "engine/core/SimdLanes.h"
#include "engine/core/SimdLevel.h"
#include "engine/voice/OscillatorSoftClip.h"

#include <algorithm>

namespace Vorelan {

namespace {

// Frames [i, i + W) of FeedOscillatorFilter; kSaturates false where no drive is above 0, kHeld
// where every drive is feed.heldDrive, above 0.
template <int W, bool kSaturates, bool kHeld>
inline __attribute__((always_inline)) void
FeedLanes(const FilterFeed& feed, const double* lfo, const double* sats, const double* envelopeG,
          double* samples, double* cutoffs, int i) noexcept
{
    using V = typename SimdLanes<W>::V;
    const V zero{};
    const V one = zero + 1.0;
    const V x = LoadLanes<V>(samples + i);
    const V l = LoadLanes<V>(lfo + i);
    // OscillatorSoftClip where the drive is above 0.
    V saturated = x;
    if constexpr (kSaturates) {
        // A held drive is one constant for every frame, which is above 0.
        const V drive = kHeld ? zero + feed.heldDrive : LoadLanes<V>(sats + i);
        const V held = MinLanes(one, MaxLanes(zero - 1.0, x)); // NaN stays NaN
        const V y = OscillatorSoftClipCurve(held) * MaxLanes(drive, zero + kOscillatorMinimumDrive);
        // Held to [-1, 1], NaN as 0.
        const V clipped = SelectLanes(y == y, MaxLanes(MinLanes(y, one), zero - 1.0), zero);
        saturated = kHeld ? clipped : SelectLanes(drive > zero, clipped, x);
    }
    // std::clamp(v, 0, 1), then non-finite as 0: below 0 and NaN give 0, infinity 1.
    const V v = feed.cutoff * LoadLanes<V>(envelopeG + i) * (1.0 + l * feed.lfoToFilter);
    StoreLanes(cutoffs + i, SelectLanes(OrLanes(v < zero, v != v), zero, MinLanes(v, one)));
    StoreLanes(samples + i, saturated * (1.0 + l * feed.lfoToVolume));
}

// a * b rounded before the sum it feeds at any width: the frames left over run two lanes inside
// the AVX2 function too, where GCC would fuse the sum into a multiply-add (Product leaves two lanes
// alone, as SSE2 has none).
template <typename V>
inline __attribute__((always_inline)) V ProductAtAnyWidth(const V& a, const V& b) noexcept
{
    V p = a * b;
#if defined(__GNUC__) && !defined(__clang__) && defined(__SSE2__)
    asm("" : "+x"(p));
#endif
    return p;
}

// Frames [i, i + W) of MixVolumesAndPans for its first kCount sources; kRamps false where no
// source has a start ramp (a gain of 1, which leaves the product as it is).
template <int W, int kCount, bool kRamps>
inline __attribute__((always_inline)) void VolumePanLanes(const VolumePanSource* sources,
                                                          const VoiceBus& bus, int i) noexcept
{
    using V = typename SimdLanes<W>::V;
    const V one = V{} + 1.0;
    V rightSum{}, leftSum{};
    for (int n = 0; n < kCount; ++n) {
        const VolumePanSource& source = sources[n];
        V s = LoadLanes<V>(source.samples + i) * LoadLanes<V>(source.volumes + i);
        if (kRamps && source.ramps != nullptr)
            s = s * LoadLanes<V>(source.ramps + i);
        const V pan = LoadLanes<V>(source.pans + i);
        // The pan law as a factor per side: below the middle 2 p on the right and 1 on the left,
        // from it on 1 on the right and 1 - 2 (p - 0.5) on the left. The minimum with 1 picks
        // them (each is at most 1 on its own side and at least 1 on the other), and a NaN pan
        // takes 1 on the right and NaN on the left as the comparison below the middle does; a
        // factor of 1 gives s itself, bit for bit.
        const V rightFactor = MinLanes(2.0 * pan, one);
        const V leftFactor = MinLanes(one, 1.0 - 2.0 * (pan - 0.5));
        rightSum = rightSum + ProductAtAnyWidth(rightFactor, s);
        leftSum = leftSum + ProductAtAnyWidth(leftFactor, s);
    }
    const V gain = bus.velocity * LoadLanes<V>(bus.envelope + i);
    const V scaledClick = gain * LoadLanes<V>(bus.click + i);
    StoreLanes(bus.left + i, LoadLanes<V>(bus.left + i) + (leftSum * gain + scaledClick));
    StoreLanes(bus.right + i, LoadLanes<V>(bus.right + i) + (rightSum * gain + scaledClick));
}

// The narrowest form for a frame left over: two lanes over a padded copy.
template <bool kSaturates, bool kHeld>
inline __attribute__((always_inline)) void FeedOne(const FilterFeed& feed, const double* lfo,
                                                   const double* sats, const double* envelopeG,
                                                   double* samples, double* cutoffs, int i) noexcept
{
    // The drives are read only where the lanes take them: without saturation or with a held
    // drive the caller's sats need not be read at all.
    double l[2] = {lfo[i], 0.0}, d[2] = {kSaturates && !kHeld ? sats[i] : 0.0, 0.0};
    double g[2] = {envelopeG[i], 0.0};
    double x[2] = {samples[i], 0.0}, c[2] = {};
    FeedLanes<2, kSaturates, kHeld>(feed, l, d, g, x, c, 0);
    samples[i] = x[0];
    cutoffs[i] = c[0];
}

template <int kCount, bool kRamps>
inline __attribute__((always_inline)) void VolumePanOne(const VolumePanSource* sources,
                                                        const VoiceBus& bus, int i) noexcept
{
    // Each source's and the bus's frame i in the first lane of a padded copy.
    constexpr int kCopies = std::max(kCount, 1);
    double copies[kCopies][4][2] = {};
    VolumePanSource padded[kCopies];
    for (int n = 0; n < kCount; ++n) {
        const VolumePanSource& source = sources[n];
        double(&c)[4][2] = copies[n];
        c[0][0] = source.samples[i];
        c[1][0] = source.volumes[i];
        c[2][0] = source.pans[i];
        c[3][0] = source.ramps != nullptr ? source.ramps[i] : 1.0;
        padded[n] = VolumePanSource{c[0], c[1], c[2], source.ramps != nullptr ? c[3] : nullptr};
    }
    double envelope[2] = {bus.envelope[i], 0.0}, click[2] = {bus.click[i], 0.0};
    double left[2] = {bus.left[i], 0.0}, right[2] = {bus.right[i], 0.0};
    VolumePanLanes<2, kCount, kRamps>(padded, VoiceBus{bus.velocity, envelope, click, left, right},
                                      0);
    bus.left[i] = left[0];
    bus.right[i] = right[0];
}

template <int W, bool kSaturates, bool kHeld>
inline __attribute__((always_inline)) void
FeedRun(const FilterFeed& feed, const double* lfo, const double* sats, const double* envelopeG,
        double* samples, double* cutoffs, int frames) noexcept
{
    // Whole vectors of W frames, then the rest one frame at a time. No lambdas here: their
    // bodies would be functions of their own, compiled without the caller's AVX2.
    int i = 0;
    for (; i + W <= frames; i += W)
        FeedLanes<W, kSaturates, kHeld>(feed, lfo, sats, envelopeG, samples, cutoffs, i);
    for (; i < frames; ++i)
        FeedOne<kSaturates, kHeld>(feed, lfo, sats, envelopeG, samples, cutoffs, i);
}

template <int W>
inline __attribute__((always_inline)) void
FeedFrames(const FilterFeed& feed, const double* lfo, const double* sats, const double* envelopeG,
           double* samples, double* cutoffs, int frames) noexcept
{
    // The feed in a local: the stores could alias the caller's, which would reload it every
    // vector.
    const FilterFeed local = feed;
    if (local.saturates && local.heldDrive > 0.0)
        FeedRun<W, true, true>(local, lfo, sats, envelopeG, samples, cutoffs, frames);
    else if (local.saturates)
        FeedRun<W, true, false>(local, lfo, sats, envelopeG, samples, cutoffs, frames);
    else
        FeedRun<W, false, false>(local, lfo, sats, envelopeG, samples, cutoffs, frames);
}

template <int W, int kCount, bool kRamps>
inline __attribute__((always_inline)) void VolumePanRun(const VolumePanSource* sources,
                                                        const VoiceBus& bus, int frames) noexcept
{
    int i = 0;
    for (; i + W <= frames; i += W)
        VolumePanLanes<W, kCount, kRamps>(sources, bus, i);
    for (; i < frames; ++i)
        VolumePanOne<kCount, kRamps>(sources, bus, i);
}

template <int W, bool kRamps>
inline __attribute__((always_inline)) void VolumePanCounted(const VolumePanSource* sources,
                                                            int count, const VoiceBus& bus,
                                                            int frames) noexcept
{
    switch (count) {
    case 0:
        VolumePanRun<W, 0, kRamps>(sources, bus, frames);
        break;
    case 1:
        VolumePanRun<W, 1, kRamps>(sources, bus, frames);
        break;
    case 2:
        VolumePanRun<W, 2, kRamps>(sources, bus, frames);
        break;
    case 3:
        VolumePanRun<W, 3, kRamps>(sources, bus, frames);
        break;
    default:
        VolumePanRun<W, kMostVolumePanSources, kRamps>(sources, bus, frames);
        break;
    }
}

template <int W>
inline __attribute__((always_inline)) void
VolumePanFrames(const VolumePanSource* sources, int count, const VoiceBus& bus, int frames) noexcept
{
    // The sources and the bus in locals: the stores could alias them, which would reload them
    // every vector. The count and whether any source ramps are taken once, for the loop's sake.
    VolumePanSource local[kMostVolumePanSources];
    count = std::clamp(count, 0, kMostVolumePanSources);
    bool ramps = false;
    for (int n = 0; n < count; ++n) {
        local[n] = sources[n];
        ramps = ramps || local[n].ramps != nullptr;
    }
    const VoiceBus localBus = bus;
    if (ramps)
        VolumePanCounted<W, true>(local, count, localBus, frames);
    else
        VolumePanCounted<W, false>(local, count, localBus, frames);
}

// M sweeps (M <= W) in the lanes of one vector, a frame per step; the lanes past M run on
// zeros and are never stored.
template <int W, int M>
inline __attribute__((always_inline)) void PanLanes(const PanSweep* sweeps, int frames) noexcept
{
    using V = typename SimdLanes<W>::V;
    V keep{}, take{}, depth{}, pan{}, value{};
    const double* lfo[M];
    double* out[M];
    for (int j = 0; j < M; ++j) {
        keep[j] = sweeps[j].smoother->keep;
        take[j] = sweeps[j].smoother->take;
        value[j] = sweeps[j].smoother->value;
        depth[j] = sweeps[j].lfoToPan;
        pan[j] = sweeps[j].pan;
        lfo[j] = sweeps[j].lfo;
        out[j] = sweeps[j].pans;
    }
    for (int i = 0; i < frames; ++i) {
        V l{};
        for (int j = 0; j < M; ++j)
            l[j] = lfo[j][i];
        value = keep * value + take * (l * depth * 0.5 + pan);
        for (int j = 0; j < M; ++j)
            out[j][i] = value[j];
    }
    for (int j = 0; j < M; ++j)
        sweeps[j].smoother->value = value[j];
}

// Three or four sweeps (M) in the lanes of two SSE2 registers, a frame per step: each register
// runs PanLanes<2, ...>'s operations, and the two smoothers' chains overlap in one loop where one
// pass after the other would wait out each in turn. Lanes past M run on zeros, never stored.
template <int M>
inline __attribute__((always_inline)) void PanQuad(const PanSweep* sweeps, int frames) noexcept
{
    static_assert(M == 3 || M == 4);
    using V = typename SimdLanes<2>::V;
    V keep[2]{}, take[2]{}, depth[2]{}, pan[2]{}, value[2]{};
    for (int j = 0; j < M; ++j) {
        keep[j / 2][j % 2] = sweeps[j].smoother->keep;
        take[j / 2][j % 2] = sweeps[j].smoother->take;
        value[j / 2][j % 2] = sweeps[j].smoother->value;
        depth[j / 2][j % 2] = sweeps[j].lfoToPan;
        pan[j / 2][j % 2] = sweeps[j].pan;
    }
    V v0 = value[0], v1 = value[1];
    const V k0 = keep[0], k1 = keep[1], t0 = take[0], t1 = take[1];
    const V d0 = depth[0], d1 = depth[1], p0 = pan[0], p1 = pan[1];
    const double* l0 = sweeps[0].lfo;
    const double* l1 = sweeps[1].lfo;
    const double* l2 = sweeps[2].lfo;
    const double* l3 = M == 4 ? sweeps[3].lfo : nullptr;
    double* o0 = sweeps[0].pans;
    double* o1 = sweeps[1].pans;
    double* o2 = sweeps[2].pans;
    double* o3 = M == 4 ? sweeps[3].pans : nullptr;
    for (int i = 0; i < frames; ++i) {
        const V a{l0[i], l1[i]};
        const V b{l2[i], M == 4 ? l3[i] : 0.0};
        v0 = k0 * v0 + t0 * (a * d0 * 0.5 + p0);
        v1 = k1 * v1 + t1 * (b * d1 * 0.5 + p1);
        o0[i] = v0[0];
        o1[i] = v0[1];
        o2[i] = v1[0];
        if constexpr (M == 4)
            o3[i] = v1[1];
    }
    for (int j = 0; j < M; ++j)
        sweeps[j].smoother->value = j < 2 ? v0[j] : v1[j - 2];
}

// Three or four sweeps in one pass over two registers; otherwise pairs of sweeps in two lanes,
// a last one alone.
inline __attribute__((always_inline)) void PanPairs(const PanSweep* sweeps, int count,
                                                    int frames) noexcept
{
    if (count == 3) {
        PanQuad<3>(sweeps, frames);
        return;
    }
    if (count == 4) {
        PanQuad<4>(sweeps, frames);
        return;
    }
    int n = 0;
    for (; n + 2 <= count; n += 2)
        PanLanes<2, 2>(sweeps + n, frames);
    if (n < count)
        PanLanes<2, 1>(sweeps + n, frames);
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void PanAvx2(const PanSweep* sweeps, int count,
                                                 int frames) noexcept
{
    switch (count) {
    case 1:
        PanLanes<4, 1>(sweeps, frames);
        break;
    case 2:
        PanLanes<4, 2>(sweeps, frames);
        break;
    case 3:
        PanLanes<4, 3>(sweeps, frames);
        break;
    default:
        PanLanes<4, 4>(sweeps, frames);
        break;
    }
}

__attribute__((target("avx2,fma"))) void FeedAvx2(const FilterFeed& feed, const double* lfo,
                                                  const double* sats, const double* envelopeG,
                                                  double* samples, double* cutoffs,
                                                  int frames) noexcept
{
    FeedFrames<4>(feed, lfo, sats, envelopeG, samples, cutoffs, frames);
}

__attribute__((target("avx2,fma"))) void VolumePanAvx2(const VolumePanSource* sources, int count,
                                                       const VoiceBus& bus, int frames) noexcept
{
    VolumePanFrames<4>(sources, count, bus, frames);
}
#endif

} // namespace

void FeedOscillatorFilter(const FilterFeed& feed, const double* lfo, const double* sats,
                          const double* envelopeG, double* samples, double* cutoffs,
                          int frames) noexcept
{
#if defined(__x86_64__)
    if (ActiveSimdLevel() == SimdLevel::kAvx2Fma) {
        FeedAvx2(feed, lfo, sats, envelopeG, samples, cutoffs, frames);
        return;
    }
#endif
    FeedFrames<2>(feed, lfo, sats, envelopeG, samples, cutoffs, frames);
}

void MixVolumesAndPans(const VolumePanSource* sources, int count, const VoiceBus& bus,
                       int frames) noexcept
{
#if defined(__x86_64__)
    if (ActiveSimdLevel() == SimdLevel::kAvx2Fma) {
        VolumePanAvx2(sources, count, bus, frames);
        return;
    }
#endif
    VolumePanFrames<2>(sources, count, bus, frames);
}

void SmoothPans(const PanSweep* sweeps, int count, int frames) noexcept
{
    if (count <= 0)
        return;
#if defined(__x86_64__)
    if (ActiveSimdLevel() == SimdLevel::kAvx2Fma) {
        PanAvx2(sweeps, count, frames);
        return;
    }
#endif
    PanPairs(sweeps, count, frames);
}

void SmoothPansBaseline(const PanSweep* sweeps, int count, int frames) noexcept
{
    PanPairs(sweeps, count, frames);
}

void FeedOscillatorFilterBaseline(const FilterFeed& feed, const double* lfo, const double* sats,
                                  const double* envelopeG, double* samples, double* cutoffs,
                                  int frames) noexcept
{
    FeedFrames<2>(feed, lfo, sats, envelopeG, samples, cutoffs, frames);
}

void MixVolumesAndPansBaseline(const VolumePanSource* sources, int count, const VoiceBus& bus,
                               int frames) noexcept
{
    VolumePanFrames<2>(sources, count, bus, frames);
}

} // namespace Vorelan
