#pragma once

#include "platform/lice/LiceBitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Horizontal placement of text in a rectangle.
enum class LiceTextAlign { kLeft, kCentre, kRight };

// Liberation Sans (metric-compatible with Arial), embedded in the binary, rendered at one cell
// height: ascent + descent = cellHeight pixels, the way a Windows font height is given. The
// narrow face is Liberation Sans Narrow (Arial Narrow's widths, about 82 % of the regular's);
// it has one weight, so a bold narrow font is the narrow regular. Glyphs
// are rendered once when the font is made (Latin-1, Latin Extended-A and common punctuation);
// other characters draw as '?'. Text is UTF-8; bytes that are not valid UTF-8 are taken as
// Latin-1.
// Thread: Get may be called from any thread; a font is immutable once made.
class LiceFont {
public:
    // The cached font of that cell height (clamped to 1..200 pixels) and style. Null only when
    // FreeType fails, which is reported on stderr once.
    static std::shared_ptr<const LiceFont> Get(int cellHeight, bool bold, bool antialiased,
                                               bool narrow = false);

    int CellHeight() const noexcept { return cellHeight; }
    int Ascent() const noexcept { return ascent; } // baseline below the cell's top, pixels

    // Advance width of one line of text, pixels ("\n" ends the measure).
    int MeasureWidth(std::string_view line) const noexcept;
    // The pixels one line would cover when drawn with the pen at x and the cell's top at top:
    // the union of its glyphs' coverage boxes (all zero for a line without ink).
    LiceClip InkExtent(int x, int top, std::string_view line) const noexcept;

    // Draws one line with its cell's top at y; x is the pen's start. Glyph coverage is weighted
    // by the colour's alpha and by alpha (0..1). Clipped to the bitmap and, when given, to clip.
    void DrawLine(LiceBitmap& dest, int x, int top, std::string_view line, uint32_t argb,
                  float alpha, const LiceClip* clip = nullptr) const noexcept;

    // Per-character cell metrics, pixels; public for the text routines.
    struct Glyph {
        int advance = 0;               // pen advance
        int left = 0;                  // bitmap's left edge from the pen
        int top = 0;                   // bitmap's top above the baseline
        int width = 0;                 // coverage columns
        int height = 0;                // coverage rows
        std::vector<uint8_t> coverage; // width x height, 0..255
    };
    const Glyph& GlyphFor(uint32_t codepoint) const noexcept;

    // Use Get; public for make_shared.
    LiceFont(int cellHeight, bool bold, bool antialiased, bool narrow = false);
    bool Valid() const noexcept { return valid; }

private:
    // Calls visit(glyph, gx, gy) for each character of the line up to its first line break (a
    // carriage return is skipped), gx and gy being the glyph bitmap's top-left corner for a pen
    // starting at x with the cell's top at top. Defined where it is used.
    template <typename Visit>
    void ForEachGlyph(int x, int top, std::string_view line, Visit&& visit) const noexcept;

    int cellHeight = 0;               // ascent + descent, pixels
    int ascent = 0;                   // pixels
    bool antialiased = false;         // 256-level coverage, else 0/255
    bool valid = false;               // FreeType rendered the glyphs
    std::vector<uint32_t> codepoints; // sorted, parallel to glyphs
    std::vector<Glyph> glyphs;        // rendered glyphs, one per codepoint
};

// Draws text in the rectangle (left, top) to (right, bottom): lines split at "\n", each placed
// by the alignment inside left..right, the first with its cell's top at top, each next one a
// cell height lower. Nothing is clipped to the rectangle (only to the bitmap and, when given, to
// clip). Empty text draws nothing.
void DrawTextInRectOnBitmap(LiceBitmap& dest, const LiceFont& font, std::string_view text, int left,
                            int top, int right, int bottom, LiceTextAlign align, uint32_t argb,
                            float alpha, const LiceClip* clip = nullptr) noexcept;
// The pixels DrawTextInRectOnBitmap would cover with the same text and placement, before any
// clipping (all zero when nothing would be drawn).
LiceClip TextInkInRect(const LiceFont& font, std::string_view text, int left, int top, int right,
                       LiceTextAlign align) noexcept;

// The embedded TrueType files (generated at build time).
std::string_view EmbeddedFontRegular() noexcept;
std::string_view EmbeddedFontBold() noexcept;
std::string_view EmbeddedFontNarrow() noexcept;
