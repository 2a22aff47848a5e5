#pragma once

#include "platform/graphics/IArgbColour.h"

#include <string>

// How a control draws text. Size is a cell height in pixels (ascent + descent), as a Windows font
// height is given; the font is Liberation Sans whatever the name says, or Liberation Sans Narrow
// for kNarrowFont.
// A line wider than fitWidth (0: no limit) is fitted: drawn in the narrow face, then for
// kFitShrink a pixel smaller at a time down to kMinFitSize (a smaller cell keeps the baseline),
// and cut with an ellipsis only when that is still too wide. kFitEllipsis (for names) keeps the
// size and cuts at once.
struct ITextStyle {
    enum Weight { kWeightNormal, kWeightBold };
    enum Align { kAlignNear, kAlignCenter, kAlignFar }; // left, centre, right
    enum Quality { kQualityDefault, kQualityNonAntiAliased, kQualityAntiAliased };
    enum Fit { kFitShrink, kFitEllipsis };

    static constexpr int kDefaultSize = 14;
    static constexpr const char* kNarrowFont = "Arial Narrow";
    static constexpr int kMinFitSize = 10; // cell height, pixels

    std::string font = "Arial";
    int size = kDefaultSize;          // cell height, pixels
    IArgbColour colour{255, 0, 0, 0}; // alpha below 255 blends the glyphs
    Weight weight = kWeightNormal;
    Align align = kAlignCenter;
    int orientation = 0;               // tenths of a degree; only 0 is drawn
    Quality quality = kQualityDefault; // default draws antialiased
    IArgbColour textEntryBackground{255, 255, 255, 255};
    IArgbColour textEntryForeground{255, 0, 0, 0};
    int fitWidth = 0; // widest line drawn, pixels; 0: no limit
    Fit fit = kFitShrink;

    ITextStyle() = default;
    ITextStyle(int sizePixels, const IArgbColour& textColour, const std::string& fontName = "Arial",
               Weight textWeight = kWeightNormal, Align alignment = kAlignCenter,
               int orientationTenths = 0, Quality textQuality = kQualityDefault)
        : font(fontName), size(sizePixels), colour(textColour), weight(textWeight),
          align(alignment), orientation(orientationTenths), quality(textQuality)
    {
    }

    // A copy fitted to lines of at most widthPixels.
    ITextStyle FittedTo(int widthPixels, Fit how = kFitShrink) const
    {
        ITextStyle fitted = *this;
        fitted.fitWidth = widthPixels;
        fitted.fit = how;
        return fitted;
    }
};

using IText = ITextStyle;
