#include "engine/oscillators/MultiSampler.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

void MultiSampler::Append(std::unique_ptr<Sampler> sampler)
{
    if (sampler) {
        longestDuration = std::max(longestDuration, sampler->GetDuration());
        samplers.push_back(std::move(sampler));
    }
}

void MultiSampler::AppendBuffer(const double* data, int32_t length, double rate)
{
    auto sampler = std::make_unique<Sampler>();
    sampler->SetBuffer(data, length, rate);
    Append(std::move(sampler));
}

const Sampler& MultiSampler::At(int32_t position) const noexcept
{
    return *samplers[std::clamp(position, 0, Count() - 1)];
}

double MultiSampler::Blend(double c, double t) const noexcept
{
    // Past the longest sample (or at a NaN time) every sampler gives 0, and so does the blend:
    // the voice asks every sample for as long as the note lasts.
    if (samplers.empty() || std::isnan(c) || !(t < longestDuration))
        return 0.0;
    const int32_t last = Count() - 1;
    const double e = last * std::clamp(c, 0.0, 1.0);
    const int32_t j = std::min(static_cast<int32_t>(e), last);
    const double frac = e - j;
    const double lower = samplers[j]->ValueAt(t);
    if (frac == 0.0)
        return lower;
    return lower * (1.0 - frac) + samplers[std::min(j + 1, last)]->ValueAt(t) * frac;
}

} // namespace Vorelan
