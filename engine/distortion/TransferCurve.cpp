#include "engine/distortion/TransferCurve.h"

#include "engine/core/Avx2Lanes.h"
#include "engine/core/InterpolateCubic.h"
#include "engine/core/Phase.h"
#include "engine/core/SimdLevel.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

TransferCurve::TransferCurve()
{
    Resize(kDefaultCount);
    ResetToIdentity();
}

void TransferCurve::Resize(uint16_t n)
{
    base.Resize(n);
    active.Resize(n);
    count = n;
    span = static_cast<double>(n) - 1.0;
}

void TransferCurve::ResetToIdentity() noexcept
{
    if (count < 2) {
        for (int i = 0; i < count; ++i)
            base[i] = active[i] = 0.0;
        return;
    }
    for (int i = 0; i < count; ++i)
        base[i] = active[i] = 2.0 * i / (count - 1) - 1.0;
}

void TransferCurve::RebuildActive() noexcept
{
    std::copy(base.data, base.data + count, active.data);
}

namespace {

// Interpolations by number: 0 step, 1 linear, 2 cosine, 3 cubic.
int InterpolationKind(int interpolation) noexcept
{
    return interpolation <= 0 ? 0 : (interpolation >= 3 ? 3 : interpolation);
}

// The lookup of one input in `points` (count >= 1 of them, span = count - 1) with the
// interpolation fixed at compile time, so that a block loop carries no branch on it.
template <int Kind>
[[gnu::always_inline]] inline double LookupIn(const double* points, int count, double span,
                                              double x) noexcept
{
    if (std::isnan(x))
        x = 0.0;
    x = std::clamp(x, -1.0, 1.0);
    const int last = count - 1;
    const double p = (x + 1.0) * 0.5 * span;
    const int i = std::clamp(static_cast<int>(p), 0, last);
    const double f = p - i;
    const int next = std::min(i + 1, last);

    double y = 0.0;
    if constexpr (Kind == 0) {
        y = points[i];
    } else if constexpr (Kind == 1) {
        y = f * points[next] + (1.0 - f) * points[i];
    } else if constexpr (Kind == 2) {
        const double w = (1.0 - std::cos(f * kPi)) * 0.5;
        y = w * points[next] + (1.0 - w) * points[i];
    } else {
        y = InterpolateCubic(points[std::max(i - 1, 0)], points[i], points[next],
                             points[std::min(i + 2, last)], f);
    }
    // Curve text keeps any finite point, and between points near the largest doubles the
    // interpolation overflows (inf, or inf - inf = NaN); such a result reads as 0, like a
    // non-finite point in the text.
    return std::isfinite(y) ? y : 0.0;
}

// A lookup depends on its input alone within the block: a run of equal inputs (silence above
// all) reuses the last result. NaN never compares equal and takes the lookup.
template <int Kind>
void ShapeChannel(double* channel, int frames, const double* points, int count,
                  double span) noexcept
{
    double lastX = 0.0;
    double lastY = 0.0;
    bool have = false; // lastX and lastY hold a lookup
    for (int i = 0; i < frames; ++i) {
        const double x = channel[i];
        if (!(have && x == lastX)) {
            lastX = x;
            lastY = LookupIn<Kind>(points, count, span, x);
            have = true;
        }
        channel[i] = lastY;
    }
}

#if defined(__x86_64__)
// Four lookups from in to out (which may be the same) for the step (0), linear (1) and cubic (3)
// kinds, with the operations of LookupIn in its order, so each sample gets the bits LookupIn
// gives it.
template <int Kind>
__attribute__((target("avx2,fma"), always_inline)) inline void
ShapeFour(const double* in, double* out, const double* points, int count, double span) noexcept
{
    static_assert(Kind == 0 || Kind == 1 || Kind == 3);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m128i firstIndex = _mm_setzero_si128();
    const __m128i lastIndex = _mm_set1_epi32(count - 1);
    const __m128i oneIndex = _mm_set1_epi32(1);

    __m256d x = _mm256_loadu_pd(in);
    x = _mm256_and_pd(x, _mm256_cmp_pd(x, x, _CMP_ORD_Q)); // NaN reads as 0
    x = _mm256_min_pd(_mm256_max_pd(x, _mm256_set1_pd(-1.0)), one);
    const __m256d p = RoundedProduct(_mm256_mul_pd(
        _mm256_mul_pd(_mm256_add_pd(x, one), _mm256_set1_pd(0.5)), _mm256_set1_pd(span)));
    const __m128i i = _mm_min_epi32(_mm_max_epi32(_mm256_cvttpd_epi32(p), firstIndex), lastIndex);
    const __m256d f = _mm256_sub_pd(p, _mm256_cvtepi32_pd(i));
    const __m128i next = _mm_min_epi32(_mm_add_epi32(i, oneIndex), lastIndex);
    const __m256d at = GatherLanes(points, i);
    __m256d y;
    if constexpr (Kind == 0) {
        y = at;
    } else if constexpr (Kind == 1) {
        const __m256d after = GatherLanes(points, next);
        y = _mm256_add_pd(RoundedProduct(_mm256_mul_pd(f, after)),
                          RoundedProduct(_mm256_mul_pd(_mm256_sub_pd(one, f), at)));
    } else {
        const __m128i before = _mm_max_epi32(_mm_sub_epi32(i, oneIndex), firstIndex);
        const __m128i later = _mm_min_epi32(_mm_add_epi32(i, _mm_set1_epi32(2)), lastIndex);
        const __m256d y0 = GatherLanes(points, before);
        const __m256d y2 = GatherLanes(points, next);
        const __m256d y3 = GatherLanes(points, later);
        const __m256d a0 = _mm256_add_pd(_mm256_sub_pd(_mm256_sub_pd(y3, y2), y0), at);
        const __m256d a1 = _mm256_sub_pd(_mm256_sub_pd(y0, at), a0);
        const __m256d a2 = _mm256_sub_pd(y2, y0);
        const __m256d cubic =
            RoundedProduct(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(a0, f), f), f));
        const __m256d square = RoundedProduct(_mm256_mul_pd(_mm256_mul_pd(a1, f), f));
        const __m256d linear = RoundedProduct(_mm256_mul_pd(a2, f));
        y = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(cubic, square), linear), at);
        // Exact at both ends.
        y = _mm256_blendv_pd(y, at, _mm256_cmp_pd(f, zero, _CMP_EQ_OQ));
        y = _mm256_blendv_pd(y, y2, _mm256_cmp_pd(f, one, _CMP_EQ_OQ));
    }
    // Non-finite results read as 0 (y - y is 0 exactly for finite y).
    y = _mm256_and_pd(y, _mm256_cmp_pd(_mm256_sub_pd(y, y), zero, _CMP_EQ_OQ));
    _mm256_storeu_pd(out, y);
}

