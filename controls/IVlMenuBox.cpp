/*
 * A menu box fills its rect with a colour that is transparent by default, then draws the
 * subclass's current text cut to kMaxBoxText characters. Its draw rect is widened to the measured
 * text, so a text longer than the rect is repainted whole.
 */
#include "controls/IVlMenuBox.h"

#include "platform/graphics/IGraphics.h"

IVlMenuBox::IVlMenuBox(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                       const ITextStyle& style)
    : IControl(plug, rect), instrument(instrument)
{
    textStyle = style;
    textEntryLength = kTextEntryLength;
}

// For example, "aé" with n 1 stops after one byte and gives "a"; with n 2 the continuation byte of
// "é" is taken too, giving all three bytes.
std::string IVlMenuBox::CutText(const std::string& text, size_t n)
{
    size_t bytes = 0;
    size_t characters = 0;
    while (bytes < text.size() && characters < n) {
        // Step over one UTF-8 sequence: a lead byte and its continuation bytes.
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
            ++bytes;
        ++characters;
    }
    return text.substr(0, bytes);
}

std::string IVlMenuBox::BoxText() const
{
    return CutText(CurrentText(), kMaxBoxText);
}

IRECT IVlMenuBox::GetDrawRECT() const
{
    const IRECT drawn = IControl::GetDrawRECT();
    // Before the control is attached there is nothing to measure with, so only its own rect is
    // returned.
    if (graphics == nullptr || plug == nullptr)
        return drawn;
    return drawn.Union(graphics->MeasureTextRect(textStyle, BoxText(), rect));
}

bool IVlMenuBox::Paint(IGraphics& graphics)
{
    if (plug == nullptr)
        return false;
    const std::string text = BoxText();
    graphics.FillRectangle(background, rect);
    if (!text.empty())
        graphics.DrawTextInRect(textStyle, text, rect);
    return true;
}
