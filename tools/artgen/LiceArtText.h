#pragma once

#include "tools/artgen/ArtText.h"

// Art text through the drawing layer's fonts (Liberation Sans, antialiased).
class LiceArtText : public ArtText {
public:
    void Draw(ArtCanvas& canvas, std::string_view text, float x, float top, int cellHeight,
              ArtColour colour, Align align, bool bold) const override;
};
