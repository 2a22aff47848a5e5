/*
 * Builds the note caption control and, at each idle tick, asks the instrument for a caption newer
 * than the record shown, replacing the text only when one is returned.
 */
#include "controls/IVlNoteBaseText.h"

#include "controls/IVlInstrument.h"

IVlNoteBaseText::IVlNoteBaseText(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                                 const ITextStyle& style, const std::string& text)
    : ITextControl(plug, rect, style, text), instrument(instrument)
{
}

void IVlNoteBaseText::IdleTick()
{
    std::string caption;
    if (instrument != nullptr && instrument->NewNoteBaseText(shownRecord, caption))
        SetTextFromPlug(caption);
}
