/*
 * Rasterises the embedded TrueType faces with FreeType once per cell height and style, and keeps
 * each glyph's coverage in sorted vectors that run in parallel. Get clamps and normalises a
 * request, then finds or builds the font under one process-wide mutex. The constructor does all
 * the FreeType work and releases the library before it returns, so a finished font only reads its
 * vectors. Line routines walk characters through ForEachGlyph, which decodes with NextCodepoint
 * and resolves glyphs with GlyphFor. The rectangle routines split text through ForEachPlacedLine,
 * so drawing and ink measurement place lines identically.
 */
#include "platform/lice/LiceFont.h"

#include "platform/lice/LiceDraw.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

namespace {

// Bounds applied to every cell height, both in Get's cache key and in the constructor, so
// out-of-range requests share the nearest clamped font.
constexpr int kMinCell = 1;
constexpr int kMaxCell = 200;

// Characters rendered when a font is made: printable Latin-1, Latin Extended-A and the
// punctuation Windows code page 1252 adds.
std::vector<uint32_t> RenderedCodepoints()
{
    std::vector<uint32_t> list;
    for (uint32_t c = 0x20; c < 0x7f; ++c) {
        list.push_back(c);
    }
    for (uint32_t c = 0xa0; c < 0x180; ++c) {
        list.push_back(c);
    }
    for (uint32_t c :
         {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201au, 0x201cu, 0x201du, 0x201eu, 0x2020u, 0x2021u,
          0x2022u, 0x2026u, 0x2030u, 0x2039u, 0x203au, 0x20acu, 0x2122u}) {
        list.push_back(c);
    }
    return list;
}

// Next character of UTF-8 text; a byte that does not start a valid sequence is Latin-1.
uint32_t NextCodepoint(std::string_view text, size_t& i) noexcept
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    uint32_t cp = b0;
    // Lead bytes 0xc2..0xdf, 0xe0..0xef and 0xf0..0xf4 start two-, three- and four-byte sequences;
    // any other byte, including a stray continuation byte, keeps extra at 0 and is returned alone.
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        extra = 1, cp = b0 & 0x1fu;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
        extra = 2, cp = b0 & 0x0fu;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        extra = 3, cp = b0 & 0x07u;
    }
    // The whole sequence must lie inside the text; a sequence cut off at the end falls back to
    // returning its first byte alone.
    if (extra > 0 && i + extra < text.size()) {
        bool ok = true;
        uint32_t value = cp;
        for (int k = 1; k <= extra && ok; ++k) {
            const unsigned char b = byte(i + k);
            ok = (b & 0xc0) == 0x80;
            value = (value << 6) | (b & 0x3fu);
        }
        // Rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 minimum, so the E0 byte
        // is returned alone and decoding resumes at the following byte.
        const uint32_t minimum = extra == 1 ? 0x80 : (extra == 2 ? 0x800 : 0x10000);
        if (ok && value >= minimum && value <= 0x10ffff) {
            i += 1 + extra;
            return value;
        }
    }
    ++i;
    return b0;
}

// Cache key for Get; operator< compares all four fields in order through std::tie, so keys that
// differ in any field are distinct map entries.
struct FontKey {
    int cell;
    bool bold;
    bool antialiased;
    bool narrow;
    bool operator<(const FontKey& o) const
    {
        return std::tie(cell, bold, antialiased, narrow) <
               std::tie(o.cell, o.bold, o.antialiased, o.narrow);
    }
};

// Calls place(line, x, lineTop) for each line of text as DrawTextInRectOnBitmap places it.
template <typename Place>
void ForEachPlacedLine(const LiceFont& font, std::string_view text, int left, int top, int right,
                       LiceTextAlign align, Place&& place) noexcept
{
    int lineTop = top;
    size_t start = 0;
    // The !text.empty() test makes empty text yield no lines. Otherwise there is one visit per
    // newline plus one, so "a\n" visits "a" and then an empty line a cell lower.
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        const int width = font.MeasureWidth(line);
        int x = left;
        if (align == LiceTextAlign::kCentre) {
            // Integer division truncates toward zero: left 20, right 100 and a 41-pixel line give
            // x = 20 + 39 / 2 = 39. A line wider than the rectangle starts left of left.
            x = left + (right - left - width) / 2;
        } else if (align == LiceTextAlign::kRight) {
            x = right - width;
        }
        place(line, x, lineTop);
        lineTop += font.CellHeight();
        start = end + 1;
    }
}

