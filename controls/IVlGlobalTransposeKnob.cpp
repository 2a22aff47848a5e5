/*
 * A double click moves the value to the next quarter above it (0.3 goes to 0.5, 0 to 0.25); 1.0
 * goes back to 0.
 */
#include "controls/IVlGlobalTransposeKnob.h"

double IVlGlobalTransposeKnob::NextQuarter(double v) noexcept
{
    if (v >= 1.0)
        return 0.0;
    if (v >= 0.75)
        return 1.0;
    if (v >= 0.5)
        return 0.75;
    if (v >= 0.25)
        return 0.5;
    return 0.25;
}

void IVlGlobalTransposeKnob::HandleDoubleClick(int, int, const IMouseMod&)
{
    SetValue(NextQuarter(GetValue()));
    MarkDirty(true);
}
