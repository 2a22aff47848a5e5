#pragma once

#include "platform/graphics/IControl.h"

enum class EDirection { kVertical, kHorizontal };

// A knob turned by dragging: vertically, value += dY / (T - B) / gearing, so moving up raises
// it (horizontally, dX / (R - L) / gearing); gearing x 10 with shift or control (fine mode).
// Clamped and pushed.
class IKnobControl : public IControl {
public:
    static constexpr double kDefaultGearing = 4.0;
    static constexpr double kFineFactor = 10.0;

    IKnobControl(IPlugBase* plug, const IRECT& rect, int paramIdx,
                 EDirection direction = EDirection::kVertical, double gearing = kDefaultGearing);

    void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;

    double GetGearing() const noexcept { return gearing; }
    void SetGearing(double newGearing) noexcept { gearing = newGearing; }

protected:
    EDirection direction;
    double gearing; // pixels of travel per full rectangle height, divided
};
