/*
 * GoogleTest cases for the drawing routines with hand-counted results: most draw white on a black
 * bitmap, so counting white pixels measures exactly the pixels covered, and blending is checked
 * channel by channel to within 1.
 */
#include "platform/lice/LiceDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;

// Counts exact matches through GetPixel, so partly blended pixels count for neither colour.
int CountPixels(const LiceBitmap& bitmap, uint32_t argb)
{
    int count = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            count += bitmap.GetPixel(x, y) == argb ? 1 : 0;
        }
    }
    return count;
}

TEST(DrawLineOnBitmap, BothEndPointsAreDrawn)
{
    struct Case {
        float x1, y1, x2, y2;
        int pixels;
    };
    // Pixel counts follow from the major axis: 2..12 is 11 columns, 9..0 is 10, and 2.9..6.99
    // truncates to columns 2..6 on row 3.
    const Case cases[] = {
        {2, 3, 12, 3, 11},            // horizontal
        {5, 1, 5, 9, 9},              // vertical, drawn upwards below
        {1, 1, 8, 8, 8},              // diagonal
        {9, 2, 0, 6, 10},             // shallow, right to left
        {4, 4, 4, 4, 1},              // a single point
        {2.9f, 3.7f, 6.99f, 3.2f, 5}, // truncated toward zero: 2..6 on row 3
    };
    for (const Case& c : cases) {
        LiceBitmap bitmap(16, 16, kBlack);
        DrawLineOnBitmap(bitmap, c.x1, c.y1, c.x2, c.y2, kWhite, 1.0f, kLiceBlitCopy, false);
        EXPECT_EQ(CountPixels(bitmap, kWhite), c.pixels) << c.x1 << "," << c.y1;
        // static_cast<int> truncates toward zero as DrawLineOnBitmap does, so these are the drawn
        // end points.
        EXPECT_EQ(bitmap.GetPixel(static_cast<int>(c.x1), static_cast<int>(c.y1)), kWhite);
        EXPECT_EQ(bitmap.GetPixel(static_cast<int>(c.x2), static_cast<int>(c.y2)), kWhite);
    }
}

TEST(DrawLineOnBitmap, ClippingKeepsThePixelsOfTheWholeLine)
{
    // The same line on a large bitmap and on a small one that sees only part of it.
    LiceBitmap large(64, 64, kBlack);
    LiceBitmap small(16, 16, kBlack);
    for (LiceBitmap* bitmap : {&large, &small}) {
        DrawLineOnBitmap(*bitmap, -20, -7, 50, 30, kWhite, 1.0f, kLiceBlitCopy, false);
    }
    // Columns 0..15 of the line fall on rows 4 to 12 (x = 15 gives floor(-7 + 35 * 37 / 70 + 0.5)
    // = 12), so all 16 are inside.
    int inside = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(small.GetPixel(x, y), large.GetPixel(x, y)) << x << "," << y;
            inside += small.GetPixel(x, y) == kWhite ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 5);
}

TEST(DrawLineOnBitmap, HugeAndNonFiniteCoordinatesAreSafe)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LiceBitmap bitmap(8, 8, kBlack);
    DrawLineOnBitmap(bitmap, nan, 0, 5, 5, kWhite, 1.0f, kLiceBlitCopy, false);
    DrawLineOnBitmap(bitmap, 0, -inf, 5, 5, kWhite, 1.0f, kLiceBlitCopy, false);
    EXPECT_EQ(CountPixels(bitmap, kWhite), 0);
    // A vertical line from far above to far below crosses the whole bitmap.
    DrawLineOnBitmap(bitmap, 3, -3e38f, 3, 3e38f, kWhite, 1.0f, kLiceBlitCopy, false);
    // dx is 0, so the vertical branch clamps the rows to 0..7 and every x stays 3.
    EXPECT_EQ(CountPixels(bitmap, kWhite), 8);
    DrawLineOnBitmap(bitmap, 1e30f, 1e30f, -1e30f, -1e30f, kWhite, 1.0f, kLiceBlitCopy, true);
    DrawLineOnBitmap(bitmap, 2e9f, 4, -2e9f, 4, kWhite, 1.0f, kLiceBlitCopy, false);
    // The x range is clamped to 0..7, so both edge columns of row 4 are drawn without stepping
    // through 4e9 columns.
    EXPECT_EQ(bitmap.GetPixel(0, 4), kWhite);
    EXPECT_EQ(bitmap.GetPixel(7, 4), kWhite);
}

TEST(FillTriangleOnBitmap, CoversItsAreaClipped)
{
    LiceBitmap bitmap(64, 64, kBlack);
    // Right triangle with legs of 40: about 800 pixel centres inside (plus the diagonal).
    FillTriangleOnBitmap(bitmap, 10, 10, 50, 10, 10, 50, kWhite, 1.0f, kLiceBlitCopy);
    const int covered = CountPixels(bitmap, kWhite);
    // Centres (x + 0.5, y + 0.5) inside or on the hypotenuse x + y = 60 need x, y >= 10 and x + y
    // <= 59: 40 * 41 / 2 = 820.
    EXPECT_NEAR(covered, 800, 40);
    EXPECT_EQ(bitmap.GetPixel(11, 11), kWhite);
    EXPECT_EQ(bitmap.GetPixel(45, 45), kBlack);
    // The same triangle in the opposite winding covers the same pixels.
    LiceBitmap reversed(64, 64, kBlack);
    FillTriangleOnBitmap(reversed, 10, 50, 50, 10, 10, 10, kWhite, 1.0f, kLiceBlitCopy);
    EXPECT_EQ(reversed, bitmap);
    // Mostly outside: only the part on the bitmap, no fault.
    LiceBitmap clipped(16, 16, kBlack);
    // Doubled coordinates up to 4 000 000 stay exact in doubles, and the bounding box is clamped
    // to the 16 x 16 bitmap.
    FillTriangleOnBitmap(clipped, -100, -100, 200000, 8, -100, 2000000, kWhite, 1.0f,
                         kLiceBlitCopy);
    EXPECT_GT(CountPixels(clipped, kWhite), 0);
}