// Function-local static, built on first use, guarding Get's cache and its one-time failure report.
std::mutex& CacheLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

std::shared_ptr<const LiceFont> LiceFont::Get(int cellHeight, bool bold, bool antialiased,
                                              bool narrow)
{
    static std::map<FontKey, std::shared_ptr<const LiceFont>> cache;
    // bold is dropped for narrow requests, because the narrow face has one weight, so Get(13,
    // true, aa, true) and Get(13, false, aa, true) share one entry.
    const FontKey key{std::clamp(cellHeight, kMinCell, kMaxCell), bold && !narrow, antialiased,
                      narrow};
    // The lock spans lookup and construction, so one key is never built twice; other callers wait
    // while a font renders.
    std::lock_guard guard(CacheLock());
    auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    auto font = std::make_shared<const LiceFont>(key.cell, key.bold, antialiased, narrow);
    // A failed font is not cached, so every later request for that key retries FreeType, while
    // only the first failure is printed.
    if (!font->Valid()) {
        static bool reported = false;
        if (!reported) {
            std::fprintf(stderr, "graphics: the embedded font cannot be rendered\n");
            reported = true;
        }
        return nullptr;
    }
    cache.emplace(key, font);
    return font;
}

// The cell is clamped here as well because the constructor is public and may be called without
// Get.
LiceFont::LiceFont(int cell, bool bold, bool aa, bool narrow)
    : cellHeight(std::clamp(cell, kMinCell, kMaxCell)), antialiased(aa)
{
    FT_Library library = nullptr;
    // Each font has its own FreeType library instance, released at the end. Early returns leave
    // valid false and both vectors empty.
    if (FT_Init_FreeType(&library) != 0) {
        return;
    }
    const std::string_view file =
        narrow ? EmbeddedFontNarrow() : (bold ? EmbeddedFontBold() : EmbeddedFontRegular());
    FT_Face face = nullptr;
    // FreeType reads the face directly from the embedded bytes without copying them; the face is
    // released before the constructor returns.
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.data()),
                           static_cast<FT_Long>(file.size()), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return;
    }
    // A Windows font height is the cell (win ascent + win descent), not the em square. The narrow
    // face takes the regular face's cell, so both draw letters of one height on one baseline
    // (its own cell is taller, which would make its letters smaller).
    FT_Face metricsFace = face;
    if (narrow) {
        const std::string_view regular = EmbeddedFontRegular();
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(regular.data()),
                               static_cast<FT_Long>(regular.size()), 0, &metricsFace) != 0) {
            // If the regular face fails to open, the narrow face's own metrics are used.
            metricsFace = face;
        }
    }
    // Fallback cell from the face's ascender and descender (FreeType's descender is normally
    // negative, so subtracting adds its size), used when the OS/2 win cell is missing or zero.
    double cellUnits = static_cast<double>(metricsFace->ascender - metricsFace->descender);
    double ascentUnits = metricsFace->ascender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(metricsFace, FT_SFNT_OS2));
        os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        cellUnits = static_cast<double>(os2->usWinAscent) + os2->usWinDescent;
        ascentUnits = os2->usWinAscent;
    }
    // Example: with 2048 units per em and a 2288-unit cell, a 13-pixel cell gives an em of 13 ×
    // 2048 / 2288 ≈ 11.64 pixels. An ascent of 1854 units then gives 10.53, rounded to 11.
    const double emPixels = cellHeight * metricsFace->units_per_EM / cellUnits;
    ascent = static_cast<int>(std::lround(cellHeight * ascentUnits / cellUnits));
    if (metricsFace != face) {
        FT_Done_Face(metricsFace);
    }
    // The size is in 26.6 fixed point at 72 dpi, so points equal pixels; the em measured on the
    // metrics face is applied to the drawing face.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64.0)), 72, 72);

    // The mono target makes FreeType render 1-bit bitmaps; the normal target renders 8-bit gray.
    const FT_Int32 loadFlags =
        FT_LOAD_RENDER | (antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    std::vector<uint32_t> wanted = RenderedCodepoints();
    // Sorting keeps codepoints ordered for GlyphFor's binary search, whatever order the list
    // arrives in.
    std::sort(wanted.begin(), wanted.end());
    for (uint32_t cp : wanted) {
        // A character whose load fails is skipped, which leaves it to GlyphFor's '?' fallback.
        if (FT_Load_Char(face, cp, loadFlags) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Glyph glyph;
        // advance.x is 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
        // so 480 (7.5 px) becomes 512 >> 6 = 8.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bm.width);
        glyph.height = static_cast<int>(bm.rows);
        glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
        for (int row = 0; row < glyph.height; ++row) {
            // pitch is the byte stride of one bitmap row, which differs from the width in pixels,
            // most clearly in mono bitmaps that pack eight pixels per byte.
            const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            for (int col = 0; col < glyph.width; ++col) {
                uint8_t c = 0;
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Mono rows hold one bit per pixel, most significant bit first: column 10
                    // reads byte 1 with mask 0x80 >> 2 = 0x20. A set bit becomes full coverage
                    // 255, and any other pixel mode leaves coverage 0.
                    c = (src[col >> 3] & (0x80 >> (col & 7))) != 0 ? 255 : 0;
                } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    c = src[col];
                }
                glyph.coverage[static_cast<size_t>(row) * glyph.width + col] = c;
            }
        }
        codepoints.push_back(cp);
        glyphs.push_back(std::move(glyph));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // Valid only if '?' was rendered, since '?' stands in for every missing character.
    valid = std::binary_search(codepoints.begin(), codepoints.end(), uint32_t{'?'});
}

