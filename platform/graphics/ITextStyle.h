#pragma once

#include "platform/graphics/IArgbColour.h"

#include <string>

// How a control draws text. Size is a cell height in pixels (ascent + descent), as a Windows font
// height is given; the font is Liberation Sans whatever the name says.
struct ITextStyle {
    enum Weight { kWeightNormal, kWeightBold };
    enum Align { kAlignNear, kAlignCenter, kAlignFar }; // left, centre, right
    enum Quality { kQualityDefault, kQualityNonAntiAliased, kQualityAntiAliased };

    static constexpr int kDefaultSize = 14;

    std::string font = "Arial";
    int size = kDefaultSize;          // cell height, pixels
    IArgbColour colour{255, 0, 0, 0}; // alpha below 255 blends the glyphs
    Weight weight = kWeightNormal;
    Align align = kAlignCenter;
    int orientation = 0;               // tenths of a degree; only 0 is drawn
    Quality quality = kQualityDefault; // default draws antialiased
    IArgbColour textEntryBackground{255, 255, 255, 255};
    IArgbColour textEntryForeground{255, 0, 0, 0};

    ITextStyle() = default;
    ITextStyle(int sizePixels, const IArgbColour& textColour, const std::string& fontName = "Arial",
               Weight textWeight = kWeightNormal, Align alignment = kAlignCenter,
               int orientationTenths = 0, Quality textQuality = kQualityDefault)
        : font(fontName), size(sizePixels), colour(textColour), weight(textWeight),
          align(alignment), orientation(orientationTenths), quality(textQuality)
    {
    }
};

using IText = ITextStyle;
