/*
 * Renders a line of text in two passes. First it draws white glyphs into an opaque black
 * LiceBitmap mask with a two-pixel margin on every side. Then it reads one colour channel of each
 * mask pixel as coverage and blends the requested colour onto the canvas by that amount, at a
 * position shifted by the alignment.
 */
#include "tools/artgen/LiceArtText.h"

#include "platform/lice/LiceFont.h"

#include <cmath>

void LiceArtText::Draw(ArtCanvas& canvas, std::string_view text, float x, float top, int cellHeight,
                       ArtColour colour, Align align, bool bold) const
{
    const std::shared_ptr<const LiceFont> font = LiceFont::Get(cellHeight, bold, true);
    // A missing font or empty text draws nothing.
    if (!font || text.empty())
        return;
    // White glyphs on black give the coverage; the art's colour is blended by it.
    const int width = font->MeasureWidth(text) + 4;
    const int height = cellHeight + 4;
    LiceBitmap mask(width, height, 0xFF000000u);
    font->DrawLine(mask, 2, 2, text, 0xFFFFFFFFu, 1.0f);
    float left = x;
    if (align == Align::kCentre)
        left = x - static_cast<float>(width - 4) * 0.5f;
    else if (align == Align::kRight)
        left = x - static_cast<float>(width - 4);
    // The margin is taken back off, so the glyphs start at left and top. For example, a centred
    // 40-pixel-wide line at x 100 gives left 80 and a mask origin of 78.
    const int ox = static_cast<int>(std::lround(left)) - 2;
    const int oy = static_cast<int>(std::lround(top)) - 2;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            // Bits 16..23 hold one colour channel; on the white-on-black mask this channel alone
            // measures coverage from 0 to 1.
            const float coverage = static_cast<float>((mask.GetPixel(i, j) >> 16) & 0xFF) / 255.0f;
            // Pixels with no coverage are skipped, so the canvas outside the glyphs is untouched.
            if (coverage > 0.0f)
                canvas.Blend(ox + i, oy + j, colour, coverage);
        }
}
