/*
 * Holds a Bessel low-pass and high-pass design pair and keeps their corners in step with a stored
 * mode and sample rate. CreateFilters builds both designs. SetMode and SetSampleRate write into
 * them through a null-checked helper, so either setter may run before the designs exist, and
 * CreateFilters then applies the stored mode.
 */
#include "engine/effects/HqFilterUnit.h"

namespace Vorelan {

namespace {

// Does nothing while the design is still null, that is, before CreateFilters has run.
void SetParamById(Dsp::SmoothedFilterDesign* design, int id, double value) noexcept
{
    if (design)
        Dsp::ApplyParamById(*design, id, value);
}

} // namespace

HqFilterUnit::HqFilterUnit() = default;
HqFilterUnit::~HqFilterUnit() = default;

void HqFilterUnit::CreateFilters()
{
    lowPass = std::make_unique<Dsp::SmoothedFilterDesign>(Dsp::DesignKind::BesselLowPass,
                                                          Dsp::StateForm::DirectFormII, 512);
    highPass = std::make_unique<Dsp::SmoothedFilterDesign>(Dsp::DesignKind::BesselHighPass,
                                                           Dsp::StateForm::DirectFormII, 512);
    // Defaults come first so that they do not overwrite the order 4 set just after them or the
    // corners that SetMode writes.
    lowPass->SetParamsToDefaults();
    highPass->SetParamsToDefaults();
    SetParamById(lowPass.get(), Dsp::idOrder, 4.0);
    SetParamById(highPass.get(), Dsp::idOrder, 4.0);
    SetMode(mode);
}

void HqFilterUnit::SetMode(int newMode) noexcept
{
    mode = newMode;
    // Any other mode leaves whatever corners the designs already hold.
    if (mode == 1 || mode == 2) {
        // Corners as at 44.1 kHz, so that the band sounds the same at every rate.
        SetParamById(lowPass.get(), Dsp::idFrequency, Dsp::FrequencyAtRate(20000.0, sampleRate));
        SetParamById(highPass.get(), Dsp::idFrequency,
                     Dsp::FrequencyAtRate(mode == 1 ? 20.0 : 40.0, sampleRate));
    }
}

void HqFilterUnit::SetSampleRate(double rate)
{
    sampleRate = rate;
    SetParamById(lowPass.get(), Dsp::idSampleRate, rate);
    SetParamById(highPass.get(), Dsp::idSampleRate, rate);
    // Re-applies the mode so that both corners are recomputed from the new rate.
    SetMode(mode);
}

} // namespace Vorelan
