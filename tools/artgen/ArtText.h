#pragma once

#include "tools/artgen/ArtCanvas.h"

#include <string_view>

// Writes text into the art. The generator draws shapes itself and leaves glyphs to the drawing
// layer's text routine, so the art uses the same face as the editor's captions.
class ArtText {
public:
    enum class Align { kLeft, kCentre, kRight };

    virtual ~ArtText() = default;

    // One line of text with its cell (ascent + descent) cellHeight pixels tall, its top at top;
    // x is the left edge, the centre or the right edge by align.
    virtual void Draw(ArtCanvas& canvas, std::string_view text, float x, float top, int cellHeight,
                      ArtColour colour, Align align, bool bold) const = 0;
};
