/*
 * Checks that CopyText cuts and terminates, and ignores a null field or a size of zero or less.
 * Checks that ReadText stops at the first zero byte or at the field's end.
 */
#include "platform/iplug/IHostText.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(IHostText, CopyTextCutsAndAlwaysTerminates)
{
    char field[6];
    std::memset(field, 'x', sizeof(field));
    // Size 4 writes "Cut" and its terminator into field[0..3] and leaves field[4] untouched.
    IHostText::CopyText(field, "Cutoff", 4);
    EXPECT_STREQ(field, "Cut");
    EXPECT_EQ(field[4], 'x'); // nothing past the field

    IHostText::CopyText(field, "Res", sizeof(field));
    EXPECT_STREQ(field, "Res");

    std::memset(field, 'x', sizeof(field));
    IHostText::CopyText(field, "Res", 0);
    IHostText::CopyText(field, "Res", -3);
    IHostText::CopyText(nullptr, "Res", 4);
    EXPECT_EQ(field[0], 'x');
}

TEST(IHostText, ReadTextStopsAtTheTerminatorOrTheFieldEnd)
{
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(IHostText::ReadText(unterminated, 4), "abcd");
    EXPECT_EQ(IHostText::ReadText(unterminated, 2), "ab");
    // The embedded zero ends the text well before the 64-byte limit.
    EXPECT_EQ(IHostText::ReadText("canDo\0more", 64), "canDo");
    EXPECT_EQ(IHostText::ReadText(nullptr, 64), "");
    EXPECT_EQ(IHostText::ReadText(unterminated, 0), "");
}
