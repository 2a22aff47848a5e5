/*
 * Steps the current program back or forward, by one or by ten with the right button, then has the
 * host refresh and re-read every parameter. With no plug-in base only the pressed frame is set.
 */
#include "controls/IVlPresetSwitch.h"

#include "platform/iplug/IPlugBase.h"

IVlPresetSwitch::IVlPresetSwitch(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap,
                                 PresetDirection direction)
    : IContactControl(plug, x, y, -1, bitmap), direction(direction)
{
}

void IVlPresetSwitch::HandleMouseDown(int, int, const IMouseMod& mod)
{
    SetValue(1.0);
    if (plug != nullptr) {
        // Example: at program 5, a right click on a next switch asks for program 15.
        const int step = mod.R ? 10 : 1;
        const int current = plug->GetCurrentPresetIndex();
        // An index outside the list is refused by the recall and changes nothing.
        plug->RecallPreset(direction == PresetDirection::kNext ? current + step : current - step);
        plug->RefreshHostDisplay();
        plug->ReportAllParamsToHost();
    }
    MarkDirty(true);
}
