#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/oscillators/Sampler.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vorelan {

// An ordered list of owned samplers, blended by one value: a voice's click layer holds a silent
// one-sample sampler at position 0 followed by the nine click samples, and "Sub-Osc Click" morphs
// between neighbours. Like its samplers, it only stores the base sample rate.
//
// Lifecycle: filled when its voice is built (Append allocates); read only afterwards.
// Thread: Append on the constructing thread; Blend and At on the audio thread.
class MultiSampler : public AudioProcessingUnit {
public:
    void Append(std::unique_ptr<Sampler> sampler);
    // A new sampler holding a copy of data (Sampler::SetBuffer), appended.
    void AppendBuffer(const double* data, int32_t length, double rate);

    int32_t Count() const noexcept { return static_cast<int32_t>(samplers.size()); }
    // Position clamped to 0..Count() - 1; the list must not be empty.
    const Sampler& At(int32_t position) const noexcept;

    // The click layer at t seconds since the note started, for a blend value c in 0..1:
    // e = (Count() - 1) * c, j = floor(e); sampler j weighted 1 - (e - j) plus sampler j + 1
    // (at most the last) weighted e - j. c is clamped to 0..1; a NaN c or an empty list gives 0.
    double Blend(double c, double t) const noexcept;
    // Seconds from which every sampler, and so the blend, is silent.
    double SilentFrom() const noexcept { return longestDuration; }

private:
    std::vector<std::unique_ptr<Sampler>> samplers; // owned, in the order appended
    double longestDuration = 0.0;                   // seconds; from here on every sampler is silent
};

} // namespace Vorelan
