/*
 * Turns mouse drags over the knob's rectangle into value changes, scaled by the rectangle's size
 * along the drag direction and by the gearing.
 */
#include "platform/graphics/IKnobControl.h"

IKnobControl::IKnobControl(IPlugBase* plugIn, const IRECT& area, int param, EDirection dir,
                           double knobGearing)
    : IControl(plugIn, area, param), direction(dir), gearing(knobGearing)
{
}

void IKnobControl::HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod)
{
    (void)x, (void)y;
    double effectiveGearing = gearing;
    if (mod.S || mod.C) {
        effectiveGearing *= kFineFactor;
    }
    const double span = direction == EDirection::kVertical ? rect.T - rect.B : rect.R - rect.L;
    const double moved = direction == EDirection::kVertical ? dY : dX;
    // A zero-size rectangle would divide by zero, and the negated comparison also rejects a NaN or
    // non-positive gearing.
    if (span == 0.0 || !(effectiveGearing > 0.0)) {
        return;
    }
    // E.g. height 100, dragged up 50 (dY -50), gearing 4: -50 / -100 / 4 = +0.125.
    SetValue(GetValue() + moved / span / effectiveGearing);
    MarkDirty(true);
}
