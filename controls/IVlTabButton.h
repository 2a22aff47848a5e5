#pragma once

#include "platform/graphics/ISwitchControl.h"

class IVlInstrument;

// A page tab: a click selects its frame and shows its page (0 synth, 1 scope, 2 about).
class IVlTabButton : public ISwitchControl {
public:
    IVlTabButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y, const IBitmapRef& bitmap,
                 int page);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    int Page() const noexcept { return page; }

private:
    IVlInstrument* instrument; // not owned
    int page;
};
