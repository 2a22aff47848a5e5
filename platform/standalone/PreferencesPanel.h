#pragma once

#include "platform/graphics/IControl.h"

#include <string>
#include <vector>

class IPlugStandalone;

// The standalone program's preferences dialog, drawn over the editor by the graphics layer: one
// row each for the audio system, output device, sample rate, buffer size, MIDI input port and
// MIDI input channel, each opening a popup of its choices; below them the audio and MIDI status
// texts; and a Close button. A choice is applied at once: audio and MIDI restart with it and
// "settings.ini" is rewritten. Hidden until Show.
// Thread: GUI.
class PreferencesPanel : public IControl {
public:
    enum Row { kAudioSystem, kOutputDevice, kSampleRate, kBufferSize, kMidiInput, kMidiChannel };
    static constexpr int kRowCount = 6;

    static constexpr IRECT kPanelRect{330, 220, 890, 560}; // window pixels
    static constexpr int kRowTop = kPanelRect.T + 48;
    static constexpr int kRowHeight = 32;
    static constexpr IRECT kCloseRect{kPanelRect.R - 110, kPanelRect.B - 42, kPanelRect.R - 20,
                                      kPanelRect.B - 14};

    PreferencesPanel(IPlugBase* plug, IPlugStandalone& standalone);

    void Show();
    // The value box of a row, window pixels.
    static IRECT ValueRect(int row);

    // The choices a row offers with the current devices, and the one the settings hold (-1 none).
    std::vector<std::string> Choices(int row, int& current) const;
    // Applies choice (an index into Choices(row)).
    void Choose(int row, int choice);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    bool Paint(IGraphics& graphics) override;

private:
    IPlugStandalone& standalone;
};
