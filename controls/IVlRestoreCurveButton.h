#pragma once

#include "platform/graphics/IContactControl.h"

class IVlInstrument;

// Puts the distortion type's own curve back into both distortion stages.
class IVlRestoreCurveButton : public IContactControl {
public:
    IVlRestoreCurveButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                          const IBitmapRef& bitmap);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;

private:
    IVlInstrument* instrument; // not owned
};
