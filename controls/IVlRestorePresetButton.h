#pragma once

#include "platform/graphics/IContactControl.h"

// Recalls the current program as stored, undoing edits; the host re-reads the display.
class IVlRestorePresetButton : public IContactControl {
public:
    IVlRestorePresetButton(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
};