TEST(LiceBlendPixel, EachModeOnKnownColours)
{
    const uint32_t dst = 0xff406080u;
    struct Case {
        const char* name;
        uint32_t src;
        float alpha;
        int mode;
        uint32_t expected;
    };
    // Worked values: half weight moves red 0x40 to 0x80 and blue 0x80 to 0xbf; source alpha 0x80
    // gives weight 129, so red becomes 0x40 + (0x80 * 129 >> 8) = 0x80; add gives 0x40 + 0x30 =
    // 0x70.
    const Case cases[] = {
        {"copy", 0xff102030u, 1.0f, kLiceBlitCopy, 0xff102030u},
        {"copy ignores source alpha", 0x00102030u, 1.0f, kLiceBlitCopy, 0x00102030u},
        {"copy at half weight", 0xffc0e0ffu, 0.5f, kLiceBlitCopy, 0xff80a0bfu},
        {"by alpha, opaque", 0xff102030u, 1.0f, kLiceBlitUseAlpha, 0xff102030u},
        {"by alpha, transparent", 0x00102030u, 1.0f, kLiceBlitUseAlpha, dst},
        {"by alpha, half", 0x80c0e0ffu, 1.0f, kLiceBlitUseAlpha, 0xff80a0c0u},
        {"add", 0xff303030u, 1.0f, kLiceBlitAdd | kLiceBlitUseAlpha, 0xff7090b0u},
        {"add saturates", 0xffd0d0d0u, 1.0f, kLiceBlitAdd | kLiceBlitUseAlpha, 0xffffffffu},
        {"dodge", 0xff808080u, 1.0f, kLiceBlitDodge | kLiceBlitUseAlpha, 0xff80c0ffu},
        {"dodge of black keeps black", 0xff000000u, 1.0f, kLiceBlitDodge | kLiceBlitUseAlpha, dst},
        {"weight zero", 0xffffffffu, 0.0f, kLiceBlitCopy, dst},
        {"NaN weight", 0xffffffffu, std::nanf(""), kLiceBlitCopy, dst},
    };
    for (const Case& c : cases) {
        const uint32_t got = LiceBlendPixel(dst, c.src, c.alpha, c.mode);
        for (int shift = 0; shift < 32; shift += 8) {
            EXPECT_NEAR(static_cast<int>((got >> shift) & 255),
                        static_cast<int>((c.expected >> shift) & 255), 1)
                << c.name << std::hex << " got " << got;
        }
    }
}

TEST(FillRectOnBitmap, TransparentFillChangesNothingAndOthersClip)
{
    LiceBitmap bitmap(8, 8, 0xff336699u);
    const LiceBitmap before = bitmap;
    // kLiceBlitUseAlpha with a source alpha of 0 makes the weight 0, so the fill returns before
    // touching a pixel.
    FillRectOnBitmap(bitmap, 0, 0, 8, 8, 0x00000000u, 1.0f, kLiceBlitUseAlpha);
    EXPECT_EQ(bitmap, before);
    FillRectOnBitmap(bitmap, 6, -3, 100, 5, kWhite, 1.0f, kLiceBlitCopy);
    EXPECT_EQ(CountPixels(bitmap, kWhite), 2 * 2);
    // 2147483600 + 100 overflows int; in 64 bits the left edge lies past the bitmap and nothing is
    // drawn, so the count stays 4.
    FillRectOnBitmap(bitmap, 2147483600, 0, 100, 5, kWhite, 1.0f, kLiceBlitCopy);
    EXPECT_EQ(CountPixels(bitmap, kWhite), 4);
}

TEST(BlitOnBitmap, ClipsOnBothSidesAndBlendsByAlpha)
{
    LiceBitmap src(4, 4, 0xffff0000u);
    src.SetPixel(0, 0, 0x00ff0000u); // transparent corner
    LiceBitmap dest(6, 6, kBlack);
    BlitOnBitmap(dest, src, 4, -1, 0, 0, 4, 4, 1.0f, kLiceBlitUseAlpha);
    // Clipping leaves sy 1, h 3 and w = min(4, 4, 6 - 4) = 2: six opaque red pixels, none from the
    // transparent corner.
    EXPECT_EQ(CountPixels(dest, 0xffff0000u), 2 * 3);
    BlitOnBitmap(dest, src, -2, -2, 0, 0, 4, 4, 1.0f, kLiceBlitUseAlpha);
    EXPECT_EQ(dest.GetPixel(0, 0), 0xffff0000u);
    LiceBitmap corner(2, 2, kBlack);
    BlitOnBitmap(corner, src, 0, 0, 0, 0, 4, 4, 1.0f, kLiceBlitUseAlpha);
    // The transparent corner gives weight 0 when blending by alpha, so black stays.
    EXPECT_EQ(corner.GetPixel(0, 0), kBlack);
    BlitOnBitmap(corner, src, 0, 0, 0, 0, 4, 4, 1.0f, kLiceBlitCopy);
    // Plain copy takes the pixel as is, alpha 0 included.
    EXPECT_EQ(corner.GetPixel(0, 0), 0x00ff0000u);
}

} // namespace
