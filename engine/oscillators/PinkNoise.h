#pragma once

#include "platform/crt/CrtRandom.h"

#include <cstdint>

namespace Vorelan {

// Pink-ish noise: three one-pole filters over uniform draws, weighted and centred on 0.
// Each source draws from a generator of its own.
class PinkNoise {
public:
    explicit PinkNoise(uint32_t seed = 1) noexcept : random(seed) {}

    void Seed(uint32_t seed) noexcept { random.Seed(seed); }
    double NextSample() noexcept;

    double s1 = 0.0; // pole 0.319
    double s2 = 0.0; // pole 0.7756
    double s3 = 0.0; // pole 0.9613

private:
    crt::CrtRandom random;
};

} // namespace Vorelan
