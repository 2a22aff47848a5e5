#include "engine/distortion/TransferCurve.h"

#include "engine/core/InterpolateCubic.h"
#include "engine/core/Phase.h"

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
    if (frames <= 0 || frames > block.frames)
        return;
    if (count == 0) {
        std::fill(block.left, block.left + frames, 0.0);
        std::fill(block.right, block.right + frames, 0.0);
        return;
    }
    const int kind = InterpolationKind(interpolation);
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
