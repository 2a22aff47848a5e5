/*
 * Zoom readout that passes wheel steps to the instrument's scope zoom and counts any point inside
 * its rect as a hit.
 */
#include "controls/IZoomTextControl.h"

#include "controls/IVlInstrument.h"

#include <cstdlib>

IZoomTextControl::IZoomTextControl(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                                   const ITextStyle& style)
    : ITextControl(plug, rect, style, "100 %"), instrument(instrument)
{
}

void IZoomTextControl::HandleWheel(int, int, const IMouseMod&, int steps)
{
    if (instrument != nullptr && steps != 0)
        instrument->ZoomScope(steps > 0, std::abs(steps));
}

bool IZoomTextControl::IsHit(int x, int y) const
{
    return rect.Contains(x, y);
}
