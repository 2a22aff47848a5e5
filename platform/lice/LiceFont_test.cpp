/*
 * Checks the font's pixel geometry and blending by drawing into small solid bitmaps and comparing
 * the box of non-background pixels that FindInk returns against expected rows, columns and
 * colours. Each test gets its fonts from LiceFont::Get and asserts they are non-null before use.
 * One test also writes a PNG of the editor's text sizes to a temporary folder through
 * WritePngFile. Ink bounds are inclusive while LiceClip's right and bottom are exclusive, hence
 * the +1 in the ink-extent comparison.
 */
#include "platform/lice/LiceFont.h"

#include "platform/lice/PngCodec.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;

struct Ink {
    // The start values let the first inked pixel set every bound; with no ink, count stays 0 and
    // bottom and right stay -1.
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1; // inclusive rows and columns
    int count = 0;
};

// Any pixel unequal to the background counts, so partly blended edge pixels widen the box too.
Ink FindInk(const LiceBitmap& bitmap, uint32_t background)
{
    Ink ink;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.GetPixel(x, y) != background) {
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ++ink.count;
            }
        }
    }
    return ink;
}

std::string SnapshotPath(const std::string& name)
{
    // create_directories does not fail when the folder already exists, so repeated runs reuse it.
    const auto folder = std::filesystem::temp_directory_path() / "groxwenlo-graphics";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

TEST(LiceFont, CellHeightIsAscentPlusDescent)
{
    // Arial-metric cell of 13 pixels: em about 11.6 pixels, ascent 11, caps 8 rows high.
    auto font = LiceFont::Get(13, false, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->CellHeight(), 13);
    EXPECT_EQ(font->Ascent(), 11);

    LiceBitmap bitmap(60, 40, kBlack);
    DrawTextInRectOnBitmap(bitmap, *font, "H", 0, 10, 60, 26, LiceTextAlign::kLeft, kWhite, 1.0f);
    const Ink caps = FindInk(bitmap, kBlack);
    // The baseline lies at the cell top 10 plus ascent 11, so the lowest capital row is 20.
    EXPECT_EQ(caps.bottom, 10 + 11 - 1); // sits on the baseline
    EXPECT_NEAR(caps.bottom - caps.top + 1, 8, 1);

    // Descenders and accents stay inside the cell.
    bitmap.Fill(kBlack);
    DrawTextInRectOnBitmap(bitmap, *font, "Hgjy", 0, 10, 60, 26, LiceTextAlign::kLeft, kWhite,
                           1.0f);
    const Ink all = FindInk(bitmap, kBlack);
    EXPECT_GE(all.top, 10);
    // A 13-pixel cell from top 10 covers rows 10 to 22.
    EXPECT_LE(all.bottom, 10 + 13 - 1);

    // Size 14 (the zoom text) is a larger cell.
    auto zoom = LiceFont::Get(14, false, false);
    ASSERT_NE(zoom, nullptr);
    EXPECT_GT(zoom->MeasureWidth("100%"), font->MeasureWidth("100%"));
}

TEST(LiceFont, NonAntialiasedGlyphsAreMonochrome)
{
    auto font = LiceFont::Get(13, false, false);
    ASSERT_NE(font, nullptr);
    LiceBitmap bitmap(80, 20, kBlack);
    DrawTextInRectOnBitmap(bitmap, *font, "Cutoff 0.50", 0, 2, 80, 18, LiceTextAlign::kLeft, kWhite,
                           1.0f);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t p = bitmap.GetPixel(x, y);
            // With antialiasing off, coverage is 0 or 255 and the colour is opaque, so each pixel
            // must be exactly black or white.
            EXPECT_TRUE(p == kBlack || p == kWhite) << x << "," << y;
        }
    }
}

TEST(DrawTextInRectOnBitmap, AlignsLinesAndSpillsBelowTheRectangle)
{
    auto font = LiceFont::Get(13, false, false);
    ASSERT_NE(font, nullptr);
    LiceBitmap bitmap(120, 60, kBlack);
    // Two lines in a 60 x 16 box: the second one starts a cell lower, outside the box.
    DrawTextInRectOnBitmap(bitmap, *font, "FM\ncarrier", 30, 10, 90, 26, LiceTextAlign::kCentre,
                           kWhite, 1.0f);
    const Ink ink = FindInk(bitmap, kBlack);
    // The rectangle's bottom of 26 does not clip; the second line's cell covers rows 23 to 35.
    EXPECT_GT(ink.bottom, 26);
    EXPECT_LE(ink.bottom, 10 + 2 * 13 - 1);
    const int centre = (ink.left + ink.right) / 2;
    // The rectangle spans 30..90, so the centred lines should straddle column 60.
    EXPECT_NEAR(centre, 60, 2);

    struct Case {
        LiceTextAlign align;
        int expectedLeft;
    };
    const int width = font->MeasureWidth("Level");
    // The expected lefts follow ForEachPlacedLine's alignment formulas; the tolerance of 1 allows
    // for the first glyph's left bearing moving ink off the pen.
    for (const Case& c : {Case{LiceTextAlign::kLeft, 20}, Case{LiceTextAlign::kRight, 100 - width},
                          Case{LiceTextAlign::kCentre, 20 + (80 - width) / 2}}) {
        LiceBitmap line(120, 20, kBlack);
        DrawTextInRectOnBitmap(line, *font, "Level", 20, 2, 100, 18, c.align, kWhite, 1.0f);
        EXPECT_NEAR(FindInk(line, kBlack).left, c.expectedLeft, 1);
    }

    LiceBitmap empty(20, 20, kBlack);
    DrawTextInRectOnBitmap(empty, *font, "", 0, 0, 20, 20, LiceTextAlign::kLeft, kWhite, 1.0f);
    EXPECT_EQ(FindInk(empty, kBlack).count, 0);
}

