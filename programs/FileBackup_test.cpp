#include "programs/FileBackup.h"

#include "platform/crt/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using crt_testing::ReadFile;
using crt_testing::TempFolder;
using Vorelan::BackupFileName;
using Vorelan::BackupFileWithTimeStamp;
using Vorelan::MakeFileTimeStamp;

namespace {

std::tm LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

const std::tm kWhen = LocalTime(2025, 12, 19, 14, 30, 5);

} // namespace

TEST(FileBackup, TimeStamps)
{
    EXPECT_EQ(MakeFileTimeStamp(kWhen), "20251219_143005");
    EXPECT_EQ(MakeFileTimeStamp(LocalTime(2026, 2, 1, 9, 5, 3)), "20260201_090503");
    EXPECT_EQ(MakeFileTimeStamp(LocalTime(12345, 1, 1, 0, 0, 0)), "123450101_000000");
    EXPECT_EQ(MakeFileTimeStamp().size(), 15u);
}

TEST(FileBackup, NamesComeFromTheFilesOwnName)
{
    const struct {
        const char* path;
        int attempt;
        const char* backup;
    } cases[] = {
        {"kick.vl", 0, "kick_S.vl"},
        {"/home/u/kick.vl", 0, "/home/u/kick_S.vl"},
        {"/home/u/kick.vl", 2, "/home/u/kick_S_2.vl"},
        {"/home/u/a.jpeg", 0, "/home/u/a_S.jpe"},      // the extension keeps three letters
        {"/home/u/a.b.vl", 0, "/home/u/a.b_S.vl"},     // only the last '.'
        {"/home/u/a.b/kick", 0, "/home/u/a.b/kick_S"}, // a '.' in a folder name is not used
        {"/home/u/.config/kick", 0, "/home/u/.config/kick_S"},
        {"/home/u/.kick", 0, "/home/u/.kick_S"}, // a hidden file's '.' starts no extension
        {"/home/u/.kick.vl", 0, "/home/u/.kick_S.vl"},
        {"kick", 0, "kick_S"},
        {"/home/u/", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupFileName(c.path, "S", c.attempt), c.backup) << c.path;
}

// A name too long for the folder keeps the stamp, the attempt and the extension; the stem gives
// way, a whole UTF-8 character at a time.
TEST(FileBackup, NoBackupNameTooLongForTheFolderShortensTheStem)
{
    const struct {
        const char* path;
        int attempt;
        size_t maxNameBytes;
        const char* backup;
    } cases[] = {
        {"/u/kickdrum.vl", 0, 14, "/u/kickdrum_S.vl"}, // fits: unchanged
        {"/u/kickdrum.vl", 0, 10, "/u/kickd_S.vl"},
        {"/u/kickdrum.vl", 2, 10, "/u/kic_S_2.vl"},
        {"/u/kickdrum", 0, 6, "/u/kick_S"},
        {"/u/\xC3\xA9\xC3\xA9.vl", 0, 8, "/u/\xC3\xA9_S.vl"}, // no half character
        {"/u/kick.vl", 0, 5, ""},                             // not even one byte of stem
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupFileName(c.path, "S", c.attempt, c.maxNameBytes), c.backup) << c.path;
}

TEST(FileBackup, CopiesBesideTheFileAndNeverOverwritesAnEarlierBackup)
{
    TempFolder folder;
    ::mkdir((folder / "a.b").c_str(), 0700);
    const std::string path = folder / "a.b/kick.vl";
    crt_testing::WriteFile(path, std::string("program\0one", 11));
    ::chmod(path.c_str(), 0640);

    const std::string first = BackupFileWithTimeStamp(path, kWhen);
    EXPECT_EQ(first, folder / "a.b/kick_20251219_143005.vl");
    EXPECT_EQ(ReadFile(first), ReadFile(path));
    struct stat info {};
    ::stat(first.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // The save that follows changes the file; a second backup within the same second keeps both.
    crt_testing::WriteFile(path, "program two");
    const std::string second = BackupFileWithTimeStamp(path, kWhen);
    EXPECT_EQ(second, folder / "a.b/kick_20251219_143005_1.vl");
    EXPECT_EQ(ReadFile(first), std::string("program\0one", 11));
    EXPECT_EQ(ReadFile(second), "program two");

    // A link planted under the next name is neither followed nor replaced.
    crt_testing::WriteFile(folder / "victim", "victim");
    ::symlink((folder / "victim").c_str(), (folder / "a.b/kick_20251219_143005_2.vl").c_str());
    EXPECT_EQ(BackupFileWithTimeStamp(path, kWhen), folder / "a.b/kick_20251219_143005_3.vl");
    EXPECT_EQ(ReadFile(folder / "victim"), "victim");
}

TEST(FileBackup, MakesNoCopyOfWhatIsNotThereOrCannotBeCopiedWhole)
{
    TempFolder folder;
    EXPECT_EQ(BackupFileWithTimeStamp(folder / "missing.vl", kWhen), "");
    ::mkdir((folder / "dir.vl").c_str(), 0700);
    EXPECT_EQ(BackupFileWithTimeStamp(folder / "dir.vl", kWhen), "");
    EXPECT_EQ(BackupFileWithTimeStamp("", kWhen), "");

    crt_testing::WriteFile(folder / "big.vl", std::string(100000, 'b'));
    {
        crt_testing::FileSizeLimit full(4096); // the disk fills during the copy
        EXPECT_EQ(BackupFileWithTimeStamp(folder / "big.vl", kWhen), "");
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"big.vl", "dir.vl"}));
}
