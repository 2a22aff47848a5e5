#pragma once

#include "platform/graphics/ISwitchControl.h"

class IVlInstrument;

// Stops and restarts the oscilloscope's recording; lit while frozen.
class IVlFreezeButton : public ISwitchControl {
public:
    IVlFreezeButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                    const IBitmapRef& bitmap);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;

private:
    IVlInstrument* instrument; // not owned
    bool frozen = false;
};
