/*
 * Checks the PNG codec end to end. A 17 x 9 pattern with varying alpha goes through the file
 * writer and reader, and through the in-memory encoder and decoder, and must come back pixel for
 * pixel. A set of damaged or foreign byte strings must each be refused with an emptied bitmap and
 * a reason.
 */
#include "platform/lice/PngCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>

namespace {

// The odd width of 17 gives rows no natural alignment. Alpha is x*15, so column 0 has zero alpha
// and its colour must still survive the round trip; column 16 reaches 240.
LiceBitmap Pattern()
{
    LiceBitmap bitmap(17, 9);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t a = static_cast<uint32_t>((x * 15) & 255);
            // The colour part stays below 2^24 (at most 16*40503 + 8*977 = 655864), so it never
            // spills into the alpha byte.
            bitmap.SetPixel(x, y, (a << 24) | static_cast<uint32_t>(x * 40503 + y * 977));
        }
    }
    return bitmap;
}

TEST(PngCodec, WrittenFileReadsBackIdentical)
{
    const LiceBitmap original = Pattern();
    const std::string path =
        (std::filesystem::temp_directory_path() / "gw_png_roundtrip.png").string();
    std::string error;
    ASSERT_TRUE(WritePngFile(path, original, error)) << error;
    LiceBitmap back;
    ASSERT_TRUE(ReadPngFile(path, back, error)) << error;
    EXPECT_EQ(back, original);
    std::remove(path.c_str());

    const std::vector<unsigned char> bytes = EncodePng(original);
    LiceBitmap decoded;
    ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), decoded, error)) << error;
    EXPECT_EQ(decoded, original);
}

TEST(PngCodec, BadInputIsRefusedWithAReason)
{
    const std::vector<unsigned char> good = EncodePng(Pattern());
    std::vector<unsigned char> corrupt = good;
    // Starting at offset 40 skips the 8-byte signature and the 25-byte IHDR chunk, so the damage
    // lands in later chunks while the header still parses.
    for (size_t i = 40; i < corrupt.size(); i += 7) {
        corrupt[i] ^= 0x5a;
    }
    // A header claiming 100000 x 100000 pixels: refused before any allocation.
    std::vector<unsigned char> huge = good;
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xa0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xa0;
    // The IHDR CRC covers the 4-byte chunk type at offset 12 and the 13 data bytes. It is stored
    // big-endian at offsets 29 to 32, so the header passes its check and only the size limit can
    // refuse it.
    const uLong crc = crc32(0, huge.data() + 12, 17); // chunk type and IHDR data
    for (int i = 0; i < 4; ++i) {
        huge[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    }
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"signature only", {good.begin(), good.begin() + 8}},
        {"truncated", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
        {"corrupt", corrupt},
        {"huge", huge},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starting from a non-empty bitmap shows that a failed decode clears out rather than
        // leaving it as it was.
        LiceBitmap out(3, 3);
        std::string error;
        EXPECT_FALSE(DecodePng(c.bytes.data(), c.bytes.size(), out, error)) << c.name;
        EXPECT_TRUE(out.Empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    LiceBitmap out;
    EXPECT_FALSE(ReadPngFile("/nonexistent/x.png", out, error));
    EXPECT_TRUE(EncodePng(nullptr, 4, 4).empty());
    EXPECT_TRUE(EncodePng(Pattern().Pixels(), 0, 4).empty());
}

} // namespace
