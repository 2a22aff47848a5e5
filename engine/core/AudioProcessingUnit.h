#pragma once

#include "engine/core/StereoBuffer.h"

namespace Vorelan {

// Base of every processing unit: its sample rate and a 500-step bypass crossfade.
//
// Lifecycle: built in the instrument's constructor; SetSampleRate from the sample-rate reset;
// SetBypass and the derived setters from the parameter application; block processes from the
// render. Thread: all calls under the instance lock; within a block only the unit itself moves
// fadeGain.
class AudioProcessingUnit {
public:
    virtual ~AudioProcessingUnit() = default;

    // Overrides store the rate first, then recompute what depends on it.
    virtual void SetSampleRate(double rate) { sampleRate = rate; }

    // Starts a crossfade when the switch changes: towards dry (fadeGain 0.998, step -0.002) or
    // towards processed (fadeGain 0.002, step +0.002), restarting from the ramp's end whatever
    // the current weight. The same value again changes nothing, also mid-fade.
    void SetBypass(bool on) noexcept;

    // Per frame: wet = (1 - g) * dry + g * wet with g = fadeGain, then advances the ramp.
    void MixWithFade(const StereoBuffer& dry, StereoBuffer& wet, int frames) noexcept;

    // Advances the ramp by one frame; it moves only while fadeGain is strictly between 0 and 1.
    void AdvanceFade() noexcept
    {
        if (fadeGain != 0.0 && fadeGain != 1.0) {
            double g = fadeGain + fadeStep;
            fadeGain = g < 0.0 ? 0.0 : (g > 1.0 ? 1.0 : g);
        }
    }

    // True once a bypass ramp has reached 0: the block passes untouched.
    bool IsFullyBypassed() const noexcept { return bypass && fadeGain == 0.0; }
    // Ends a running crossfade at once where it is heading (reset of the instrument).
    void FinishFade() noexcept { fadeGain = bypass ? 0.0 : 1.0; }

    double GetSampleRate() const noexcept { return sampleRate; }
    bool GetBypass() const noexcept { return bypass; }
    double GetFadeGain() const noexcept { return fadeGain; }

protected:
    double sampleRate = 44100.0; // Hz
    bool bypass = false;         // the switch as last set
    double fadeGain = 1.0;       // weight of the processed signal, 0..1
    double fadeStep = 0.002;     // signed change of fadeGain per processed frame
};

} // namespace Vorelan
