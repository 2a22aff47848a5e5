#pragma once

// A small editor of stock controls over the sine test instrument, for the window tests: a
// background, a knob on "Gain", the gain's caption and a program menu (a title, a separator,
// the programs with the current one checked, and the same programs again in a sub-menu).

#include "platform/graphics/IBitmapCache.h"
#include "platform/graphics/IBitmapControl.h"
#include "platform/graphics/ICaptionControl.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/iplug/testing/SineTestPlug.h"
#include "platform/lice/PngCodec.h"

#include <memory>
#include <mutex>
#include <vector>

namespace editor_test {

constexpr int kWidth = 300; // pixels
constexpr int kHeight = 200;
constexpr int kBackgroundId = 9001;
constexpr int kKnobId = 9002;
constexpr int kKnobFrames = 32;
constexpr int kKnobSize = 40; // pixels
constexpr IRECT kKnobRect{40, 60, 40 + kKnobSize, 60 + kKnobSize};
constexpr IRECT kMenuRect{150, 60, 290, 80};
constexpr IRECT kCaptionRect{20, 110, 100, 126};

// Art made in memory: a two-way gradient, and a knob strip whose pointer turns frame by frame.
inline void RegisterArt()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static std::vector<unsigned char> background;
        static std::vector<unsigned char> knob;
        LiceBitmap bitmap(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                bitmap.SetPixel(x, y,
                                0xFF000000u | static_cast<uint32_t>(x * 255 / kWidth) << 16 |
                                    static_cast<uint32_t>(y * 255 / kHeight) << 8 | 0x40u);
        background = EncodePng(bitmap);
        LiceBitmap strip(kKnobSize, kKnobSize * kKnobFrames, 0xFF202020u);
        for (int f = 0; f < kKnobFrames; ++f)
            for (int i = 0; i < kKnobSize; ++i) {
                const int y = f * kKnobSize + kKnobSize - 1 - (i * (f + 1)) / kKnobFrames;
                strip.SetPixel(i, y, 0xFFFFD040u);
            }
        knob = EncodePng(strip);
        static const ResourceEntry entries[] = {
            {kBackgroundId, background.data(), background.size(), "background.png"},
            {kKnobId, knob.data(), knob.size(), "knob.png"},
        };
        RegisterResourceTable(entries, 2);
    });
}

// Opens a menu of the programs and recalls the chosen one.
class ProgramMenuControl : public IControl {
public:
    ProgramMenuControl(IPlugBase* plug, const IRECT& rect) : IControl(plug, rect) {}

    bool Paint(IGraphics& graphics) override
    {
        graphics.FillRectangle(IArgbColour(255, 30, 30, 40), GetRECT());
        ITextStyle style(14, IArgbColour(255, 230, 230, 230));
        graphics.DrawTextInRect(style, GetPlug()->GetPresetName(GetPlug()->GetCurrentPresetIndex()),
                                GetRECT());
        return true;
    }

    void HandleMouseDown(int /*x*/, int /*y*/, const IMouseMod& /*mod*/) override
    {
        IPlugBase* plug = GetPlug();
        // Both models live in the completion, which runs when the menu is answered.
        struct Menus {
            IMenuModel menu;
            IMenuModel more;
        };
        auto menus = std::make_shared<Menus>();
        IMenuModel& menu = menus->menu;
        menu.AddItem("Programs", IMenuModel::kTitle);
        menu.AddSeparator();
        for (int p = 0; p < plug->NPresets(); ++p) {
            menu.AddItem(plug->GetPresetName(p));
            menus->more.AddItem(plug->GetPresetName(p));
        }
        menu.CheckItem(2 + plug->GetCurrentPresetIndex(), true);
        menu.AddItem("More", &menus->more);
        GetGUI()->ShowPopupMenu(menu, GetRECT(), [this, plug, menus](IMenuModel* chosen) {
            if (chosen == &menus->menu)
                plug->RecallPreset(chosen->GetChosenItemIdx() - 2);
            else if (chosen == &menus->more)
                plug->RecallPreset(chosen->GetChosenItemIdx());
            MarkDirty();
        });
    }
};

// Where each entry of the program menu lies, from the menu's top: title, separator, programs,
// "More" (rows of 18 pixels, the separator 7, a one-pixel border).
inline int MenuEntryMiddle(int entry)
{
    return 1 + (entry >= 1 ? 18 : 0) + (entry >= 2 ? 7 : 0) + (entry >= 2 ? (entry - 2) * 18 : 0) +
           (entry == 1 ? 3 : 9);
}

inline void Build(IGraphics& graphics, SineTestPlug& plug)
{
    RegisterArt();
    graphics.AddControl(std::make_unique<IBitmapControl>(
        &plug, 0, 0, graphics.LoadResourceBitmap(kBackgroundId, "background.png")));
    graphics.AddControl(std::make_unique<IKnobMultiControl>(
        &plug, kKnobRect.L, kKnobRect.T, SineTestPlug::kGain,
        graphics.LoadResourceBitmap(kKnobId, "knob.png", kKnobFrames)));
    graphics.AddControl(std::make_unique<ICaptionControl>(
        &plug, kCaptionRect, SineTestPlug::kGain, ITextStyle(14, IArgbColour(255, 255, 255, 255))));
    graphics.AddControl(std::make_unique<ProgramMenuControl>(&plug, kMenuRect));
}

// The sine instrument with this editor on the back end Graphics.
template <typename Graphics> class EditorTestPlug : public SineTestPlug {
public:
    explicit EditorTestPlug(PlugFormat format) : SineTestPlug(format)
    {
        auto graphics = std::make_unique<Graphics>(this, kWidth, kHeight, 25);
        Build(*graphics, *this);
        AttachGui(std::move(graphics));
    }
};

} // namespace editor_test