TEST(DrawTextInRectOnBitmap, ColourAlphaBlendsTheGlyphs)
{
    auto font = LiceFont::Get(13, false, false);
    ASSERT_NE(font, nullptr);
    LiceBitmap bitmap(40, 20, kBlack);
    // Alpha 177 of (0, 64, 64) over black: 64 x 177 / 255 = 44.
    DrawTextInRectOnBitmap(bitmap, *font, "01", 0, 2, 40, 18, LiceTextAlign::kLeft, 0xb1004040u,
                           1.0f);
    bool found = false;
    for (int y = 0; y < 20 && !found; ++y) {
        for (int x = 0; x < 40 && !found; ++x) {
            const uint32_t p = bitmap.GetPixel(x, y);
            if (p != kBlack) {
                EXPECT_NEAR(static_cast<int>((p >> 8) & 255), 44, 1);
                // The colour has no red and the background is black, so red must stay zero.
                EXPECT_EQ(p >> 16 & 255, 0u);
                found = true;
            }
        }
    }
    EXPECT_TRUE(found);
}

TEST(LiceFont, SnapshotOfTheEditorsTextSizes)
{
    LiceBitmap bitmap(320, 110, 0xff202830u);
    int top = 4;
    for (int size : {13, 14}) {
        for (bool aa : {false, true}) {
            auto font = LiceFont::Get(size, false, aa);
            ASSERT_NE(font, nullptr);
            // The text includes two-byte UTF-8 sequences, so decoding beyond ASCII shows in the
            // snapshot.
            DrawTextInRectOnBitmap(bitmap, *font,
                                   "Cutoff 1234.5 Hz  Sub-Osc Target: \xc2\xb5s \xc3\xa9", 4, top,
                                   316, top + size, LiceTextAlign::kLeft, kWhite, 1.0f);
            // Each band is one cell plus an 8-pixel gap.
            top += size + 8;
        }
    }
    auto bold = LiceFont::Get(13, true, false);
    ASSERT_NE(bold, nullptr);
    DrawTextInRectOnBitmap(bitmap, *bold, "Bold 13: FM carrier", 4, top, 316, top + 13,
                           LiceTextAlign::kLeft, 0xffa0e1ffu, 1.0f);
    std::string error;
    // A failed write only fails the expectation and prints the codec's message.
    EXPECT_TRUE(WritePngFile(SnapshotPath("text_sizes.png"), bitmap, error)) << error;
}

} // namespace

namespace {

// The ink box reported for a text is exactly where its glyphs land, in either face, and the
// narrow face draws letters of the regular face's height on its baseline.
TEST(LiceFont, InkExtentIsWhereTheGlyphsLand)
{
    const auto regular = LiceFont::Get(13, false, false);
    const auto narrow = LiceFont::Get(13, false, false, true);
    ASSERT_TRUE(regular && narrow);
    EXPECT_LT(narrow->MeasureWidth("Threshold"), regular->MeasureWidth("Threshold") * 85 / 100);
    // Equal ascents follow from the narrow face taking the regular face's cell metrics in the
    // constructor.
    EXPECT_EQ(narrow->Ascent(), regular->Ascent());
    LiceClip inks[2];
    int face = 0;
    for (const LiceFont* font : {regular.get(), narrow.get()}) {
        for (const LiceTextAlign align :
             {LiceTextAlign::kLeft, LiceTextAlign::kCentre, LiceTextAlign::kRight}) {
            LiceBitmap bitmap(120, 50, kBlack);
            const std::string_view text = "Tempo\nDelay, Hz";
            DrawTextInRectOnBitmap(bitmap, *font, text, 10, 5, 110, 21, align, kWhite, 1.0f);
            const Ink ink = FindInk(bitmap, kBlack);
            const LiceClip box = TextInkInRect(*font, text, 10, 5, 110, align);
            EXPECT_EQ(box.left, ink.left);
            EXPECT_EQ(box.top, ink.top);
            // TextInkInRect's right and bottom are exclusive while FindInk's are inclusive, hence
            // the +1.
            EXPECT_EQ(box.right, ink.right + 1);
            EXPECT_EQ(box.bottom, ink.bottom + 1);
        }
        // One left-aligned "Hz" box per face, regular first, for the height and baseline
        // comparison below.
        inks[face++] = TextInkInRect(*font, "Hz", 0, 0, 100, LiceTextAlign::kLeft);
    }
    EXPECT_EQ(inks[1].top, inks[0].top) << "capitals of one height";
    EXPECT_EQ(inks[1].bottom, inks[0].bottom) << "one baseline";
    const LiceClip none = TextInkInRect(*regular, "   ", 0, 0, 100, LiceTextAlign::kLeft);
    // Spaces advance the pen but hold no ink, so the box stays empty.
    EXPECT_EQ(none.right, none.left);
}

} // namespace
