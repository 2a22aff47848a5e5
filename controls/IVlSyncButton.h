#pragma once

#include "platform/graphics/IContactControl.h"

class IVlInstrument;

// The ring modulator's key sync: sets its frequency from the last note, at 1, 2, 4, ... 32 times
// that note on successive clicks, then from 1 again.
class IVlSyncButton : public IContactControl {
public:
    IVlSyncButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                  const IBitmapRef& bitmap, int kind);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;

private:
    IVlInstrument* instrument; // not owned
    double multiplier = 1.0;   // for the next click
    int kind;                  // 0: ring modulator frequency
};
