/*
 * ArtPainter turns one ArtBitmap into an ArtCanvas through Paint, using private helpers that each
 * draw one kind of element. Several helpers take an oy offset and a state (t, lit, pressed,
 * selected), so one element can be drawn several times at different offsets of the same canvas.
 * All text goes through the ArtText held by reference, so the helpers that write labels share one
 * text routine.
 */
#pragma once

#include "tools/artgen/ArtBitmapTable.h"
#include "tools/artgen/ArtCanvas.h"
#include "tools/artgen/ArtText.h"

// Draws one bitmap of the table, every frame of its strip, at its exact size.
class ArtPainter {
public:
    // Only a reference is kept, so the ArtText passed in must outlive the painter.
    explicit ArtPainter(const ArtText& text) : text(text) {}

    ArtCanvas Paint(const ArtBitmap& bitmap) const;

private:
    void Knob(ArtCanvas& c, float oy, int size, float t, ArtColour accent, int steps) const;
    // textCell: the label's cell height in pixels, 0 for the largest that fits.
    void Button(ArtCanvas& c, float oy, int w, int h, bool lit, std::string_view label,
                ArtColour accent, int textCell = 0) const;
    void Led(ArtCanvas& c, float oy, int size, bool lit, ArtColour accent) const;
    void Arrow(ArtCanvas& c, float oy, int size, bool pressed, std::string_view label,
               ArtColour accent) const;
    void Tab(ArtCanvas& c, float oy, int w, int h, bool selected, std::string_view label,
             ArtColour accent) const;
    void Display(ArtCanvas& c, const ArtBitmap& b) const;
    void SliderTrack(ArtCanvas& c, int w, int h, ArtColour accent) const;
    void SliderHandle(ArtCanvas& c, int size) const;
    void Background(ArtCanvas& c) const;
    void Panels(ArtCanvas& c) const;
    void Title(ArtCanvas& c, const ArtBitmap& b) const;
    void InfoText(ArtCanvas& c) const;
    void Logo(ArtCanvas& c, const ArtBitmap& b) const;
    void TeamText(ArtCanvas& c) const;
    void LinkIcon(ArtCanvas& c, const ArtBitmap& b) const;
    void Badge(ArtCanvas& c, const ArtBitmap& b) const;

    // Not owned; every call that writes text uses this one object.
    const ArtText& text;
};
