/*
 * Tests the chunk's exact byte layout, bit-exact round trips of doubles, and every way a read can
 * fall outside the buffer, including string lengths that the buffer cannot back.
 */
#include "platform/iplug/IStateChunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(IStateChunk, WritesLittleEndianAtAnyOffset)
{
    IStateChunk chunk;
    // Each Put returns the running size: 4 after the int, then 12 after the double.
    EXPECT_EQ(chunk.PutInt32(671), 4);
    EXPECT_EQ(chunk.PutDouble(1.0), 12);
    const uint8_t expected[12] = {0x9F, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    ASSERT_EQ(chunk.Size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(chunk.Data()[i], expected[i]) << "byte " << i;

    int32_t count = 0;
    double value = 0.0;
    EXPECT_EQ(chunk.GetInt32(count, 0), 4);
    EXPECT_EQ(chunk.GetDouble(value, 4), 12); // unaligned: starts at byte 4
    EXPECT_EQ(count, 671);
    EXPECT_EQ(value, 1.0);
}

TEST(IStateChunk, RoundTripsExtremeValuesBitForBit)
{
    const double values[] = {-0.0, 1.259, std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity()};
    IStateChunk chunk;
    chunk.PutInt32(-7);
    for (double v : values)
        chunk.PutDouble(v);
    int32_t first = 0;
    int pos = chunk.GetInt32(first, 0);
    EXPECT_EQ(first, -7);
    for (double v : values) {
        double read = 0.0;
        pos = chunk.GetDouble(read, pos);
        ASSERT_GT(pos, 0);
        // -0.0 compares equal to 0.0, so the sign is checked on its own.
        EXPECT_EQ(std::signbit(read), std::signbit(v));
        EXPECT_EQ(read, v);
    }
    EXPECT_EQ(pos, chunk.Size());
}

TEST(IStateChunk, ReadsOutsideTheBufferFailAndLeaveTheOutput)
{
    IStateChunk chunk;
    chunk.PutDouble(2.5);
    struct Case {
        int pos;
        int size;
    };
    // The cases are: a negative position; reads running one byte past the end; a start past the
    // end, even for zero bytes; a negative size; and a position or size near INT_MAX that would
    // overflow if added.
    for (Case c :
         {Case{-1, 1}, Case{1, 8}, Case{8, 1}, Case{9, 0}, Case{0, 9}, Case{0, -1},
          Case{std::numeric_limits<int>::max(), 8}, Case{4, std::numeric_limits<int>::max()}}) {
        // Only out[0] is set to 0xAA, and it is the first byte a wrongful copy would overwrite.
        uint8_t out[16] = {0xAA};
        EXPECT_EQ(chunk.GetBytes(out, c.size, c.pos), -1) << c.pos << " " << c.size;
        EXPECT_EQ(out[0], 0xAA);
    }
    double value = -3.0;
    EXPECT_EQ(chunk.GetDouble(value, 1), -1);
    EXPECT_EQ(value, -3.0);
    EXPECT_EQ(chunk.GetBytes(nullptr, 0, 8), 8); // an empty read at the end is fine
}

TEST(IStateChunk, StringsRefuseHostileLengths)
{
    IStateChunk chunk;
    chunk.PutString("Basic Bass Drum");
    chunk.PutString("");
    std::string text;
    int pos = chunk.GetString(text, 0);
    EXPECT_EQ(text, "Basic Bass Drum");
    pos = chunk.GetString(text, pos);
    EXPECT_EQ(text, "");
    EXPECT_EQ(pos, chunk.Size());

    // -1 is negative, and 1000 is more than the three bytes that follow. The int32_t maximum also
    // exceeds the default maxLength.
    for (int32_t length : {-1, 1000, std::numeric_limits<int32_t>::max()}) {
        IStateChunk bad;
        bad.PutInt32(length);
        bad.PutBytes("abc", 3);
        text = "kept";
        EXPECT_EQ(bad.GetString(text, 0), -1) << length;
        EXPECT_EQ(text, "kept");
    }
    IStateChunk longOne;
    longOne.PutString(std::string(300, 'x'));
    // A length the buffer can back is still refused when it exceeds the caller's maxLength: 300 >
    // 256.
    EXPECT_EQ(longOne.GetString(text, 0, 256), -1);
}

TEST(IStateChunk, AppendsAnotherChunkAndItself)
{
    IStateChunk a;
    a.PutInt32(1);
    IStateChunk b;
    b.PutInt32(2);
    a.PutChunk(b);
    // a holds 1, 2 before it appends itself, so the result is 1, 2, 1, 2 in 16 bytes.
    a.PutChunk(a);
    ASSERT_EQ(a.Size(), 16);
    int32_t v = 0;
    for (int i = 0, expected[] = {1, 2, 1, 2}; i < 4; ++i) {
        a.GetInt32(v, 4 * i);
        EXPECT_EQ(v, expected[i]);
    }
    EXPECT_EQ(a.BytesFrom(12), 4);
    EXPECT_EQ(a.BytesFrom(17), 0);
    EXPECT_EQ(a.BytesFrom(-1), 0);
}
