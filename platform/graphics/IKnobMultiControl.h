#pragma once

#include "platform/graphics/IBitmapRef.h"
#include "platform/graphics/IKnobControl.h"

// A knob drawn from a strip of frames: frame round(value x (N - 1)), placed at (x, y).
class IKnobMultiControl : public IKnobControl {
public:
    IKnobMultiControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmapRef& bitmap,
                      EDirection direction = EDirection::kVertical,
                      double gearing = kDefaultGearing);

    bool Paint(IGraphics& graphics) override;

    const IBitmapRef& GetBitmap() const noexcept { return bitmap; }

protected:
    IBitmapRef bitmap;
};
