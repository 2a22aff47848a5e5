/*
 * Draws one frame of a bitmap strip, chosen from the control's value, in a rectangle the size of a
 * single frame.
 */
#include "platform/graphics/IBitmapControl.h"

#include "platform/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

IBitmapControl::IBitmapControl(IPlugBase* plugIn, int x, int y, int param, const IBitmapRef& strip,
                               IBlend controlBlend)
    : IControl(plugIn, IRECT(x, y, x + strip.FrameWidth(), y + strip.FrameHeight()), param,
               controlBlend),
      bitmap(strip)
{
}

IBitmapControl::IBitmapControl(IPlugBase* plugIn, int x, int y, const IBitmapRef& strip,
                               IBlend controlBlend)
    : IBitmapControl(plugIn, x, y, -1, strip, controlBlend)
{
}

int IBitmapControl::CurrentFrame() const noexcept
{
    // An N below 1 counts as 1, so last is never negative. For example, N = 5 and value 0.6 give
    // round(0.6 x 4) = round(2.4) = frame 2.
    const int last = std::max(bitmap.N, 1) - 1;
    const double frame = std::round(GetValue() * last);
    // The negated test also sends NaN and negative values to frame 0, and values above 1 are
    // capped at the last frame.
    if (!(frame > 0.0)) {
        return 0;
    }
    return frame >= last ? last : static_cast<int>(frame);
}

bool IBitmapControl::Paint(IGraphics& g)
{
    const IBlend effective = GetEffectiveBlend();
    return g.DrawBitmap(bitmap, rect, CurrentFrame(), &effective);
}
