#pragma once

#include "platform/graphics/ICaptionControl.h"

#include <string>

class IVlInstrument;

// The value readout under a knob: formats its parameter's real value v in one of eight ways,
// always with '.' as the decimal point:
//   0 "%3.1fdB" of 20 log10 v ("-oodB" for v <= 0)   1 "%3.1f%%" of 100 v
//   2 "%4.3f" of 24 v - 12                             3 "%4.3f" of 2 v - 1
//   4 "%4.3f" of v - 0.5                               5 "%4.3f%s" of v x scale + offset, unit
//   6 "%4.1f%s" of v x scale + offset, unit            7 the LFO rate name of round(9 v)
// Any other mode shows the stock caption text.
class IVlCaptionControl : public ICaptionControl {
public:
    IVlCaptionControl(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect, int paramIdx,
                      const ITextStyle& style, int mode, double scale = 1.0, double offset = 0.0,
                      const std::string& unit = {});

    bool Paint(IGraphics& graphics) override;

    // The readout text for a value (at most 31 characters).
    static std::string FormatValue(int mode, double v, double scale, double offset,
                                   const std::string& unit);

    int Mode() const noexcept { return mode; }
    double Scale() const noexcept { return scale; }
    const std::string& Unit() const noexcept { return unit; }

    static constexpr int kMaxTextLength = 31;

private:
    int mode;         // 0..7, see above
    double scale;     // modes 5 and 6
    double offset;    // modes 5 and 6
    std::string unit; // modes 5 and 6
};