const LiceFont::Glyph& LiceFont::GlyphFor(uint32_t codepoint) const noexcept
{
    // Returned when both the character and '?' are missing: zero advance and no coverage, so it
    // draws and measures as nothing.
    static const Glyph none;
    // A tab draws and measures as one space.
    if (codepoint == '\t') {
        codepoint = ' ';
    }
    auto found = std::lower_bound(codepoints.begin(), codepoints.end(), codepoint);
    if (found == codepoints.end() || *found != codepoint) {
        found = std::lower_bound(codepoints.begin(), codepoints.end(), uint32_t{'?'});
        if (found == codepoints.end() || *found != '?') {
            return none;
        }
    }
    // codepoints and glyphs are parallel, so the search position indexes the glyph directly.
    return glyphs[static_cast<size_t>(found - codepoints.begin())];
}

template <typename Visit>
void LiceFont::ForEachGlyph(int x, int top, std::string_view line, Visit&& visit) const noexcept
{
    // gy is the bitmap's top row, the baseline minus the glyph's top: cell top 10 and ascent 11
    // give baseline 21, so a glyph with top 8 starts at row 13.
    const int baseline = top + ascent;
    int pen = x;
    for (size_t i = 0; i < line.size();) {
        const uint32_t cp = NextCodepoint(line, i);
        // Stops at the first line break, so MeasureWidth, InkExtent and DrawLine handle only the
        // first line of what they are given.
        if (cp == '\n') {
            break;
        }
        // A carriage return is skipped with no glyph and no advance.
        if (cp == '\r') {
            continue;
        }
        const Glyph& glyph = GlyphFor(cp);
        visit(glyph, pen + glyph.left, baseline - glyph.top);
        pen += glyph.advance;
    }
}

int LiceFont::MeasureWidth(std::string_view line) const noexcept
{
    int width = 0;
    // Sums advances only, so trailing spaces count and ink that overhangs the pen does not.
    ForEachGlyph(0, 0, line, [&](const Glyph& glyph, int, int) { width += glyph.advance; });
    return width;
}

