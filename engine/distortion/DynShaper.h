#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/core/StereoBuffer.h"

namespace Vorelan {

// Dynamic shaper, the last unit of the distortion stage: adds a sine, triangle or pulse bump to
// the magnitude of samples that fall inside an amplitude window; the window slides from near
// full scale (amount 0) down to near 0 (amount 1). Switching it off fades over 500 frames.
//
// Thread: fields written by the parameter application and ProcessBlock run on the audio thread,
// both under the instance lock; RenderPreview runs on the GUI thread on the stage the audio
// thread never processes.
class DynShaper : public AudioProcessingUnit {
public:
    static constexpr int kPreviewCurvePoints = 128; // RenderPreview's curveOut length
    static constexpr int kPreviewWaveSamples = 120; // RenderPreview's waveOut length

    // Shapes `frames` frames in place. modulation: optional per-frame factor on the smoothed
    // amount (nullptr = none). Skipped entirely once the bypass fade has reached 0 or while the
    // target amount is 0 (the fade then waits).
    void ProcessBlock(StereoBuffer& block, const double* modulation, int frames) noexcept;

    // One sample through the window at amount b (0..1).
    double ShapeSample(double x, double b) const noexcept;
    // For a block of exact silence: when the output is silence too (a window no wider than full
    // scale and amounts within [-1, 1], with modulation factors in [-1, 1] as the stage's
    // envelopes are), moves the amount smoothing and the fade on as ProcessBlock would over
    // `frames` frames and returns true; otherwise changes nothing and returns false.
    bool PassSilence(int frames) noexcept;

    // curveOut: 128 doubles for the inputs -1 .. 0.984375; waveOut: 120 doubles of one sine
    // cycle. Uses the target amount; no fade, pre-gain or modulation.
    void RenderPreview(double* curveOut, double* waveOut) const noexcept;

    OnePoleSmoother smoothed{0.99, 1.0 - 0.99}; // the amount applied (2.3 ms)
    double amount = 0.0;                        // target amount, 0..1 (the square of the parameter)
    double width = 0.25; // width of the amplitude window, in full-scale units
    int waveform = 0;    // bump: 0 sine, 1 triangle, 2 pulse; other values: no bump
    bool invert = false; // negates the bump
    int mode = 0;        // 0 add; 1 add min(1, 4b * bump); 2, 3 as 0, 1 after a gain of 5c
    int polarity = 0;    // 0 both signs, 1 only samples >= 0, 2 only samples < 0
};

} // namespace Vorelan
