/*
 * Tests RegularFileReader::ReadAll against files made in a fresh TempFolder. A file of exactly the
 * cap and an empty file are read whole. A missing path, a folder, a FIFO, a device and an
 * oversized file are each refused with a reason, and the output string is left as it was.
 */
#include "platform/crt/RegularFileReader.h"

#include "platform/crt/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using crt::RegularFileReader;
using crt_testing::TempFolder;

TEST(RegularFileReader, ReadsWholeFileUpToTheCap)
{
    TempFolder folder;
    // The explicit length keeps the embedded NUL. These 25 bytes end without a newline, so the
    // test checks that reading stops neither at a NUL nor at a line end.
    const std::string bytes("a\0b\nlast line without end", 25);
    crt_testing::WriteFile(folder / "exact", bytes);
    crt_testing::WriteFile(folder / "empty", "");

    std::string out;
    // The cap equals the size, so a file of exactly the cap is accepted.
    ASSERT_TRUE(RegularFileReader::ReadAll(folder / "exact", bytes.size(), out));
    EXPECT_EQ(out, bytes);
    ASSERT_TRUE(RegularFileReader::ReadAll(folder / "empty", 10, out));
    EXPECT_EQ(out, "");
}

TEST(RegularFileReader, RefusesWhatIsNotASmallRegularFileAndKeepsTheOutput)
{
    TempFolder folder;
    // These 101 bytes meet a cap of 100 below, one byte over.
    crt_testing::WriteFile(folder / "big", std::string(101, 'x'));
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);

    struct Case {
        std::string path;
        const char* reason; // part of the message
    } cases[] = {
        {"", "No file"},
        {folder / "missing", "\"missing\" cannot be opened: No such file"},
        {folder.path, "is not a regular file"},
        {folder / "fifo", "\"fifo\" is not a regular file"}, // must not wait for a writer
        {"/dev/zero", "\"zero\" is not a regular file"},
        {folder / "big", "\"big\" is too large (more than 100 bytes)"},
    };
    for (const Case& c : cases) {
        // The string is filled beforehand so that each refusal can be seen to leave the caller's
        // string untouched.
        std::string out = "kept";
        const crt::FileResult result = RegularFileReader::ReadAll(c.path, 100, out);
        EXPECT_FALSE(result) << c.path;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(out, "kept");
    }
}
