/*
 * Makes a switch spring back to value 0 when the mouse is released.
 */
#include "platform/graphics/IContactControl.h"

void IContactControl::HandleMouseUp(int x, int y, const IMouseMod& mod)
{
    (void)x, (void)y, (void)mod;
    SetValue(0.0);
    MarkDirty(true);
}
