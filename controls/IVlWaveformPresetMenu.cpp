/*
 * Maps oscillator kind 0-2 to parameter 1, 22 or 43 and offers the 41 waveforms as choices 0-40.
 */
#include "controls/IVlWaveformPresetMenu.h"

#include "controls/IVlInstrument.h"
#include "engine/oscillators/WaveformProvider.h"

IVlWaveformPresetMenu::IVlWaveformPresetMenu(IPlugBase* plug, IVlInstrument* instrument,
                                             const IRECT& rect, const ITextStyle& style, int kind)
    : IVlChoiceMenu(plug, instrument, rect, style), kind(kind)
{
}

int IVlWaveformPresetMenu::Param() const noexcept
{
    // Parameters are spaced 21 apart per oscillator.
    return 1 + 21 * kind;
}

int IVlWaveformPresetMenu::ChoiceCount() const
{
    return 41;
}

std::string IVlWaveformPresetMenu::ChoiceName(int k) const
{
    return Vorelan::WaveformName(k);
}

int IVlWaveformPresetMenu::CurrentChoice() const
{
    return RoundedChoice(40);
}

double IVlWaveformPresetMenu::ValueOf(int k) const
{
    // Choice k stores k/40, so 0 and 40 are the two ends and CurrentChoice reads back with the
    // same 40 steps.
    return k / 40.0;
}

std::string IVlWaveformPresetMenu::CurrentText() const
{
    return Vorelan::WaveformName(CurrentChoice());
}
