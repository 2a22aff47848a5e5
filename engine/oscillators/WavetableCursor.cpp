#include "engine/oscillators/WavetableCursor.h"

#include "engine/core/Avx2Lanes.h"
#include "engine/core/SimdLanes.h"
#include "engine/core/SimdLevel.h"

#include <algorithm>
#include <limits>

namespace Vorelan {

namespace {

#if defined(__x86_64__)
constexpr int kPiece = 64; // phases stepped ahead of their reads

// A frame's value from its phase, as AddRunBaseline reads it.
[[gnu::always_inline]] inline double ReadOne(const double* samples, int size, double t) noexcept
{
    const double p = size * t;
    int j = static_cast<int>(p);
    if (j >= size)
        j = size - 1;
    const int next = j + 1 < size ? j + 1 : 0;
    const double a = samples[j];
    const double b = samples[next];
    return a + Product(b - a, p - j);
}

// Adds the values at n phases of one band to out, four frames a register: the same operations
// as one frame at a time (truncation, the index held below the length, the next index wrapped).
__attribute__((target("avx2,fma"))) void
AddReadsAvx2(const double* samples, int size, const double* phases, double* out, int n) noexcept
{
    const __m256d length = _mm256_set1_pd(size);
    const __m128i lastIndex = _mm_set1_epi32(size - 1);
    const __m128i lengthIndex = _mm_set1_epi32(size);
    const __m128i one = _mm_set1_epi32(1);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d p = _mm256_mul_pd(length, _mm256_loadu_pd(phases + i));
        const __m128i j = _mm_min_epi32(_mm256_cvttpd_epi32(p), lastIndex);
        __m128i next = _mm_add_epi32(j, one);
        next = _mm_and_si128(next, _mm_cmplt_epi32(next, lengthIndex));
        const __m256d a = GatherLanes(samples, j);
        const __m256d b = GatherLanes(samples, next);
        const __m256d value = a + RoundedProduct((b - a) * (p - _mm256_cvtepi32_pd(j)));
        _mm256_storeu_pd(out + i, _mm256_loadu_pd(out + i) + value);
    }
    for (; i < n; ++i)
        out[i] += ReadOne(samples, size, phases[i]);
}

// The band of increment dt (as NextSample picks it) and the increments that share it.
struct Band {
    const BandLimitedTable* table;
    double bottom, top;
};

[[gnu::always_inline]] inline Band BandOf(const BandLimitedOscillator& osc, double dt) noexcept
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const int last = osc.count - 1;
    int k = 0;
    while (k < last && dt >= osc.tables[k].topFrequency)
        ++k;
    Band band{&osc.tables[k], -kInfinity, kInfinity};
    if (k > 0)
        band.bottom = osc.tables[k - 1].topFrequency;
    if (k < last)
        band.top = osc.tables[k].topFrequency;
    return band;
}

// Whether every one of n increments lies in the band: comparisons in the lanes of V, one test at
// the end instead of a branch per frame. A NaN lies in no band.
template <typename V>
[[gnu::always_inline]] inline bool StepsInBand(const double* steps, int n,
                                               const Band& band) noexcept
{
    constexpr int kLanes = sizeof(V) / sizeof(double);
    const V bottom = Broadcast<V>(band.bottom), top = Broadcast<V>(band.top);
    auto inside = V{} == V{};
    int k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        const V step = LoadLanes<V>(steps + k);
        inside = AndLanes(inside, AndLanes(step >= bottom, step < top));
    }
    bool all = AllLanes(inside);
    for (; k < n; ++k)
        all = all && steps[k] >= band.bottom && steps[k] < band.top;
    return all;
}

