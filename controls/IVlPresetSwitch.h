#pragma once

#include "platform/graphics/IContactControl.h"

// Which way a program switch steps.
enum class PresetDirection { kPrevious, kNext };

// Previous or next program: one step, ten with the right button; no wrapping, so a step past
// either end of the list recalls nothing.
class IVlPresetSwitch : public IContactControl {
public:
    IVlPresetSwitch(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap,
                    PresetDirection direction);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    PresetDirection Direction() const noexcept { return direction; }

private:
    PresetDirection direction;
};
