#pragma once

#include "platform/graphics/IContactControl.h"

class IVlInstrument;

// Which way a step button moves its choice.
enum class StepDirection { kDown, kUp };

// Steps a choice parameter of N positions one position (ten with the right button, clamped)
// up or down. At the end of the range it wraps when wrap is set, else it stays; either way the
// value is sent again.
class IVlModeSwitch : public IContactControl {
public:
    IVlModeSwitch(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                  const IBitmapRef& bitmap, int paramIdx, int steps, bool wrap,
                  StepDirection direction);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;

    // The new normalised value for a click from v.
    static double Step(double v, int steps, bool wrap, StepDirection direction, bool right);

    int TargetParam() const noexcept { return target; }
    int Steps() const noexcept { return steps; }
    bool Wraps() const noexcept { return wrap; }
    StepDirection Direction() const noexcept { return direction; }

private:
    IVlInstrument* instrument; // not owned
    int target;                // the parameter it steps (the control itself is unbound)
    int steps;                 // N positions, at least 2
    bool wrap;
    StepDirection direction;
};
