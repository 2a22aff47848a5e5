#pragma once

#include "platform/graphics/ITextControl.h"

class IVlInstrument;

// "MAXIMUM AUDIO LEVEL: ..." of the larger output peak, in decibels; red above 0 dB, green
// otherwise. The render marks it dirty when a peak grows.
class IVlMaxLevelText : public ITextControl {
public:
    IVlMaxLevelText(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                    const ITextStyle& style, const std::string& text);

    bool Paint(IGraphics& graphics) override;

    // The text for a peak (linear).
    static std::string TextForPeak(double peak);
    // Red (255, 255, 0, 0) above 1.0, else green (255, 128, 255, 0).
    static IArgbColour ColourForPeak(double peak) noexcept;

private:
    IVlInstrument* instrument; // not owned
};
