#pragma once

#include "platform/graphics/ISwitchControl.h"

class IVlWaveDrawer;

// Steps the oscilloscope's draw mode line -> hollow -> filled -> line; its frame shows the mode.
class IVlScopeHollowFilledSelectionButton : public ISwitchControl {
public:
    IVlScopeHollowFilledSelectionButton(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap,
                                        IVlWaveDrawer* drawer);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;

private:
    IVlWaveDrawer* drawer; // not owned
};
