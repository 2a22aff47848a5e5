#pragma once

#include "platform/graphics/ITextControl.h"

#include <cstdint>

class IVlInstrument;

// The base frequency and key of the last note started ("261.63Hz [C4]"). The render only
// records the note; this control asks for the caption at each redraw tick and takes it when a
// different note was recorded, so no text is made on the audio thread.
class IVlNoteBaseText : public ITextControl {
public:
    IVlNoteBaseText(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                    const ITextStyle& style, const std::string& text);

    void IdleTick() override;

private:
    IVlInstrument* instrument; // not owned
    uint64_t shownRecord = 0;  // the instrument's record of the note shown, 0 none yet
};
