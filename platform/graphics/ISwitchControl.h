#pragma once

#include "platform/graphics/IBitmapControl.h"

// A bitmap switch: each click steps the value by 1 / (N - 1) (by 1 for a one-frame strip) and
// wraps to 0 once above 1.001, then pushes. A double click acts as a click; the right button
// on a bound switch opens the value prompt.
class ISwitchControl : public IBitmapControl {
public:
    ISwitchControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmapRef& bitmap,
                   IBlend blend = {});

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    void HandleDoubleClick(int x, int y, const IMouseMod& mod) override;
};