LiceClip LiceFont::InkExtent(int x, int top, std::string_view line) const noexcept
{
    // Stays as constructed when no glyph has ink; any records whether the union has started.
    LiceClip ink;
    bool any = false;
    ForEachGlyph(x, top, line, [&](const Glyph& glyph, int gx, int gy) {
        // The coverage box, narrowed to its rows and columns that hold ink.
        int first = glyph.width;
        int last = -1;
        int upper = glyph.height;
        int lower = -1;
        for (int row = 0; row < glyph.height; ++row) {
            const uint8_t* cov = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
            for (int col = 0; col < glyph.width; ++col) {
                if (cov[col] != 0) {
                    first = std::min(first, col);
                    last = std::max(last, col);
                    upper = std::min(upper, row);
                    lower = std::max(lower, row);
                }
            }
        }
        // Glyphs without ink, such as a space, add nothing to the box.
        if (last < 0) {
            return;
        }
        // Right and bottom are exclusive, one past the last inked column and row.
        const LiceClip box{gx + first, gy + upper, gx + last + 1, gy + lower + 1};
        ink = any ? LiceClip{std::min(ink.left, box.left), std::min(ink.top, box.top),
                             std::max(ink.right, box.right), std::max(ink.bottom, box.bottom)}
                  : box;
        any = true;
    });
    return ink;
}

void LiceFont::DrawLine(LiceBitmap& dest, int x, int top, std::string_view line, uint32_t argb,
                        float alpha, const LiceClip* clip) const noexcept
{
    // The bitmap bounds intersected with clip; an empty intersection leaves right <= left, so
    // every pixel test fails.
    LiceClip area{0, 0, dest.Width(), dest.Height()};
    if (clip != nullptr) {
        area = {std::max(area.left, clip->left), std::max(area.top, clip->top),
                std::min(area.right, clip->right), std::min(area.bottom, clip->bottom)};
    }
    // Written as !(alpha > 0) so that a NaN alpha also draws nothing.
    if (dest.Empty() || !(alpha > 0.0f)) {
        return;
    }
    // Combines the clamped alpha with the colour's own alpha byte: alpha 1 and 0xb1 give 177 / 255
    // ≈ 0.694. Each pixel then blends at weight × coverage / 255.
    const float weight = std::min(alpha, 1.0f) * static_cast<float>(argb >> 24) / 255.0f;
    // The colour's alpha is already carried by weight, so the colour itself is passed with full
    // alpha.
    const uint32_t opaque = argb | 0xff000000u;
    ForEachGlyph(x, top, line, [&](const Glyph& glyph, int gx, int gy) {
        for (int row = 0; row < glyph.height; ++row) {
            const int y = gy + row;
            if (y < area.top || y >= area.bottom) {
                continue;
            }
            uint32_t* out = dest.Row(y);
            const uint8_t* cov = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
            for (int col = 0; col < glyph.width; ++col) {
                const int px = gx + col;
                if (cov[col] == 0 || px < area.left || px >= area.right) {
                    continue;
                }
                out[px] =
                    LiceBlendPixel(out[px], opaque, weight * cov[col] / 255.0f, kLiceBlitCopy);
            }
        }
    });
}

void DrawTextInRectOnBitmap(LiceBitmap& dest, const LiceFont& font, std::string_view text, int left,
                            int top, int right, int bottom, LiceTextAlign align, uint32_t argb,
                            float alpha, const LiceClip* clip) noexcept
{
    (void)bottom;
    ForEachPlacedLine(font, text, left, top, right, align,
                      [&](std::string_view line, int x, int lineTop) {
                          // Uses the same placement as TextInkInRect, so that function's box
                          // matches the pixels drawn here.
                          font.DrawLine(dest, x, lineTop, line, argb, alpha, clip);
                      });
}

LiceClip TextInkInRect(const LiceFont& font, std::string_view text, int left, int top, int right,
                       LiceTextAlign align) noexcept
{
    LiceClip ink;
    ForEachPlacedLine(font, text, left, top, right, align,
                      [&](std::string_view line, int x, int lineTop) {
                          const LiceClip box = font.InkExtent(x, lineTop, line);
                          // Lines without ink are skipped. An empty ink box (right <= left) marks
                          // that nothing has been found yet, so the first inked line sets the box
                          // and later lines widen it.
                          if (box.right <= box.left) {
                              return;
                          }
                          if (ink.right <= ink.left) {
                              ink = box;
                              return;
                          }
                          ink = {std::min(ink.left, box.left), std::min(ink.top, box.top),
                                 std::max(ink.right, box.right), std::max(ink.bottom, box.bottom)};
                      });
    return ink;
}
