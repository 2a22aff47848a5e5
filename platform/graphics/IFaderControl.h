#pragma once

#include "platform/graphics/IBitmapRef.h"
#include "platform/graphics/IKnobControl.h"

// A fader with a handle bitmap. Horizontal: rectangle (x, y) to (x + length, y + handle
// height); the handle is drawn at x + trunc(value x (length - handle width)). Mouse-down and
// drag snap the handle's centre to the pointer:
// value = (x - L - handle width / 2) / (length - handle width), clamped, pushed. Vertical
// faders mirror this with the value rising upwards. Right button: the value prompt.
class IFaderControl : public IControl {
public:
    IFaderControl(IPlugBase* plug, int x, int y, int length, int paramIdx, const IBitmapRef& handle,
                  EDirection direction = EDirection::kHorizontal);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
    bool Paint(IGraphics& graphics) override;

    // Where the handle's frame is drawn for the current value.
    IRECT GetHandleRECT() const noexcept;

protected:
    void SnapToMouse(int x, int y);

    IBitmapRef handle;
    int length; // pixels of travel, handle included
    EDirection direction;
};