// AddRun on AVX2: runs of frames that stay in one band step their phases, then read. (On the
// SSE2 baseline the runs stay frame by frame, AddRunBaseline: stepped ahead and read two frames
// a register they take fewer instructions but more time, the loads lane by lane waiting on the
// indices.)
__attribute__((target("avx2,fma"))) void AddRunAvx2(WavetableCursor& cursor,
                                                    const BandLimitedOscillator& osc,
                                                    const double* increments, double* out,
                                                    int frames) noexcept
{
    double t = cursor.phase;
    if (!(t >= 0.0 && t < 1.0)) // a phase set from outside [0, 1)
        t = WrapPhase(t);
    double phases[kPiece];
    int i = 0;
    while (i < frames) {
        // The band of frame i, which belongs to the run whatever its increment.
        const Band band = BandOf(osc, increments[i]);
        const int most = std::min(kPiece, frames - i);
        const double* steps = increments + i;
        int n = 0;
        // The whole piece in one band, as a rule.
        if (StepsInBand<SimdLanes<4>::V>(steps + 1, most - 1, band)) {
            for (; n < most; ++n) {
                phases[n] = t;
                t = WrapPhase(t + steps[n]);
            }
        } else {
            do {
                phases[n] = t;
                t = WrapPhase(t + steps[n]);
                ++n;
            } while (n < most && steps[n] >= band.bottom && steps[n] < band.top);
        }
        AddReadsAvx2(band.table->samples.get(), band.table->length, phases, out + i, n);
        i += n;
    }
    cursor.phase = t;
}

// AddRunAvx2 for a, then for b, over the same frames and oscillator: each run of frames in
// which both stay in their bands steps both phases in one loop (each chain of additions waits
// only on itself), then reads a's frames and b's, a's first as the runs one after the other add
// them. A frame's band is its own increment's whichever run it falls in.
__attribute__((target("avx2,fma"))) void AddRunPairAvx2(WavetableCursor& a, WavetableCursor& b,
                                                        const BandLimitedOscillator& osc,
                                                        const double* incrementsA,
                                                        const double* incrementsB, double* out,
                                                        int frames) noexcept
{
    double ta = a.phase, tb = b.phase;
    if (!(ta >= 0.0 && ta < 1.0)) // a phase set from outside [0, 1)
        ta = WrapPhase(ta);
    if (!(tb >= 0.0 && tb < 1.0))
        tb = WrapPhase(tb);
    double phasesA[kPiece], phasesB[kPiece];
    int i = 0;
    while (i < frames) {
        const Band bandA = BandOf(osc, incrementsA[i]);
        const Band bandB = BandOf(osc, incrementsB[i]);
        const int most = std::min(kPiece, frames - i);
        const double* stepsA = incrementsA + i;
        const double* stepsB = incrementsB + i;
        int n = 0;
        // The whole piece in both bands, as a rule.
        if (StepsInBand<SimdLanes<4>::V>(stepsA + 1, most - 1, bandA) &&
            StepsInBand<SimdLanes<4>::V>(stepsB + 1, most - 1, bandB)) {
            for (; n < most; ++n) {
                phasesA[n] = ta;
                phasesB[n] = tb;
                ta = WrapPhase(ta + stepsA[n]);
                tb = WrapPhase(tb + stepsB[n]);
            }
        } else {
            do {
                phasesA[n] = ta;
                phasesB[n] = tb;
                ta = WrapPhase(ta + stepsA[n]);
                tb = WrapPhase(tb + stepsB[n]);
                ++n;
            } while (n < most && stepsA[n] >= bandA.bottom && stepsA[n] < bandA.top &&
                     stepsB[n] >= bandB.bottom && stepsB[n] < bandB.top);
        }
        AddReadsAvx2(bandA.table->samples.get(), bandA.table->length, phasesA, out + i, n);
        AddReadsAvx2(bandB.table->samples.get(), bandB.table->length, phasesB, out + i, n);
        i += n;
    }
    a.phase = ta;
    b.phase = tb;
}

#endif

} // namespace

void WavetableCursor::AddRunPair(WavetableCursor& a, const double* incrementsA, WavetableCursor& b,
                                 const double* incrementsB, double* out, int frames) noexcept
{
#if defined(__x86_64__)
    const BandLimitedOscillator* osc = a.oscillator;
    if (osc != nullptr && osc == b.oscillator && osc->count > 0 && frames > 0 &&
        ActiveSimdLevel() == SimdLevel::kAvx2Fma) {
        AddRunPairAvx2(a, b, *osc, incrementsA, incrementsB, out, frames);
        return;
    }
#endif
    a.AddRun(incrementsA, out, frames);
    b.AddRun(incrementsB, out, frames);
}

void WavetableCursor::AddRun(const double* increments, double* out, int frames) noexcept
{
#if defined(__x86_64__)
    if (oscillator != nullptr && oscillator->count > 0 && frames > 0 &&
        ActiveSimdLevel() == SimdLevel::kAvx2Fma) {
        AddRunAvx2(*this, *oscillator, increments, out, frames);
        return;
    }
#endif
    AddRunBaseline(increments, out, frames);
}

} // namespace Vorelan
