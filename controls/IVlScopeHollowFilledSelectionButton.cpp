/*
 * Cycles the oscilloscope drawer's draw mode on each click and shows the mode as this button's
 * frame value, mode times 0.5. The mode is read from the drawer at construction and at each click,
 * so the button follows a mode set elsewhere.
 */
#include "controls/IVlScopeHollowFilledSelectionButton.h"

#include "controls/IVlWaveDrawer.h"

IVlScopeHollowFilledSelectionButton::IVlScopeHollowFilledSelectionButton(IPlugBase* plug, int x,
                                                                         int y,
                                                                         const IBitmapRef& bitmap,
                                                                         IVlWaveDrawer* drawer)
    : ISwitchControl(plug, x, y, -1, bitmap), drawer(drawer)
{
    SetValue(drawer != nullptr ? drawer->DrawMode() * 0.5 : 0.0);
}

void IVlScopeHollowFilledSelectionButton::HandleMouseDown(int, int, const IMouseMod&)
{
    if (drawer == nullptr)
        return;
    const int mode = drawer->DrawMode();
    // Any mode other than line or hollow goes to line, so an unknown mode restarts the cycle.
    const int next =
        mode == IVlWaveDrawer::kLine
            ? IVlWaveDrawer::kHollow
            : (mode == IVlWaveDrawer::kHollow ? IVlWaveDrawer::kFilled : IVlWaveDrawer::kLine);
    drawer->SetDrawMode(next);
    // The drawer is redrawn as well as the button, since its picture depends on the mode.
    drawer->MarkDirty(true);
    SetValue(next * 0.5);
    MarkDirty(true);
}
