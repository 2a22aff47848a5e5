#pragma once

#include "platform/graphics/ITextControl.h"

// The info bar's line of host sample rate, tempo and block size, refreshed at every paint.
class IVlHostInfoText : public ITextControl {
public:
    IVlHostInfoText(IPlugBase* plug, const IRECT& rect, const ITextStyle& style);

    // Replaces the text (marking the control) when it changed. Thread: GUI.
    void UpdateText(double sampleRate, double tempo, int blockSize);
    bool Paint(IGraphics& graphics) override;

    static std::string Format(double sampleRate, double tempo, int blockSize);
};
