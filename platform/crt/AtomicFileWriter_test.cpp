/*
 * Exercises AtomicFileWriter::Write inside a TempFolder: creating and replacing a file, a write
 * cut short by a file size limit, refused paths, a read-only folder, and links. Folder listings at
 * the end check that no save left an extra entry behind.
 */
#include "platform/crt/AtomicFileWriter.h"

#include "platform/crt/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using crt::AtomicFileWriter;
using crt_testing::ReadFile;
using crt_testing::TempFolder;

namespace {

// The 0777 mask keeps only the permission bits, dropping the file-type and set-id bits that
// st_mode also holds.
mode_t PermissionsOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace

TEST(AtomicFileWriter, CreatesAndReplacesKeepingPermissionsAndLeavesNoTemporary)
{
    TempFolder folder;
    const std::string path = folder / "kick.vl";
    ASSERT_TRUE(AtomicFileWriter::Write(path, "first"));
    EXPECT_EQ(ReadFile(path), "first");

    ::chmod(path.c_str(), 0600);
    // The writer copies an existing file's permission bits onto its temporary before the rename,
    // so the replacement keeps 0600.
    ASSERT_TRUE(AtomicFileWriter::Write(path, "second, longer"));
    EXPECT_EQ(ReadFile(path), "second, longer");
    EXPECT_EQ(PermissionsOf(path), 0600u);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"kick.vl"});
}

TEST(AtomicFileWriter, FailureHalfWayLeavesTheOldFileWhole)
{
    TempFolder folder;
    const std::string path = folder / "kick.vl";
    crt_testing::WriteFile(path, "the old program");
    const std::string big(70000, 'n');
    {
        // A full disk: the temporary file cannot grow past 4 KiB.
        crt_testing::FileSizeLimit full(4096);
        // 70000 bytes cannot fit under the limit, so writing the temporary fails part-way; it must
        // be removed, and the reason must begin with the quoted name.
        const crt::FileResult result = AtomicFileWriter::Write(path, big);
        EXPECT_FALSE(result);
        EXPECT_NE(result.reason.find("\"kick.vl\" cannot be written"), std::string::npos)
            << result.reason;
    }
    EXPECT_EQ(ReadFile(path), "the old program");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"kick.vl"});
}

TEST(AtomicFileWriter, RefusesPathsItCannotWrite)
{
    TempFolder folder;
    ::mkdir((folder / "sub").c_str(), 0700);
    // An empty path, a missing folder, a folder itself, a trailing slash and a path ending in '.':
    // each must fail with a reason and create nothing.
    for (const std::string& path : {std::string(), folder / "missing/kick.vl", folder / "sub",
                                    folder / "sub/", folder.path + "/."}) {
        const crt::FileResult result = AtomicFileWriter::Write(path, "x");
        EXPECT_FALSE(result) << path;
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"sub"});
}

TEST(AtomicFileWriter, ReadOnlyFolderLeavesTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the size-limit test covers failure";
    TempFolder folder;
    const std::string path = folder / "kick.vl";
    crt_testing::WriteFile(path, "old");
    ::chmod(folder.path.c_str(), 0500);
    // Without write permission on the folder, no temporary can be created there, so the save fails
    // before the old file is touched.
    EXPECT_FALSE(AtomicFileWriter::Write(path, "new"));
    ::chmod(folder.path.c_str(), 0700);
    EXPECT_EQ(ReadFile(path), "old");
}

// What every save goes through (program files, curve exports, ".fxp" files): a link stays a link
// and the file it names gets the bytes; a hard-linked file keeps its other names.
TEST(AtomicFileWriter, SymbolicLinkAndHardLinkAreKept)
{
    TempFolder folder;
    ::mkdir((folder / "real").c_str(), 0700);
    crt_testing::WriteFile(folder / "real/curve.csv", "old");
    ::symlink("real/curve.csv", (folder / "link.csv").c_str());
    // The link's relative target is resolved from the link's own folder; lstat then checks that
    // link.csv is still a link.
    ASSERT_TRUE(AtomicFileWriter::Write(folder / "link.csv", "new"));
    struct stat info {};
    ASSERT_EQ(::lstat((folder / "link.csv").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadFile(folder / "real/curve.csv"), "new");

    ::link((folder / "real/curve.csv").c_str(), (folder / "twin.csv").c_str());
    // Two names now share one file, so this save is written in place and shows through both of
    // them.
    ASSERT_TRUE(AtomicFileWriter::Write(folder / "twin.csv", "newer, and longer"));
    EXPECT_EQ(ReadFile(folder / "real/curve.csv"), "newer, and longer");
    // The new text is shorter than before, so this also checks that the in-place write truncates
    // the old tail.
    ASSERT_TRUE(AtomicFileWriter::Write(folder / "real/curve.csv", "short"));
    EXPECT_EQ(ReadFile(folder / "twin.csv"), "short");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.csv", "real", "twin.csv"}));
}
