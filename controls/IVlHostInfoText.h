#pragma once

#include "platform/graphics/ITextControl.h"

// The info bar's line of host sample rate, tempo and block size, refreshed at every paint. A
// notice (why a file could not be saved or loaded) takes its place for kNoticeTicks redraw ticks.
class IVlHostInfoText : public ITextControl {
public:
    IVlHostInfoText(IPlugBase* plug, const IRECT& rect, const ITextStyle& style);

    // Replaces the text (marking the control) when it changed. Thread: GUI.
    void UpdateText(double sampleRate, double tempo, int blockSize);
    bool Paint(IGraphics& graphics) override;
    void IdleTick() override;

    // Shows text instead of the host line; an empty text brings the host line back now.
    // Thread: GUI.
    void ShowNotice(const std::string& text);
    // The notice on show, empty when none.
    const std::string& Notice() const noexcept { return notice; }
    static constexpr int kNoticeTicks = 200; // 8 s at 25 redraw ticks a second

    static std::string Format(double sampleRate, double tempo, int blockSize);

private:
    std::string FitNotice(const IGraphics& graphics) const;

    std::string notice;
    int noticeTicksLeft = 0;
};
