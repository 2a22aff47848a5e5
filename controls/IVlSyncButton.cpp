/*
 * Sends the ring modulator key sync with the current multiplier, then doubles the multiplier for
 * the next click, even when there is no instrument.
 */
#include "controls/IVlSyncButton.h"

#include "controls/IVlInstrument.h"

IVlSyncButton::IVlSyncButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                             const IBitmapRef& bitmap, int kind)
    : IContactControl(plug, x, y, -1, bitmap), instrument(instrument), kind(kind)
{
}

void IVlSyncButton::HandleMouseDown(int, int, const IMouseMod&)
{
    SetValue(1.0);
    if (instrument != nullptr)
        instrument->TempoSyncFromGui(kind, multiplier);
    multiplier *= 2.0;
    // After the click that sends 32, the multiplier becomes 64, which is over 32, so the next
    // click sends 1.
    if (multiplier > 32.0)
        multiplier = 1.0;
    MarkDirty(true);
}
