#pragma once

#include "engine/core/OnePoleSmoother.h"
#include "engine/core/StereoBuffer.h"

namespace Vorelan {

// Threshold expander of the distortion stage: samples below the threshold become silent, those
// just above it are pushed up across a narrow knee, louder ones pass. It has no bypass; the
// distortion unit's switch does not stop it.
//
// The comparisons use the smoothed threshold, the same one the knee follows, so a fast drop of
// the level never leaves a loud sample inside a knee computed from the old threshold (which
// would burst far above full scale) and never flips a sample's sign. Once settled this is the
// set threshold.
//
// Thread: fields written by the parameter application and ProcessBlock run on the audio thread,
// both under the instance lock.
struct GateCrack {
    // Reads `frames` frames of input and writes output (the same block is fine). Idle while the
    // threshold is 0, whatever the smoothed state.
    void ProcessBlock(const StereoBuffer& input, StereoBuffer& output, int frames) noexcept;

    // level = v, threshold = v^4.
    void SetLevel(double v) noexcept;
    // For a block of exact silence, which the gate passes as silence: moves the threshold
    // smoothing and the knee on as ProcessBlock would over `frames` frames.
    void PassSilence(int frames) noexcept;

    double threshold = 0.0;                         // target threshold, 0..1 of full scale
    double level = 0.0;                             // the level parameter as set, 0..1; stored only
    OnePoleSmoother smoothed{0.9944, 1.0 - 0.9944}; // the threshold applied (4 ms)
    double knee = 0.01; // width of the expansion band: min(smoothed, 0.01)
    double upper = 0.0; // top of the expansion band: smoothed + knee
};

} // namespace Vorelan
