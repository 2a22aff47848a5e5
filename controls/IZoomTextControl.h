#pragma once

#include "platform/graphics/ITextControl.h"

class IVlInstrument;

// The oscilloscope's zoom percentage ("100 %" at first); the instrument rewrites it when the zoom
// changes, and the wheel over it zooms.
class IZoomTextControl : public ITextControl {
public:
    IZoomTextControl(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                     const ITextStyle& style);

    // Away from the user zooms in, one step of 10 % per notch.
    void HandleWheel(int x, int y, const IMouseMod& mod, int steps) override;
    bool IsHit(int x, int y) const override;

private:
    IVlInstrument* instrument; // not owned
};
