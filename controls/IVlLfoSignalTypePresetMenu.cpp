/*
 * A choice menu for the LFO signal type of oscillator kind. The parameter id steps by 21 per
 * oscillator (kind 0 gives 16, kind 1 gives 37, kind 2 gives 58). It has five choices at 0, 0.25,
 * 0.5, 0.75 and 1, named by the engine.
 */
#include "controls/IVlLfoSignalTypePresetMenu.h"

#include "controls/IVlInstrument.h"
#include "engine/voice/VoiceModeLists.h"

IVlLfoSignalTypePresetMenu::IVlLfoSignalTypePresetMenu(IPlugBase* plug, IVlInstrument* instrument,
                                                       const IRECT& rect, const ITextStyle& style,
                                                       int kind)
    : IVlChoiceMenu(plug, instrument, rect, style), kind(kind)
{
}

int IVlLfoSignalTypePresetMenu::Param() const noexcept
{
    return 16 + 21 * kind;
}

int IVlLfoSignalTypePresetMenu::ChoiceCount() const
{
    return 5;
}

std::string IVlLfoSignalTypePresetMenu::ChoiceName(int k) const
{
    return Vorelan::LfoSignalTypeName(k);
}

int IVlLfoSignalTypePresetMenu::CurrentChoice() const
{
    return RoundedChoice(4);
}

double IVlLfoSignalTypePresetMenu::ValueOf(int k) const
{
    return k * 0.25;
}

std::string IVlLfoSignalTypePresetMenu::CurrentText() const
{
    return Vorelan::LfoSignalTypeShortName(ParamValue());
}
