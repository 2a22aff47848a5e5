/*
 * Starts the bypass crossfade and mixes dry and processed blocks frame by frame along it.
 */
#include "engine/core/AudioProcessingUnit.h"

namespace Vorelan {

void AudioProcessingUnit::SetBypass(bool on) noexcept
{
    if (on == bypass)
        return;
    bypass = on;
    if (on) {
        fadeStep = -0.002;
        // Starting one step in, the first mixed frame already weighs 0.998; 499 further steps of
        // 0.002 reach 0.
        fadeGain = 1.0 + fadeStep;
    } else {
        fadeStep = 0.002;
        fadeGain = 0.0 + fadeStep;
    }
}

void AudioProcessingUnit::MixWithFade(const StereoBuffer& dry, StereoBuffer& wet,
                                      int frames) noexcept
{
    for (int i = 0; i < frames; ++i) {
        const double g = fadeGain;
        wet.left[i] = (1.0 - g) * dry.left[i] + g * wet.left[i];
        wet.right[i] = (1.0 - g) * dry.right[i] + g * wet.right[i];
        AdvanceFade();
    }
}

} // namespace Vorelan
