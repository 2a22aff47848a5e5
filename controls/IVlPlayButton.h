#pragma once

#include "platform/graphics/IContactControl.h"

class IVlInstrument;

// Auditions the sound: key 48 is released and struck again at the next block; with the right
// button it is only released.
class IVlPlayButton : public IContactControl {
public:
    static constexpr int kAuditionNote = 48;
    static constexpr int kReleaseOnly = 1;
    static constexpr int kReleaseAndPlay = 2;

    IVlPlayButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                  const IBitmapRef& bitmap);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;

private:
    IVlInstrument* instrument; // not owned
};
