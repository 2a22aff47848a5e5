/*
 * Selects its own frame and asks the instrument to show page 0, 1 or 2. Other page numbers select
 * the frame but show nothing.
 */
#include "controls/IVlTabButton.h"

#include "controls/IVlInstrument.h"

IVlTabButton::IVlTabButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                           const IBitmapRef& bitmap, int page)
    : ISwitchControl(plug, x, y, -1, bitmap), instrument(instrument), page(page)
{
}

void IVlTabButton::HandleMouseDown(int, int, const IMouseMod&)
{
    // This control only ever sets its value to 1; it never sets it back to 0.
    SetValue(1.0);
    if (instrument != nullptr) {
        if (page == 0)
            instrument->ShowSynthPage();
        else if (page == 1)
            instrument->ShowScopePage();
        else if (page == 2)
            instrument->ShowAboutPage();
    }
    MarkDirty(true);
}
