/*
 * Steps a bitmap switch's value on each click and wraps past one to zero. On a bound switch, a
 * right click opens the value prompt instead.
 */
#include "platform/graphics/ISwitchControl.h"

#include "platform/graphics/IGraphics.h"

ISwitchControl::ISwitchControl(IPlugBase* plugIn, int x, int y, int param, const IBitmapRef& strip,
                               IBlend controlBlend)
    : IBitmapControl(plugIn, x, y, param, strip, controlBlend)
{
}

void ISwitchControl::HandleMouseDown(int x, int y, const IMouseMod& mod)
{
    if (mod.R && paramIdx >= 0 && graphics != nullptr) {
        graphics->PromptUserInput(*this);
        return;
    }
    (void)x, (void)y;
    // Three frames step by 0.5; the 1.001 bound lets the last step land on 1.0 despite rounding.
    double next = GetValue() + (bitmap.N > 1 ? 1.0 / (bitmap.N - 1) : 1.0);
    if (next > 1.001) {
        next = 0.0;
    }
    SetValue(next);
    MarkDirty(true);
}

void ISwitchControl::HandleDoubleClick(int x, int y, const IMouseMod& mod)
{
    HandleMouseDown(x, y, mod);
}
