/*
 * Each paint reads the larger of the two peaks, builds its text and colour, and replaces the
 * stored text under textLock, marking the control only when the text changed. It then draws the
 * local copy.
 */
#include "controls/IVlMaxLevelText.h"

#include "controls/IVlInstrument.h"
#include "controls/NumberField.h"
#include "platform/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

IVlMaxLevelText::IVlMaxLevelText(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                                 const ITextStyle& style, const std::string& text)
    : ITextControl(plug, rect, style, text), instrument(instrument)
{
}

std::string IVlMaxLevelText::TextForPeak(double peak)
{
    // Written as a negation so that zero, negative and NaN peaks all take the minus-infinity text.
    if (!(peak > 0.0))
        return "MAXIMUM AUDIO LEVEL: -oo dB";
    // The level is shown as a single-precision number.
    const float db = static_cast<float>(20.0 * std::log10(peak));
    // For example, a peak of 1.5 gives 20 log10(1.5) ≈ 3.522, shown as "  3.522" in the
    // seven-character field.
    return "MAXIMUM AUDIO LEVEL: " + NumberField(db, 7, 3) + " dB";
}

IArgbColour IVlMaxLevelText::ColourForPeak(double peak) noexcept
{
    return peak > 1.0 ? IArgbColour(255, 255, 0, 0) : IArgbColour(255, 128, 255, 0);
}

bool IVlMaxLevelText::Paint(IGraphics& graphics)
{
    double m = 0.0;
    if (instrument != nullptr)
        m = std::max(instrument->PeakLeft(), instrument->PeakRight());
    const std::string shown = TextForPeak(m);
    textStyle.colour = ColourForPeak(m);
    {
        std::lock_guard guard(textLock);
        // Marking only on change keeps an unchanged level from asking for redraws.
        if (text != shown) {
            text = shown;
            MarkDirty(false);
        }
    }
    graphics.DrawTextInRect(textStyle, shown, rect);
    return true;
}
