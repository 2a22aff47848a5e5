#pragma once

#include "platform/graphics/ISwitchControl.h"

// A push button: a switch whose mouse-up sets the value back to 0 and marks it (pushing, which
// is only a redraw when unbound), so the pressed frame shows while the button is held.
class IContactControl : public ISwitchControl {
public:
    using ISwitchControl::ISwitchControl;

    void HandleMouseUp(int x, int y, const IMouseMod& mod) override;
};
