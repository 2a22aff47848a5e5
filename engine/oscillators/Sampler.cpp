#include "engine/oscillators/Sampler.h"

#include "engine/oscillators/SincInterpolator.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

void Sampler::SetBuffer(const double* data, int32_t length, double rate)
{
    SincInterpolator::Warm();
    if (data == nullptr || length < 1 || !std::isfinite(rate) || rate <= 0.0) {
        size = 0;
        duration = 0.0;
        return;
    }
    if (samples.size() < static_cast<size_t>(length))
        samples.assign(static_cast<size_t>(length), 0.0);
    for (int32_t i = 0; i < length; ++i)
        samples[i] = std::isfinite(data[i]) ? data[i] : 0.0;
    // The size follows every new buffer, also a shorter one, so the last interpolation partner
    // is always the new buffer's last sample.
    size = length;
    this->rate = rate;
    duration = length / rate;
}

double Sampler::ValueAt(double t) const noexcept
{
    if (!(t >= 0.0 && t < duration))
        return 0.0;
    const double x = t * rate;
    // Within an ulp of the duration x can round up to size itself.
    const int32_t j = std::min(static_cast<int32_t>(x), size - 1);
    const double f = std::min(x - j, 1.0);
    // Between points (a host rate other than the sample's) a windowed sinc keeps the sample's top
    // octave; on a point, or within rounding of one, the point itself.
    constexpr double kOnPoint = 1e-6;
    if (f > kOnPoint && f < 1.0 - kOnPoint)
        return SincInterpolator::Read(samples.data(), size, x);
    return (1.0 - f) * samples[j] + f * samples[std::min(j + 1, size - 1)];
}

} // namespace Vorelan
