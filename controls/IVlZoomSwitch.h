#pragma once

#include "platform/graphics/IContactControl.h"

class IVlInstrument;

enum class ZoomDirection { kIn = 0, kOut = 1 };

// A push button that zooms the oscilloscope one step of 10 % (four with the right button).
class IVlZoomSwitch : public IContactControl {
public:
    IVlZoomSwitch(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                  const IBitmapRef& bitmap, ZoomDirection direction);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    ZoomDirection Direction() const noexcept { return direction; }

private:
    IVlInstrument* instrument; // not owned
    ZoomDirection direction;
};
