#pragma once

#include "platform/graphics/IContactControl.h"

class IVlInstrument;

// Which envelope an arrow copies into which.
enum class EnvelopeCopy { kVolumeToFilter, kFilterToVolume };

// Copies attack, decay, sustain, release and duration from one envelope to the other: all five
// program values first, then five parameter changes in ascending id order.
class IVlArrowActionButton : public IContactControl {
public:
    IVlArrowActionButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                         const IBitmapRef& bitmap, EnvelopeCopy direction);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    EnvelopeCopy Direction() const noexcept { return direction; }

private:
    IVlInstrument* instrument; // not owned
    EnvelopeCopy direction;
};
