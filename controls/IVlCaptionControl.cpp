/*
 * Turns a parameter's value into readout text according to the control's mode, then paints it.
 * Paint reads the value from the plug and formats it with FormatValue. The result is kept in the
 * shared text field under textLock.
 */
#include "controls/IVlCaptionControl.h"

#include "controls/NumberField.h"
#include "engine/voice/VoiceModeLists.h"
#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"

#include <cmath>

// The instrument is not needed by a readout: its text follows the parameter alone.
IVlCaptionControl::IVlCaptionControl(IPlugBase* plug, IVlInstrument* /*instrument*/,
                                     const IRECT& rect, int paramIdx, const ITextStyle& style,
                                     int mode, double scale, double offset, const std::string& unit)
    : ICaptionControl(plug, rect, paramIdx, style, false), mode(mode), scale(scale), offset(offset),
      unit(unit)
{
}

std::string IVlCaptionControl::FormatValue(int mode, double v, double scale, double offset,
                                           const std::string& unit)
{
    std::string out;
    switch (mode) {
    case 0:
        // 20 log10 v gives decibels, for example v = 0.5 gives -6.02, shown as "-6.0dB". Zero and
        // negative values have no logarithm and show "-oodB".
        out = v > 0.0 ? NumberField(20.0 * std::log10(v), 3, 1) + "dB" : "-oodB";
        break;
    case 1:
        out = NumberField(v * 100.0, 3, 1) + "%";
        break;
    case 2:
        out = NumberField(v * 24.0 - 12.0, 4, 3);
        break;
    case 3:
        out = NumberField(2.0 * v - 1.0, 4, 3);
        break;
    case 4:
        out = NumberField(v - 0.5, 4, 3);
        break;
    case 5:
        out = NumberField(v * scale + offset, 4, 3) + unit;
        break;
    case 6:
        out = NumberField(v * scale + offset, 4, 1) + unit;
        break;
    case 7:
        // Rounds 9 v to the nearest index, for example v = 5/9 gives floor(5 + 0.5) = 5.
        out = Vorelan::LfoRateName(static_cast<int>(std::floor(9.0 * v + 0.5)));
        break;
    default:
        break;
    }
    // A long unit can push the text past kMaxTextLength, so it is cut to 31 characters.
    if (out.size() > kMaxTextLength)
        out.resize(kMaxTextLength);
    return out;
}

bool IVlCaptionControl::Paint(IGraphics& graphics)
{
    std::string shown;
    const IParamRecord* param = plug != nullptr ? plug->GetParam(paramIdx) : nullptr;
    // A missing plug or parameter, or a mode outside 0..7, falls back to the stock caption text.
    if (mode >= 0 && mode <= 7 && param != nullptr)
        shown = FormatValue(mode, param->Value(), scale, offset, unit);
    else
        shown = CaptionText();
    {
        // The shown text is written under textLock, so a reader holding the same lock never sees a
        // half-written string.
        std::lock_guard guard(textLock);
        text = shown;
    }
    // An empty caption draws nothing.
    if (!shown.empty())
        graphics.DrawTextInRect(textStyle, shown, rect);
    return true;
}
