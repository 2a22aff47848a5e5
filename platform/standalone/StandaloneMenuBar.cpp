/*
 * Draws and drives the standalone window's menu bar control: two fixed labels that open popup
 * menus and, beside them, two status lines fetched through a callback on every paint. A click
 * builds a menu model and hands it to the graphics layer together with a completion. The
 * completion maps the chosen row to one of the Actions callbacks and skips any callback that is
 * empty. FitText shortens each status line to the space between the Help label and the bar's right
 * edge.
 */
#include "platform/standalone/StandaloneMenuBar.h"

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IMenuModel.h"

#include <memory>

namespace {

const ITextStyle kMenuText(15, IArgbColour(255, 220, 220, 225), "Arial", ITextStyle::kWeightBold,
                           ITextStyle::kAlignCenter);
const ITextStyle kStatusText(12, IArgbColour(255, 160, 165, 175), "Arial",
                             ITextStyle::kWeightNormal, ITextStyle::kAlignNear);
const ITextStyle kWarningText(12, IArgbColour(255, 240, 170, 60), "Arial",
                              ITextStyle::kWeightNormal, ITextStyle::kAlignNear);

} // namespace

StandaloneMenuBar::StandaloneMenuBar(IPlugBase* plug, Actions actions)
    : IControl(plug, kBarRect), actions(std::move(actions))
{
}

void StandaloneMenuBar::HandleMouseDown(int x, int y, const IMouseMod& /*mod*/)
{
    // Without a graphics layer there is nothing to show a menu on, so the click is ignored.
    if (graphics == nullptr)
        return;
    // The menus answer later, from the program's loop; the model lives in the completion.
    if (kFileRect.Contains(x, y)) {
        // The model is shared so that the completion's copy keeps it alive until the menu answers,
        // after this handler has returned. The row numbers returned by AddItem are captured so the
        // chosen row can be matched against them.
        auto file = std::make_shared<IMenuModel>();
        const int preferences = file->AddItem("Preferences...");
        file->AddSeparator();
        const int quit = file->AddItem("Quit");
        graphics->ShowPopupMenu(
            *file, kFileRect, [this, file, preferences, quit](IMenuModel* chosen) {
                // A dismissed menu gives a null model, mapped to -1, which matches neither row.
                const int row = chosen != nullptr ? chosen->GetChosenItemIdx() : -1;
                if (row == preferences && actions.preferences)
                    actions.preferences();
                else if (row == quit && actions.quit)
                    actions.quit();
            });
    } else if (kHelpRect.Contains(x, y)) {
        auto help = std::make_shared<IMenuModel>();
        help->AddItem("About");
        graphics->ShowPopupMenu(*help, kHelpRect, [this, help](IMenuModel* chosen) {
            // The menu has a single item, so any choice means About.
            if (chosen != nullptr && actions.about)
                actions.about();
        });
    }
}

std::string StandaloneMenuBar::FitText(const IGraphics& graphics, const ITextStyle& style,
                                       const std::string& text, int width)
{
    // Text that already fits is returned whole, without an ellipsis.
    if (graphics.MeasureText(style, text) <= width)
        return text;
    // Drops characters from the end and measures the rest with "..." appended until it fits.
    std::string cut = text;
    while (!cut.empty()) {
        cut.pop_back();
        // Never end inside a UTF-8 sequence.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
            cut.pop_back();
        // A high-bit byte left after that is a lead byte, so it goes too. For "aé" (61 C3 A9), A9
        // goes on the line above and C3 here, leaving "a".
        if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0x80) != 0)
            cut.pop_back();
        if (graphics.MeasureText(style, cut + "...") <= width)
            return cut + "...";
    }
    // Not even "..." fitted after any cut, so the line is drawn empty.
    return cut;
}

bool StandaloneMenuBar::Paint(IGraphics& graphics)
{
    graphics.DrawTextInRect(kMenuText, "File", kFileRect);
    graphics.DrawTextInRect(kMenuText, "Help", kHelpRect);
    std::string audio;
    std::string midi;
    bool warn = false;
    if (actions.status)
        actions.status(audio, midi, warn);
    const ITextStyle& style = warn ? kWarningText : kStatusText;
    // The status lines run from 10 px right of the Help label to the bar's right edge: with
    // kBarRect that is 262 to 480, 218 px for each line.
    const int left = kHelpRect.R + 10;
    const int width = rect.R - left;
    // Two rows 16 px high: audio starts 3 px below the bar's top and MIDI 22 px below it.
    graphics.DrawTextInRect(style, FitText(graphics, style, audio, width),
                            IRECT(left, rect.T + 3, rect.R, rect.T + 19));
    graphics.DrawTextInRect(style, FitText(graphics, style, midi, width),
                            IRECT(left, rect.T + 22, rect.R, rect.T + 38));
    return true;
}
