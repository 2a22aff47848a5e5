#pragma once

#include "platform/graphics/IBitmapRef.h"
#include "platform/graphics/IControl.h"

// Shows frame round(value x (N - 1)) of a bitmap strip in a rectangle the size of one frame,
// placed with its top left at (x, y).
class IBitmapControl : public IControl {
public:
    IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmapRef& bitmap,
                   IBlend blend = {});
    // Unbound (parameter -1).
    IBitmapControl(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap, IBlend blend = {});

    bool Paint(IGraphics& graphics) override;

    const IBitmapRef& GetBitmap() const noexcept { return bitmap; }
    // The frame the current value shows, 0..N-1.
    int CurrentFrame() const noexcept;

protected:
    IBitmapRef bitmap;
};
