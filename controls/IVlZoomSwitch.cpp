/*
 * Zoom push button: each press sets the value to 1 and asks the instrument to zoom in or out by 1
 * step, or 4 with the right button, then redraws.
 */
#include "controls/IVlZoomSwitch.h"

#include "controls/IVlInstrument.h"

IVlZoomSwitch::IVlZoomSwitch(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                             const IBitmapRef& bitmap, ZoomDirection direction)
    : IContactControl(plug, x, y, -1, bitmap), instrument(instrument), direction(direction)
{
}

void IVlZoomSwitch::HandleMouseDown(int, int, const IMouseMod& mod)
{
    SetValue(1.0);
    if (instrument != nullptr)
        instrument->ZoomScope(direction == ZoomDirection::kIn, mod.R ? 4.0 : 1.0);
    MarkDirty(true);
}