// ShapeChannel on AVX2, four samples a register. A last piece shorter than four goes through
// the same code in a padded copy: a scalar lookup compiled here could fuse multiply-adds.
template <int Kind>
__attribute__((target("avx2,fma"))) void
ShapeChannelAvx2(double* channel, int frames, const double* points, int count, double span) noexcept
{
    int i = 0;
    for (; i + 4 <= frames; i += 4)
        ShapeFour<Kind>(channel + i, channel + i, points, count, span);
    if (i < frames) {
        double piece[4] = {};
        std::copy(channel + i, channel + frames, piece);
        ShapeFour<Kind>(piece, piece, points, count, span);
        std::copy(piece, piece + (frames - i), channel + i);
    }
}
#endif

} // namespace

double TransferCurve::Lookup(double x, const DoubleArray& array) const noexcept
{
    if (count == 0)
        return 0.0;
    switch (InterpolationKind(interpolation)) {
    case 0:
        return LookupIn<0>(array.data, count, span, x);
    case 1:
        return LookupIn<1>(array.data, count, span, x);
    case 2:
        return LookupIn<2>(array.data, count, span, x);
    default:
        return LookupIn<3>(array.data, count, span, x);
    }
}

void TransferCurve::ProcessBlock(StereoBuffer& block, int frames) noexcept
{
    RebuildActive();
    ShapeBlock(block, frames);
}

void TransferCurve::ShapeBlock(StereoBuffer& block, int frames) noexcept
{
    if (frames <= 0 || frames > block.frames)
        return;
    if (count == 0) {
        std::fill(block.left, block.left + frames, 0.0);
        std::fill(block.right, block.right + frames, 0.0);
        return;
    }
    const int kind = InterpolationKind(interpolation);
#if defined(__x86_64__)
    if (kind != 2 && ActiveSimdLevel() == SimdLevel::kAvx2Fma) {
        for (double* channel : {block.left, block.right}) {
            if (kind == 0)
                ShapeChannelAvx2<0>(channel, frames, active.data, count, span);
            else if (kind == 1)
                ShapeChannelAvx2<1>(channel, frames, active.data, count, span);
            else
                ShapeChannelAvx2<3>(channel, frames, active.data, count, span);
        }
        return;
    }
#endif
    for (double* channel : {block.left, block.right}) {
        switch (kind) {
        case 0:
            ShapeChannel<0>(channel, frames, active.data, count, span);
            break;
        case 1:
            ShapeChannel<1>(channel, frames, active.data, count, span);
            break;
        case 2:
            ShapeChannel<2>(channel, frames, active.data, count, span);
            break;
        default:
            ShapeChannel<3>(channel, frames, active.data, count, span);
            break;
        }
    }
}

} // namespace Vorelan
