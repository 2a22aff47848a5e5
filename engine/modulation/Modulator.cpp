/*
 * Keeps a modulator's phase increment equal to frequency / sampleRate, where frequency = ratio *
 * baseFrequency; every setter recomputes it.
 */
#include "engine/modulation/Modulator.h"

#include "engine/core/ChoiceIndex.h"

#include <cmath>

namespace Vorelan {

void Modulator::SetSampleRate(double rate)
{
    // The negated test also turns away NaN.
    if (!(rate > 0.0) || !std::isfinite(rate))
        return;
    AudioProcessingUnit::SetSampleRate(rate);
    frequency = baseFrequency * ratio;
    UpdateIncrement();
}

void Modulator::SetRate(double r) noexcept
{
    ratio = std::isfinite(r) ? r : 0.0;
    frequency = ratio * baseFrequency;
    UpdateIncrement();
}

void Modulator::SetFrequency(double hz) noexcept
{
    // For example, 440 Hz over a base of 10000 gives a ratio of 0.044; a non-finite quotient
    // becomes ratio 0 in SetRate.
    const double r = hz / baseFrequency;
    SetRate(r);
}

void Modulator::SetSignalType(double x) noexcept
{
    const int index = ChoiceIndex(x, 4);
    shape = 0;
    polarity = index;
    scale = index == kInverted ? -1.0 : 1.0;
}

void Modulator::UpdateIncrement() noexcept
{
    const double inc = frequency / sampleRate;
    increment = std::isfinite(inc) ? inc : 0.0;
}

} // namespace Vorelan
