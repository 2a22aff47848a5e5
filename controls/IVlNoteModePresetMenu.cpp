/*
 * Maps parameter 86 onto ten note modes for the choice menu, taking every label from the voice
 * mode name list.
 */
#include "controls/IVlNoteModePresetMenu.h"

#include "controls/IVlInstrument.h"
#include "engine/voice/VoiceModeLists.h"

IVlNoteModePresetMenu::IVlNoteModePresetMenu(IPlugBase* plug, IVlInstrument* instrument,
                                             const IRECT& rect, const ITextStyle& style)
    : IVlChoiceMenu(plug, instrument, rect, style)
{
}

int IVlNoteModePresetMenu::Param() const noexcept
{
    return 86;
}

int IVlNoteModePresetMenu::ChoiceCount() const
{
    return 10;
}

std::string IVlNoteModePresetMenu::ChoiceName(int k) const
{
    return Vorelan::NoteModeName(k);
}

int IVlNoteModePresetMenu::CurrentChoice() const
{
    return RoundedChoice(9);
}

double IVlNoteModePresetMenu::ValueOf(int k) const
{
    // Ten choices span 0..1 in steps of 1/9, so choice 3 is 0.333.... CurrentChoice passes the
    // same divisor, 9, to RoundedChoice.
    return k / 9.0;
}

std::string IVlNoteModePresetMenu::CurrentText() const
{
    return Vorelan::NoteModeName(CurrentChoice());
}
