/*
 * Checks that IniFile::Parse accepts a file with CR line ends, comments, padded and quoted values,
 * a repeated key, an empty value and an empty section, and that it refuses damaged text and names
 * the line where the damage is.
 */
#include "platform/standalone/IniFile.h"

#include <gtest/gtest.h>

TEST(IniFile, ReadsWhatWindowsStyleFilesHold)
{
    std::string error;
    const std::optional<IniFile> file = IniFile::Parse("\xEF\xBB\xBF; comment\r\n"
                                                       "[Audio]\r\n"
                                                       "  OutDev = \"Default Device\"  \r\n"
                                                       "sr=44100\r\n"
                                                       "sr=48000\r\n"
                                                       "# another comment\r\n"
                                                       "empty=\r\n"
                                                       "[midi]\r\n",
                                                       error);
    ASSERT_TRUE(file.has_value()) << error;
    EXPECT_EQ(file->Get("audio", "outdev"), "Default Device");
    EXPECT_EQ(file->Get("AUDIO", "SR"), "44100"); // the first of two wins
    EXPECT_EQ(file->Get("audio", "empty"), "");
    // A key that no line gives reads as nothing, not as an empty string. Keys belong to their
    // section: sr is set only under [audio], so [midi] has no sr even though that section exists.
    EXPECT_EQ(file->Get("audio", "iovs"), std::nullopt);
    EXPECT_EQ(file->Get("midi", "sr"), std::nullopt);
    EXPECT_TRUE(file->HasSection("MIDI"));
    EXPECT_FALSE(file->HasSection("video"));
}

TEST(IniFile, DamageIsRefusedWithTheLine)
{
    std::string error;
    EXPECT_FALSE(IniFile::Parse("[audio]\n\nno equals sign\n", error).has_value());
    EXPECT_EQ(error.rfind("line 3:", 0), 0U) << error;
    // A line with an empty key and a section with an empty name are both refused as damage.
    EXPECT_FALSE(IniFile::Parse("[audio]\n=value\n", error).has_value());
    EXPECT_FALSE(IniFile::Parse("[]\n", error).has_value());
}
