#pragma once

#include "platform/graphics/IArgbColour.h"
#include "platform/graphics/IControl.h"

#include <string>

class IVlInstrument;

// A box showing the current choice as a short text (at most 32 characters) over a transparent
// fill, so the panel art stays visible. Subclasses say what the text is and what a click does.
// Thread: GUI; the text is recomputed at every paint from the current state.
class IVlMenuBox : public IControl {
public:
    static constexpr int kMaxBoxText = 32; // characters shown
    static constexpr int kTextEntryLength = 253;

    IVlMenuBox(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
               const ITextStyle& style);

    bool Paint(IGraphics& graphics) override;
    // Also where the current text will reach, so a longer text is repainted whole.
    IRECT GetDrawRECT() const override;

    // The text the box shows now, cut to kMaxBoxText characters.
    std::string BoxText() const;

    // Cuts text to at most n characters, never inside a UTF-8 sequence.
    static std::string CutText(const std::string& text, size_t n);

protected:
    // The full text for the current state.
    virtual std::string CurrentText() const = 0;

    IVlInstrument* instrument; // not owned
    IArgbColour background{0, 0, 0, 0};
};
