#pragma once

#include "platform/graphics/IKnobMultiControl.h"

// The global transpose knob: a double click steps it to the next quarter (0.25, 0.5, 0.75, 1.0)
// and from 1.0 back to 0.
class IVlGlobalTransposeKnob : public IKnobMultiControl {
public:
    using IKnobMultiControl::IKnobMultiControl;

    void HandleDoubleClick(int x, int y, const IMouseMod& mod) override;

    static double NextQuarter(double v) noexcept;
};
