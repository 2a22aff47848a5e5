/*
 * Implements the widget base: the default mouse, wheel and double-click handling, the dirty and
 * redraw flags that the redraw loop reads and clears, and the path every value change takes. Each
 * change goes through MarkDirty. MarkDirty clamps the value to 0..1 and sets dirty. When pushing
 * on a bound control with a plug, it also sends the value to the instrument and lets controls
 * bound to the same parameter follow. Values from the instrument are never pushed, and values from
 * the user always are.
 */
#include "platform/graphics/IControl.h"

#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <cmath>

namespace {

double Clamp01(double v) noexcept
{
    if (!(v > 0.0)) {
        return 0.0; // also NaN
    }
    return std::min(v, 1.0);
}

} // namespace

IControl::IControl(IPlugBase* plugIn, const IRECT& area, int param, IBlend controlBlend)
    : plug(plugIn), rect(area), paramIdx(param), blend(controlBlend)
{
}

void IControl::HandleMouseDown(int x, int y, const IMouseMod& mod)
{
    (void)x, (void)y;
    if (mod.R && paramIdx >= 0 && graphics != nullptr) {
        graphics->PromptUserInput(*this);
    }
}

void IControl::HandleMouseUp(int x, int y, const IMouseMod& mod)
{
    (void)x, (void)y, (void)mod;
}

void IControl::HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod)
{
    (void)x, (void)y, (void)dX, (void)dY, (void)mod;
}

void IControl::HandleDoubleClick(int x, int y, const IMouseMod& mod)
{
    (void)x, (void)y, (void)mod;
    // defaultValue stays negative until SetValueFromPlug first sets it, so a double click before
    // that does nothing.
    const double def = defaultValue.load();
    if (def >= 0.0) {
        value.store(def);
        MarkDirty(true);
    }
}

void IControl::HandleWheel(int x, int y, const IMouseMod& mod, int steps)
{
    (void)x, (void)y;
    // For example, three notches with shift add 0.003. The sum may leave 0..1 for a moment, until
    // MarkDirty clamps it and stores the result.
    const double step = (mod.S || mod.C) ? 0.001 : 0.01;
    value.store(value.load() + step * steps);
    MarkDirty(true);
}

void IControl::HandleMouseOver(int x, int y, const IMouseMod& mod)
{
    (void)x, (void)y, (void)mod;
}

void IControl::HandleMouseOut() {}

void IControl::TakeEnteredText(const std::string& text)
{
    (void)text;
}

bool IControl::Paint(IGraphics& g)
{
    (void)g;
    return false;
}

bool IControl::IsDirty()
{
    return dirty.load();
}

void IControl::SetClean()
{
    // When a redraw was requested, only that flag is cleared and dirty stays set, which buys
    // exactly one more paint.
    if (!redraw.exchange(false)) {
        dirty.store(false);
    }
}

bool IControl::IsHit(int x, int y) const
{
    return rect.Contains(x, y);
}

void IControl::MarkDirty(bool push)
{
    const double clamped = Clamp01(value.load());
    value.store(clamped);
    dirty.store(true);
    if (push && paramIdx >= 0 && plug != nullptr) {
        plug->SetParamFromGui(paramIdx, clamped);
        if (graphics != nullptr) {
            graphics->UpdatePeers(*this, clamped);
        }
    }
}

void IControl::SetValueFromPlug(double newValue)
{
    double unset = defaultValue.load();
    // The compare-exchange lets only one caller claim the default, even when threads race on the
    // first value.
    if (unset < 0.0 && defaultValue.compare_exchange_strong(unset, newValue)) {
        value.store(newValue);
        MarkDirty(false);
        return;
    }
    // MarkDirty stores the clamped value, so the comparison is against that. A repeated in-range
    // value marks nothing.
    if (value.load() != newValue) {
        value.store(newValue);
        MarkDirty(false);
    }
}

void IControl::SetValueFromUserInput(double newValue)
{
    value.store(newValue);
    MarkDirty(true);
}

void IControl::SetHidden(bool hide)
{
    // exchange returns the previous flag, so only a real change marks the control dirty.
    if (hidden.exchange(hide) != hide) {
        dirty.store(true);
    }
}

void IControl::SetGrayedOut(bool gray)
{
    if (grayed.exchange(gray) != gray) {
        dirty.store(true);
    }
}

IBlend IControl::GetEffectiveBlend() const noexcept
{
    IBlend effective = blend;
    if (grayed.load()) {
        effective.weight *= kGrayedWeight;
    }
    return effective;
}
