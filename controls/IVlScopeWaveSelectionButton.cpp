/*
 * Toggles one oscilloscope trace, keeping this button's flag and frame in step with the drawer.
 * The flag is read from the drawer only at construction. After that, each click flips the local
 * flag and pushes it to the drawer with SetTrace.
 */
#include "controls/IVlScopeWaveSelectionButton.h"

#include "controls/IVlWaveDrawer.h"

IVlScopeWaveSelectionButton::IVlScopeWaveSelectionButton(IPlugBase* plug, int x, int y,
                                                         const IBitmapRef& bitmap,
                                                         IVlWaveDrawer* drawer, int kind)
    : ISwitchControl(plug, x, y, -1, bitmap), drawer(drawer), kind(kind),
      on(drawer != nullptr && drawer->TraceOn(kind))
{
    SetValue(on ? 1.0 : 0.0);
}

void IVlScopeWaveSelectionButton::HandleMouseDown(int, int, const IMouseMod&)
{
    on = !on;
    SetValue(on ? 1.0 : 0.0);
    if (drawer != nullptr) {
        drawer->SetTrace(kind, on);
        // The picture changes also while frozen or silent.
        drawer->MarkDirty(true);
    }
    MarkDirty(true);
}
