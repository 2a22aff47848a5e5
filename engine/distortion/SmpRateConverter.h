#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/StereoBuffer.h"

namespace Vorelan {

// Sample-rate reducer, the first unit of the distortion stage: keeps n = F * factor evenly spaced
// frames of an F-frame block and holds each over its share of the block. The factor is a share of
// 44.1 kHz: at another rate n = F * factor * 44100 / rate, so a held frame lasts as long in
// seconds. Its bypass switches at once (no fade).
//
// Thread: fields written by the parameter application and ProcessBlock run on the audio thread,
// both under the instance lock; SetBlockSize from the sample-rate reset under the same lock.
class SmpRateConverter : public AudioProcessingUnit {
public:
    // Reduces `frames` frames in place. Idle when bypassed, at factor 1, for fewer than 2 frames
    // or when frames does not fit the block or the decimated buffer.
    void ProcessBlock(StereoBuffer& block, int frames) noexcept;

    // Grows the decimated buffer to at least n frames and zeroes it.
    void SetBlockSize(int n);

    double factor = 1.0; // kept share of the frames, 0..1 (the cube of the parameter); 1 = off
    StereoBuffer decimated{1024}; // the kept frames
};

} // namespace Vorelan
