/*
 * Shows its pressed frame and, when it has an instrument, asks the instrument for a peak reset;
 * the reset itself is left to the instrument.
 */
#include "controls/IVlResetButton.h"

#include "controls/IVlInstrument.h"

IVlResetButton::IVlResetButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                               const IBitmapRef& bitmap)
    : IContactControl(plug, x, y, -1, bitmap), instrument(instrument)
{
}

void IVlResetButton::HandleMouseDown(int, int, const IMouseMod&)
{
    SetValue(1.0);
    MarkDirty(true);
    if (instrument != nullptr)
        instrument->RequestPeakReset();
}
