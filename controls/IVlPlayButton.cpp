/*
 * Shows its pressed frame and asks the instrument to audition key 48: a left click releases and
 * strikes it again, a right click only releases it.
 */
#include "controls/IVlPlayButton.h"

#include "controls/IVlInstrument.h"

IVlPlayButton::IVlPlayButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                             const IBitmapRef& bitmap)
    : IContactControl(plug, x, y, -1, bitmap), instrument(instrument)
{
}

void IVlPlayButton::HandleMouseDown(int, int, const IMouseMod& mod)
{
    SetValue(1.0);
    MarkDirty(true);
    // Without an instrument the click still shows the pressed frame.
    if (instrument != nullptr)
        instrument->RequestAudition(kAuditionNote, mod.R ? kReleaseOnly : kReleaseAndPlay);
}
