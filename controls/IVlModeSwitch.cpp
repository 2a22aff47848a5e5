/*
 * A press lights the control, reads the target's current program value, works out the stepped
 * value, stores it into the program and then sends it to the host as a GUI change. The value is
 * stored and sent even when it did not move.
 */
#include "controls/IVlModeSwitch.h"

#include "controls/IVlInstrument.h"
#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <cmath>

IVlModeSwitch::IVlModeSwitch(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                             const IBitmapRef& bitmap, int paramIdx, int steps, bool wrap,
                             StepDirection direction)
    : IContactControl(plug, x, y, -1, bitmap), instrument(instrument), target(paramIdx),
      steps(std::max(steps, 2)), wrap(wrap), direction(direction)
{
}

double IVlModeSwitch::Step(double v, int steps, bool wrap, StepDirection direction, bool right)
{
    const double last = static_cast<double>(std::max(steps, 2) - 1);
    // The value is rounded to its nearest position. For example, with 5 steps (last 4) and v 0.5,
    // k is 2: up gives 0.75, and the right button gives (2 + 10) / 4 clamped to 1.
    const double k = std::floor(last * v + 0.5);
    if (direction == StepDirection::kUp) {
        if (right)
            return std::clamp((k + 10.0) / last, 0.0, 1.0);
        if (k >= last)
            return wrap ? 0.0 : v;
        return (k + 1.0) / last;
    }
    if (right)
        return std::clamp((k - 10.0) / last, 0.0, 1.0);
    if (k <= 0.0)
        return wrap ? 1.0 : v;
    return (k - 1.0) / last;
}

void IVlModeSwitch::HandleMouseDown(int, int, const IMouseMod& mod)
{
    SetValue(1.0);
    // Without an instrument or plug the press only lights the control.
    if (instrument == nullptr || plug == nullptr) {
        MarkDirty(true);
        return;
    }
    const double v = Step(instrument->ProgramValue(target), steps, wrap, direction, mod.R);
    instrument->StoreProgramValue(target, v);
    MarkDirty(true);
    plug->SetParamFromGui(target, v);
}
