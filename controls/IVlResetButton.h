#pragma once

#include "platform/graphics/IContactControl.h"

class IVlInstrument;

// Sets the maximum output level back to nothing.
class IVlResetButton : public IContactControl {
public:
    IVlResetButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                   const IBitmapRef& bitmap);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;

private:
    IVlInstrument* instrument; // not owned
};
