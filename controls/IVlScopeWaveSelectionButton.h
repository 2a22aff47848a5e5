#pragma once

#include "platform/graphics/ISwitchControl.h"

class IVlWaveDrawer;

// Turns one oscilloscope trace on or off (kind 1-6 as IVlWaveDrawer::Trace).
class IVlScopeWaveSelectionButton : public ISwitchControl {
public:
    IVlScopeWaveSelectionButton(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap,
                                IVlWaveDrawer* drawer, int kind);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    int Kind() const noexcept { return kind; }

private:
    IVlWaveDrawer* drawer; // not owned
    int kind;
    bool on; // mirrors the display's flag
};
