/*
 * Manages the two owned channel arrays; growing frees and reallocates both, so earlier samples are
 * lost.
 */
#include "engine/core/StereoBuffer.h"

#include <algorithm>

namespace Vorelan {

void StereoBuffer::Resize(int n)
{
    if (n <= frames)
        return;
    Free();
    capacity = n;
    left = new double[n]();
    right = new double[capacity]();
    frames = n;
}

void StereoBuffer::Free() noexcept
{
    delete[] left;
    delete[] right;
    left = nullptr;
    right = nullptr;
    frames = 0;
}

void StereoBuffer::Clear(int n) noexcept
{
    // A freed buffer has frames 0, so the clamp makes Clear write nothing.
    n = std::clamp(n, 0, static_cast<int>(frames));
    std::fill(left, left + n, 0.0);
    std::fill(right, right + n, 0.0);
}

} // namespace Vorelan
