/*
 * On a click, recalls the current program again, dropping edits made since it was recalled, and
 * asks the host to refresh its display. With no plug-in base only the pressed frame shows.
 */
#include "controls/IVlRestorePresetButton.h"

#include "platform/iplug/IPlugBase.h"

IVlRestorePresetButton::IVlRestorePresetButton(IPlugBase* plug, int x, int y,
                                               const IBitmapRef& bitmap)
    : IContactControl(plug, x, y, -1, bitmap)
{
}

void IVlRestorePresetButton::HandleMouseDown(int, int, const IMouseMod&)
{
    SetValue(1.0);
    MarkDirty(true);
    if (plug != nullptr) {
        plug->RecallPreset(plug->GetCurrentPresetIndex());
        plug->RefreshHostDisplay();
    }
}
