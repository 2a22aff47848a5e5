#pragma once

#include "engine/core/AudioProcessingUnit.h"

#include <cstdint>
#include <vector>

namespace Vorelan {

// One mono sample with its own rate, read at a time in seconds (between points through a
// windowed sinc) and silent outside [0, duration). The base sample rate is only stored: a sample
// always plays at its recorded speed whatever the host rate.
//
// Lifecycle: filled once with SetBuffer when its voice is built; read only afterwards.
// Thread: SetBuffer on the constructing thread; ValueAt on the audio thread.
class Sampler : public AudioProcessingUnit {
public:
    // Copies length doubles (non-finite ones become 0) at rate Hz; allocates only when the
    // held array is shorter. A null buffer, a length below 1 or a non-positive or non-finite
    // rate leave an empty, silent sampler.
    void SetBuffer(const double* data, int32_t length, double rate);

    // The sample at t seconds; 0 for t outside [0, duration) or NaN.
    double ValueAt(double t) const noexcept;

    int32_t GetSize() const noexcept { return size; }
    double GetDuration() const noexcept { return duration; }
    double GetRate() const noexcept { return rate; }

private:
    std::vector<double> samples; // owned; the first `size` values are the sample
    int32_t size = 0;            // samples in the current buffer
    double duration = 0.0;       // seconds, size / rate
    double rate = 44100.0;       // Hz the sample was recorded at
};

} // namespace Vorelan
