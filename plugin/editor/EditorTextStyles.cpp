/*
 * Builds the editor's single set of text styles. A local helper makes each style from a size,
 * colour and alignment, and gives every style the same "Arial" font, normal weight, zero field and
 * non-antialiased quality. Make gives one such style to each member.
 */
#include "plugin/editor/EditorTextStyles.h"

namespace {

ITextStyle Style(int size, IArgbColour colour, ITextStyle::Align align)
{
    // The values are handed to ITextStyle in the order size, colour, font, weight, alignment,
    // zero, quality.
    return {size,
            colour,
            "Arial",
            ITextStyle::kWeightNormal,
            align,
            0,
            ITextStyle::kQualityNonAntiAliased};
}

} // namespace

EditorTextStyles EditorTextStyles::Make()
{
    const IArgbColour white(255, 255, 255, 255);
    EditorTextStyles s;
    s.zoom = Style(14, white, ITextStyle::kAlignCenter);
    s.label = Style(13, white, ITextStyle::kAlignCenter);
    s.labelLeft = Style(13, white, ITextStyle::kAlignNear);
    s.labelRight = Style(13, white, ITextStyle::kAlignFar);
    // Each oscillator's slot, 0 to 2, in waveName and oscNumber gets a colour of its own.
    s.waveName[0] = Style(13, IArgbColour(255, 160, 225, 255), ITextStyle::kAlignCenter);
    s.waveName[1] = Style(13, IArgbColour(255, 160, 255, 255), ITextStyle::kAlignCenter);
    s.waveName[2] = Style(13, IArgbColour(255, 160, 255, 225), ITextStyle::kAlignCenter);
    s.oscNumber[0] = Style(13, IArgbColour(177, 0, 32, 64), ITextStyle::kAlignNear);
    s.oscNumber[1] = Style(13, IArgbColour(177, 0, 64, 64), ITextStyle::kAlignNear);
    s.oscNumber[2] = Style(13, IArgbColour(177, 0, 64, 32), ITextStyle::kAlignNear);
    s.lfoShape = Style(13, IArgbColour(255, 255, 250, 250), ITextStyle::kAlignCenter);
    return s;
}
