/*
 * Runs a four-stage one-pole cascade with resonance fed back from the first two stages. The mode
 * picks the fourth stage (low pass), the input minus it (high pass) or the first minus the fourth
 * (band pass). Process maps and reapplies cutoff and resonance on every sample before stepping.
 */
#include "engine/VlFilterPaulKellett.h"

#include "engine/FilterInput.h"

#include <cmath>

namespace Vorelan {

double VlFilterPaulKellett::Process(double input, double newCutoff, double newResonance) noexcept
{
    SetCoefficients(MapCutoffCurve(FiniteOrZero(newCutoff), cutoffCurve), newResonance);
    return ProcessSample(input);
}

void VlFilterPaulKellett::Reset() noexcept
{
    stage1 = stage2 = stage3 = stage4 = 0.0;
}

void VlFilterPaulKellett::SetCoefficients(double mappedCutoff, double newResonance) noexcept
{
    cutoff = FiniteOrZero(mappedCutoff);
    resonance = ClampNanToLow(newResonance, 0.0, 1.0);
    // Coefficient stays in 0.01..0.99, so the divisor is at least 0.01; resonance 0.5 at g = 0.5
    // gives feedback 0.5 + 1 = 1.5.
    feedback = resonance + resonance / (1.0 - Coefficient());
}

double VlFilterPaulKellett::Coefficient() const noexcept
{
    return ClampNanToLow(cutoff + cutoffOffset, 0.01, 0.99);
}

double VlFilterPaulKellett::ProcessSample(double x) noexcept
{
    // An exact zero input returns 0 without stepping, so the stages hold their values.
    if (x == 0.0 || !std::isfinite(x))
        return 0.0;
    const double g = Coefficient();
    stage1 += g * ((x - stage1) + feedback * (stage1 - stage2));
    stage2 += g * (stage1 - stage2);
    stage3 += g * (stage2 - stage3);
    stage4 += g * (stage3 - stage4);
    // A feedback written from outside as non-finite ends here; start clean.
    if (!std::isfinite(stage1 - stage4)) {
        Reset();
        return 0.0;
    }
    switch (mode) {
    case kLowPass:
        return stage4;
    case kHighPass:
        return x - stage4;
    case kBandPass:
        return stage1 - stage4;
    default:
        return 0.0;
    }
}

} // namespace Vorelan
