#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/core/StereoBuffer.h"
#include "engine/oscillators/PolyBLEP.h"

#include <cstdint>

namespace Vorelan {

// Ring modulator of the "Modulation FX": multiplies the block by a carrier with a smoothed
// depth, out = h * x * c + (1 - h) * x with h = smoothed amount * fadeGain. Three PolyBLEP
// carriers run at f, 2f and 4f with f = frequency knob * base frequency.
//
// Carrier modes: 0 "Sine", 1 "Pulse", 2 "Saw" (carrier 1 alone), 3 "Sine2" (carrier 1 stepped
// twice per frame, so twice the frequency), 4 "Sine3" (0.3 * (c3 + c2 - c1)).
//
// Thread: setters and SetSampleRate from the parameter application and the sample-rate reset,
// ProcessBlock from the render; all under the instance lock.
class RingModulator : public AudioProcessingUnit {
public:
    enum Mode : int32_t { kSine = 0, kPulse = 1, kSaw = 2, kSine2 = 3, kSine3 = 4 };

    // Stores the rate in the unit and the carriers and recomputes their increments. A rate that
    // is not a positive finite number is ignored.
    void SetSampleRate(double rate) override;

    // Setters take normalised values 0..1 (clamped); a value that is not finite is ignored.
    void SetAmount(double v) noexcept;
    // Carrier frequency f = v * 4000 Hz; carriers at f, 2f and 4f.
    void SetFrequency(double v) noexcept;
    // Mode floor(4 * v + 0.5). Modes 0, 3, 4 make all three carriers sines; mode 1 makes carrier
    // 1 a square, mode 2 a rising sawtooth, leaving carriers 2 and 3 as they were.
    void SetWaveform(double v) noexcept;

    // In place. Leaves the block as it is when fully bypassed, when the frequency knob or the
    // amount is exactly 0 (nothing is smoothed or advanced then), or when frames exceeds the
    // block's allocation. The bypass crossfade advances twice per frame (250 frames).
    void ProcessBlock(StereoBuffer& io, int frames) noexcept;
    // For a block of exact silence, whose product is silence: moves the carriers' phases, the
    // amount smoothing and the crossfade on as ProcessBlock would over `frames` frames, the
    // block left as it is.
    void PassSilence(int frames) noexcept;

    // Carrier phases and the amount smoothing back to a fresh unit's; a running crossfade
    // jumps to its end. Settings stay.
    void Reset() noexcept;
    // Reset, then the depth at its target (the state of a reset instrument).
    void ResetSettled() noexcept
    {
        Reset();
        smoothedAmount.SnapTo(amount);
    }

    int32_t GetWaveform() const noexcept { return waveform; }
    const PolyBLEP& GetCarrier(int i) const noexcept { return carriers[i]; }

private:
    // Value plus offset at the current phase, then the phase moves on by its increment.
    static double Step(PolyBLEP& carrier) noexcept;
    void UpdateIncrements() noexcept;

    double baseFrequency = 4000.0;                                  // Hz at frequency knob 1
    double frequency = 0.1;                                         // knob, 0..1
    double amount = 0.0;                                            // modulation depth target, 0..1
    int32_t waveform = kSine;                                       // carrier mode 0..4
    OnePoleSmoother smoothedAmount{kSmoothKeep1ms, kSmoothTake1ms}; // the depth applied
    PolyBLEP carriers[3]; // at 1, 2 and 4 times the carrier frequency; 440 Hz at first
};

} // namespace Vorelan
