#pragma once

#include "platform/graphics/IControl.h"

#include <functional>
#include <string>

// The standalone window's menu bar, drawn in a free stretch of the editor's footer: "File"
// (Preferences..., Quit) and "Help" (About), each a popup menu of the graphics layer, and beside
// them two short status lines (audio, MIDI), so a missing device is seen in the window.
// Thread: GUI.
class StandaloneMenuBar : public IControl {
public:
    struct Actions {
        std::function<void()> preferences;
        std::function<void()> quit;
        std::function<void()> about;
        // The lines shown beside the menus; warn: drawn as a warning (a device is missing).
        std::function<void(std::string& audio, std::string& midi, bool& warn)> status;
    };

    // Window pixels: the footer between the format badge and the page tabs.
    static constexpr IRECT kBarRect{166, 790, 480, 832};
    static constexpr IRECT kFileRect{168, 800, 206, 822};
    static constexpr IRECT kHelpRect{210, 800, 252, 822};

    // text cut to at most width pixels in style, ending "..." when cut.
    static std::string FitText(const IGraphics& graphics, const ITextStyle& style,
                               const std::string& text, int width);

    StandaloneMenuBar(IPlugBase* plug, Actions actions);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    bool Paint(IGraphics& graphics) override;

private:
    Actions actions;
};
