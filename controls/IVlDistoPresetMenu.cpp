/*
 * Serves the distortion type choice to the popup menu. It names each type, reports the
 * instrument's current type, and labels the box with a zero-padded id.
 */
#include "controls/IVlDistoPresetMenu.h"

#include "controls/IVlInstrument.h"
#include "engine/distortion/DistortionType.h"

#include <cstdio>

IVlDistoPresetMenu::IVlDistoPresetMenu(IPlugBase* plug, IVlInstrument* instrument,
                                       const IRECT& rect, const ITextStyle& style)
    : IVlChoiceMenu(plug, instrument, rect, style)
{
}

int IVlDistoPresetMenu::Param() const noexcept
{
    return 102;
}

int IVlDistoPresetMenu::ChoiceCount() const
{
    return Vorelan::kDistortionTypeCount;
}

std::string IVlDistoPresetMenu::ChoiceName(int k) const
{
    return Vorelan::DistortionTypeName(k);
}

int IVlDistoPresetMenu::CurrentChoice() const
{
    // Without an instrument the box reports type 0.
    return instrument != nullptr ? instrument->DistortionTypeId() : 0;
}

double IVlDistoPresetMenu::ValueOf(int k) const
{
    return k / 41.0;
}

std::string IVlDistoPresetMenu::CurrentText() const
{
    const int id = CurrentChoice();
    char text[300];
    // %02d pads the id to two digits, for example 3 gives "03: " followed by the name. snprintf
    // cuts anything beyond the buffer.
    std::snprintf(text, sizeof text, "%02d: %s", id, Vorelan::DistortionTypeName(id));
    return text;
}
