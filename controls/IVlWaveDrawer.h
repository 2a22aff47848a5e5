#pragma once

#include "controls/ScopeRing.h"
#include "platform/graphics/IControl.h"
#include "platform/lice/LiceBitmap.h"

#include <cstdint>
#include <vector>

class IVlInstrument;

// The oscilloscope: the instrument's ring of the last 1000 captured frames as up to six coloured
// traces (LFO 1-3, volume envelope, filter envelope, output) over two bands, oldest at the left.
// The LFO and envelope traces draw the same in both bands; the output draws left above and right
// below. Three draw modes: line, hollow (a dark bar under the line), filled (a bar symmetric
// about the zero line). The wheel zooms.
//
// Thread: GUI. The render writes the ring under the instance lock; Paint copies it under the same
// lock and draws from the copy, so no column shows a half-written frame.
class IVlWaveDrawer : public IControl {
public:
    enum Mode { kLine = 0, kHollow = 1, kFilled = 2 };
    // Trace kinds, as the selection buttons number them.
    enum Trace { kLfo1 = 1, kLfo2, kLfo3, kVolumeEnvelope, kFilterEnvelope, kOutput };

    IVlWaveDrawer(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                  const ScopeRing* ring);

    bool Paint(IGraphics& graphics) override;
    void HandleWheel(int x, int y, const IMouseMod& mod, int steps) override;

    int DrawMode() const noexcept { return drawMode; }
    void SetDrawMode(int mode) noexcept { drawMode = mode; }
    // Kinds outside 1..6 change nothing and read as off.
    bool TraceOn(int kind) const noexcept;
    void SetTrace(int kind, bool on) noexcept;

    // Colours of a trace kind (opaque), its bar in hollow mode, marked frames and guide lines.
    static uint32_t TraceColour(int kind) noexcept;
    static uint32_t HollowColour(int kind) noexcept;
    static constexpr uint32_t kMarkerColour = 0x7F3F3F3Fu; // grey 63, alpha 127
    static constexpr uint32_t kGuideColour = 0x7FFFFFFFu;  // white, alpha 127

    double Scale() const noexcept { return scale; }

private:
    void DrawTrace(LiceBitmap& bitmap, const IRECT& clip, int kind, int columns,
                   uint16_t writeCount) const noexcept;

    int drawMode = kHollow;
    bool lfo1 = true;
    bool lfo2 = true;
    bool lfo3 = true;
    bool filterEnvelope = false;
    bool volumeEnvelope = false;
    bool output = true;
    double scale;                    // pixels per unit value: a quarter of the height
    double upperCentre;              // zero line of the upper band, from the top edge
    double lowerCentre;              // zero line of the lower band
    IVlInstrument* instrument;       // not owned
    const ScopeRing* ring;           // not owned
    std::vector<ScopeFrame> painted; // Paint's copy of the ring
};
