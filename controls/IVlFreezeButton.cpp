/*
 * Each press toggles a local frozen flag, passes it to the instrument's oscilloscope freeze and
 * shows it as the switch value (lit while frozen).
 */
#include "controls/IVlFreezeButton.h"

#include "controls/IVlInstrument.h"

IVlFreezeButton::IVlFreezeButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                                 const IBitmapRef& bitmap)
    : ISwitchControl(plug, x, y, -1, bitmap), instrument(instrument)
{
}

void IVlFreezeButton::HandleMouseDown(int, int, const IMouseMod&)
{
    frozen = !frozen;
    // Without an instrument the button still toggles its lit state.
    if (instrument != nullptr)
        instrument->SetScopeFreeze(frozen);
    SetValue(frozen ? 1.0 : 0.0);
    MarkDirty(true);
}
