#pragma once

#include "platform/graphics/IControl.h"

class IVlInstrument;

// One level eye of the about page: a red triangle, right angle at the lower outer corner, whose
// red channel follows the output level (black at 0, pure red at 1).
class IVlVuEyeDrawer : public IControl {
public:
    IVlVuEyeDrawer(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect, bool left);

    bool Paint(IGraphics& graphics) override;
    // While nothing renders and the about page shows, the level decays here.
    void IdleTick() override;

    // The eye's colour for a level: opaque, red trunc(|level| x 255) limited to 0..255.
    static uint32_t ColourForLevel(double level) noexcept;

private:
    IVlInstrument* instrument; // not owned
    bool left;                 // left eye: the left channel's level
};
