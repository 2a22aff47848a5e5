/*
 * Draws a knob as one frame picked from a bitmap strip, with the control's rectangle sized to a
 * single frame.
 */
#include "platform/graphics/IKnobMultiControl.h"

#include "platform/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

IKnobMultiControl::IKnobMultiControl(IPlugBase* plugIn, int x, int y, int param,
                                     const IBitmapRef& strip, EDirection dir, double knobGearing)
    : IKnobControl(plugIn, IRECT(x, y, x + strip.FrameWidth(), y + strip.FrameHeight()), param, dir,
                   knobGearing),
      bitmap(strip)
{
}

bool IKnobMultiControl::Paint(IGraphics& g)
{
    // max keeps last at 0 when the strip reports no frames, so the index never goes negative.
    const int last = std::max(bitmap.N, 1) - 1;
    const double frame = std::round(GetValue() * last);
    // The negated test sends NaN and negative values to frame 0, and values past 1 stop at the
    // last frame; e.g. 11 frames, value 0.34: round(3.4) = 3.
    const int index = !(frame > 0.0) ? 0 : (frame >= last ? last : static_cast<int>(frame));
    const IBlend effective = GetEffectiveBlend();
    return g.DrawBitmap(bitmap, rect, index, &effective);
}
