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

double TransferCurve::Lookup(double x, const DoubleArray& array) const noexcept
{
    if (count == 0)
        return 0.0;
    if (std::isnan(x))
        x = 0.0;
    x = std::clamp(x, -1.0, 1.0);
    const int last = count - 1;
    const double p = (x + 1.0) * 0.5 * span;
    const int i = std::clamp(static_cast<int>(p), 0, last);
    const double f = p - i;
    const int next = std::min(i + 1, last);

    double y = 0.0;
    if (interpolation <= 0) {
        y = array[i];
    } else if (interpolation == 1) {
        y = f * array[next] + (1.0 - f) * array[i];
    } else if (interpolation == 2) {
        const double w = (1.0 - std::cos(f * kPi)) * 0.5;
        y = w * array[next] + (1.0 - w) * array[i];
    } else {
        y = InterpolateCubic(array[std::max(i - 1, 0)], array[i], array[next],
                             array[std::min(i + 2, last)], f);
    }
    // Curve text keeps any finite point, and between points near the largest doubles the
    // interpolation overflows (inf, or inf - inf = NaN); such a result reads as 0, like a
    // non-finite point in the text.
    return std::isfinite(y) ? y : 0.0;
}

void TransferCurve::ProcessBlock(StereoBuffer& block, int frames) noexcept
{
    RebuildActive();
    if (frames <= 0 || frames > block.frames)
        return;
    // A lookup depends on its input alone within the block: a run of equal inputs (silence
    // above all) reuses the last result. NaN never compares equal and takes the lookup.
    for (double* channel : {block.left, block.right}) {
        double lastX = 0.0;
        double lastY = 0.0;
        bool have = false; // lastX and lastY hold a lookup
        for (int i = 0; i < frames; ++i) {
            const double x = channel[i];
            if (!(have && x == lastX)) {
                lastX = x;
                lastY = Lookup(x, active);
                have = true;
            }
            channel[i] = lastY;
        }
    }
}

} // namespace Vorelan
