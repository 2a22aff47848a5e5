/*
 * Shows its pressed frame and asks the instrument for curve operation 0, the reset to the
 * distortion type's own curve. Without an instrument the click only redraws the button.
 */
#include "controls/IVlRestoreCurveButton.h"

#include "controls/IVlInstrument.h"

namespace {
constexpr int kResetToTypeCurve = 0; // curve operation: the type's table
}

IVlRestoreCurveButton::IVlRestoreCurveButton(IPlugBase* plug, IVlInstrument* instrument, int x,
                                             int y, const IBitmapRef& bitmap)
    : IContactControl(plug, x, y, -1, bitmap), instrument(instrument)
{
}

void IVlRestoreCurveButton::HandleMouseDown(int, int, const IMouseMod&)
{
    SetValue(1.0);
    MarkDirty(true);
    if (instrument != nullptr)
        instrument->RequestCurveOperation(kResetToTypeCurve);
}
