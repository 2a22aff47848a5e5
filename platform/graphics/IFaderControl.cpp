/*
 * A handle bitmap that slides along a track. The control's rectangle spans the track length in the
 * chosen direction and the handle's frame size across it. Presses and drags place the handle's
 * centre under the pointer through SnapToMouse, which sets the value and pushes it. Paint draws
 * frame 0 of the handle wherever GetHandleRECT puts it for the current value. Vertical faders
 * invert the value, so 1 is at the top.
 */
#include "platform/graphics/IFaderControl.h"

#include "platform/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

IRECT FaderRect(int x, int y, int length, const IBitmapRef& handle, EDirection direction)
{
    if (direction == EDirection::kHorizontal) {
        return {x, y, x + length, y + handle.FrameHeight()};
    }
    return {x, y, x + handle.FrameWidth(), y + length};
}

} // namespace

IFaderControl::IFaderControl(IPlugBase* plugIn, int x, int y, int faderLength, int param,
                             const IBitmapRef& handleBitmap, EDirection dir)
    : IControl(plugIn, FaderRect(x, y, faderLength, handleBitmap, dir), param),
      handle(handleBitmap), length(faderLength), direction(dir)
{
}

void IFaderControl::HandleMouseDown(int x, int y, const IMouseMod& mod)
{
    // The right button on a bound control opens the prompt instead of moving the handle.
    if (mod.R && paramIdx >= 0 && graphics != nullptr) {
        graphics->PromptUserInput(*this);
        return;
    }
    SnapToMouse(x, y);
}

void IFaderControl::HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod)
{
    (void)dX, (void)dY, (void)mod;
    SnapToMouse(x, y);
}

void IFaderControl::SnapToMouse(int x, int y)
{
    if (direction == EDirection::kHorizontal) {
        const int travel = length - handle.FrameWidth();
        // A handle as long as the track, or longer, leaves no travel. The press is then ignored,
        // which also avoids dividing by zero or a negative number.
        if (travel <= 0) {
            return;
        }
        const int halfHandle = handle.FrameWidth() / 2; // whole pixels
        // For example, with length 100, handle 20, rect.L 0 and pointer x 50: travel is 80 and the
        // value is (50 - 0 - 10) / 80 = 0.5. MarkDirty clamps results outside 0..1.
        SetValue(static_cast<double>(x - rect.L - halfHandle) / travel);
    } else {
        const int travel = length - handle.FrameHeight();
        if (travel <= 0) {
            return;
        }
        const int halfHandle = handle.FrameHeight() / 2; // whole pixels
        SetValue(1.0 - static_cast<double>(y - rect.T - halfHandle) / travel);
    }
    MarkDirty(true);
}

IRECT IFaderControl::GetHandleRECT() const noexcept
{
    const double v = GetValue();
    if (direction == EDirection::kHorizontal) {
        const int travel = std::max(0, length - handle.FrameWidth());
        // Truncation moves the handle only in whole pixels. If the handle exceeds the track,
        // travel is 0 and the handle stays at the track start.
        const int offset = static_cast<int>(std::trunc(v * travel));
        return {rect.L + offset, rect.T, rect.L + offset + handle.FrameWidth(),
                rect.T + handle.FrameHeight()};
    }
    const int travel = std::max(0, length - handle.FrameHeight());
    // For example, value 0.25 with travel 80 gives offset trunc(0.75 x 80) = 60, so lower values
    // sit lower on the track.
    const int offset = static_cast<int>(std::trunc((1.0 - v) * travel));
    return {rect.L, rect.T + offset, rect.L + handle.FrameWidth(),
            rect.T + offset + handle.FrameHeight()};
}

bool IFaderControl::Paint(IGraphics& g)
{
    const IBlend effective = GetEffectiveBlend();
    return g.DrawBitmap(handle, GetHandleRECT(), 0, &effective);
}
