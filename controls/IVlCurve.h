#pragma once

#include "platform/graphics/IControl.h"

#include <vector>

// A read-only white polyline over an array the instrument owns: the pitch envelope, an
// oscillator's waveform or an envelope. Value +1 lies scale pixels above the centre line.
//
// Thread: GUI. The instrument writes the array under its instance lock; Paint copies it under
// the same lock, so a painter never sees a half-written array.
class IVlCurve : public IControl {
public:
    // data: count doubles owned by the instrument, living as long as the control. Scale and
    // centre start at (height / 2) - 0.5.
    IVlCurve(IPlugBase* plug, const IRECT& rect, const double* data, int count);

    bool Paint(IGraphics& graphics) override;

    // The envelope displays put value 0 on the bottom edge: scale and centre both the height.
    void SetScaleAndCentre(double newScale, double newCentre) noexcept
    {
        scale = newScale;
        centre = newCentre;
    }
    double Scale() const noexcept { return scale; }
    double Centre() const noexcept { return centre; }
    int Count() const noexcept { return count; }

private:
    const double* data; // not owned
    int count;
    double scale;
    double centre;
    std::vector<double> painted; // Paint's copy of the data
};
