#include "engine/distortion/SmpRateConverter.h"

#include <cmath>

namespace Vorelan {

void SmpRateConverter::ProcessBlock(StereoBuffer& block, int frames) noexcept
{
    if (bypass || factor == 1.0)
        return;
    // One frame would be held over itself; skip it like a block that fits nowhere.
    if (frames < 2 || frames > block.frames || frames > decimated.frames)
        return;
    // The factor is a share of 44.1 kHz: at other rates the held frames last as long in seconds.
    const double wanted =
        sampleRate == 44100.0 ? frames * factor : frames * factor * (44100.0 / sampleRate);
    int n;
    if (!(wanted >= 2.0)) // also a negative or NaN factor
        n = 2;
    else if (wanted >= frames)
        n = frames;
    else
        n = static_cast<int>(wanted);

    for (int i = 0; i < n; ++i) {
        const int k = static_cast<int>(std::floor((static_cast<double>(i) / n) * frames));
        decimated.left[i] = block.left[k];
        decimated.right[i] = block.right[k];
    }
    for (int j = 0; j < frames; ++j) {
        const int m = static_cast<int>(std::floor((static_cast<double>(j) / frames) * n));
        block.left[j] = decimated.left[m];
        block.right[j] = decimated.right[m];
    }
}

void SmpRateConverter::SetBlockSize(int n)
{
    decimated.Resize(n);
    decimated.Clear(decimated.frames);
}

} // namespace Vorelan
