/*
 * Exercises SaveWithBackup on real files. SaveText writes through crt::AtomicFileWriter at the
 * fixed time kWhen, so every backup name is known in advance, and the helpers inspect links,
 * inodes and folder listings afterwards. The cases cover symbolic and hard links, refused targets
 * and an over-long name. A full disk and a read-only folder run on a tiny tmpfs from
 * SmallFileSystem, and those two tests skip where the process may not mount.
 */
#include "programs/SaveWithBackup.h"

#include "platform/crt/AtomicFileWriter.h"
#include "platform/crt/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using crt_testing::ReadFile;
using crt_testing::TempFolder;
using crt_testing::WriteFile;
using Vorelan::SaveWithBackup;

namespace {

// Builds a local time with its fields set directly; tm_mon counts from zero, so the stamp shows it
// plus one.
std::tm At(int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 14;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

const std::tm kWhen = At(1, 2, 3);
// kWhen as a backup name carries it: four-digit year, then two digits each for month and day, '_',
// then two each for hour, minute and second.
constexpr const char* kStamp = "20261214_010203";

// The writer receives the path Save was given, not a link's target; the backup time is always
// kWhen.
crt::FileResult SaveText(const std::string& path, const std::string& text)
{
    return SaveWithBackup::Save(
        path, [&](const std::string& chosen) { return crt::AtomicFileWriter::Write(chosen, text); },
        kWhen);
}

bool IsLink(const std::string& path)
{
    struct stat info {};
    // lstat looks at the link itself, so a link replaced by a plain file reads false.
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

ino_t InodeOf(const std::string& path)
{
    // stat follows links, so two hard links to one file report the same inode.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so that a listing compares equal whatever order the directory yields.
    std::sort(names.begin(), names.end());
    return names;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A tmpfs of a few pages mounted on a fresh folder, in a mount namespace of this process's own
// so that nothing outlives the test; Available() is false (with the reason) where mounting is not
// allowed.
class SmallFileSystem {
public:
    explicit SmallFileSystem(size_t bytes)
    {
        // The recursive private remount of / keeps the later tmpfs mount from propagating out of
        // this namespace.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why = std::string("no private mount namespace: ") + std::strerror(errno);
            return;
        }
        // size caps the tmpfs at the given bytes; mode sets the permissions of its root folder.
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", folder.path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~SmallFileSystem()
    {
        // MNT_DETACH unmounts lazily, so a file still open does not hold the mount in place.
        if (mounted)
            ::umount2(folder.path.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Available() const { return mounted; }
    // Makes the file system read-only, as a write-protected medium or a folder no one may write.
    bool MakeReadOnly()
    {
        // Remounts the same tmpfs read-only; writes into it then fail with EROFS.
        return ::mount("tmpfs", folder.path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    TempFolder folder;
    std::string why;

private:
    bool mounted = false;
};

} // namespace

TEST(SaveWithBackup, SymbolicLinkSaveReplacesTheFileItNamesAndKeepsTheLink)
{
    TempFolder folder;
    ::mkdir((folder / "real").c_str(), 0700);
    ::mkdir((folder / "links").c_str(), 0700);
    WriteFile(folder / "real/kick.vl", "old");
    ::symlink("../real/kick.vl", (folder / "links/kick.vl").c_str());
    ::symlink("kick.vl", (folder / "links/again.vl").c_str()); // a link to a link

    ASSERT_TRUE(SaveText(folder / "links/kick.vl", "new"));
    // The link stays a link: the new text went into the file it names.
    EXPECT_TRUE(IsLink(folder / "links/kick.vl"));
    EXPECT_EQ(ReadFile(folder / "real/kick.vl"), "new");
    // The backup and any temporary file live beside the real file, not the link.
    EXPECT_EQ(EntriesOf(folder / "real"),
              (std::vector<std::string>{"kick.vl", std::string("kick_") + kStamp + ".vl"}));
    EXPECT_EQ(ReadFile(folder / "real/kick_" + kStamp + ".vl"), "old");
    EXPECT_EQ(EntriesOf(folder / "links"), (std::vector<std::string>{"again.vl", "kick.vl"}));

    ASSERT_TRUE(SaveText(folder / "links/again.vl", "newer"));
    EXPECT_TRUE(IsLink(folder / "links/again.vl"));
    EXPECT_TRUE(IsLink(folder / "links/kick.vl"));
    EXPECT_EQ(ReadFile(folder / "real/kick.vl"), "newer");
    // This second save has the same stamp as the first, so its backup takes a '_1' suffix.
    EXPECT_EQ(ReadFile(folder / "real/kick_" + kStamp + "_1.vl"), "new");
}

TEST(SaveWithBackup, HardLinkedFileIsWrittenInPlaceAfterItsBackup)
{
    TempFolder folder;
    WriteFile(folder / "kick.vl", "old program, longer than the new");
    ::link((folder / "kick.vl").c_str(), (folder / "other name.vl").c_str());
    const ino_t inode = InodeOf(folder / "kick.vl");

    ASSERT_TRUE(SaveText(folder / "kick.vl", "new program"));
    // The same inode, and the new text under the other name, show that the file was overwritten in
    // place rather than replaced.
    EXPECT_EQ(InodeOf(folder / "kick.vl"), inode);
    EXPECT_EQ(ReadFile(folder / "other name.vl"), "new program");
    EXPECT_EQ(ReadFile(folder / "kick_" + kStamp + ".vl"), "old program, longer than the new");
    // Only the two names and one backup remain; no temporary file is left.
    EXPECT_EQ(folder.Entries().size(), 3u);
}

TEST(SaveWithBackup, DanglingLinkWriteProtectedFileAndMissingFolderAreRefusedInWords)
{
    TempFolder folder;
    ::symlink("gone/kick.vl", (folder / "dangling.vl").c_str());
    ::symlink("loop.vl", (folder / "loop.vl").c_str());
    WriteFile(folder / "favourite.vl", "keep me");
    ::chmod((folder / "favourite.vl").c_str(), 0444);
    ::symlink("favourite.vl", (folder / "to favourite.vl").c_str());

    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"dangling.vl", "\"dangling.vl\" is a link to \"gone/kick.vl\", which does not exist"},
        {"loop.vl", "\"loop.vl\" is a link that leads back to itself"},
        {"favourite.vl", "\"favourite.vl\" is write-protected"},
        {"to favourite.vl", "\"to favourite.vl\" is write-protected"},
        {"missing/kick.vl", "/missing\" does not exist"},
    };
    for (const auto& c : cases) {
        const crt::FileResult result = SaveText(folder / c.name, "new");
        EXPECT_FALSE(result) << c.name;
        EXPECT_TRUE(Contains(result.reason, c.says)) << result.reason;
    }
    EXPECT_EQ(ReadFile(folder / "favourite.vl"), "keep me");
    // Each refusal comes before anything is created: no backup and no temporary file appear.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dangling.vl", "favourite.vl", "loop.vl",
                                                          "to favourite.vl"}));
}

TEST(SaveWithBackup, NoBackupNameTooLongGetsAShortenedStemAndSaysSo)
{
    TempFolder folder;
    // 251 'k' plus ".vl" is 254 bytes, so the stem cannot keep its full length once '_', the
    // 15-byte stamp and ".vl" are added.
    const std::string name = std::string(251, 'k') + ".vl"; // 254 bytes
    WriteFile(folder / name, "old");
    const crt::FileResult result = SaveText(folder / name, "new");
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(ReadFile(folder / name), "new");
    const std::vector<std::string> entries = folder.Entries();
    ASSERT_EQ(entries.size(), 2u);
    const std::string& backup = entries[0] == name ? entries[1] : entries[0];
    EXPECT_EQ(backup.size(), 255u);
    // The stem is cut to 255 - 19 = 236 bytes, so that stem, '_', stamp and ".vl" come to exactly
    // 255.
    EXPECT_EQ(backup, std::string(255 - 19, 'k') + "_" + kStamp + ".vl");
    EXPECT_EQ(ReadFile(folder / backup), "old");
    EXPECT_TRUE(Contains(result.reason, "kept as \"" + backup + "\", its name shortened"))
        << result.reason;
}

// A disk with room for the new file but not for the copy of the old one: nothing is replaced.
TEST(SaveWithBackup, NoBackupOnAFullSmallFileSystemLeavesTheFile)
{
    // Sixteen 4096-byte pages make 64 KiB: the 40 KiB file fits once but not twice.
    SmallFileSystem disk(16 * 4096);
    if (!disk.Available())
        GTEST_SKIP() << disk.why;
    const std::string path = disk.folder / "kick.vl";
    const std::string old(40 * 1024, 'o');
    WriteFile(path, old);

    // The 8 KiB new text alone would fit; the refusal comes from the backup copy.
    const crt::FileResult result = SaveText(path, std::string(8 * 1024, 'n'));
    EXPECT_FALSE(result);
    EXPECT_TRUE(Contains(result.reason, "\"kick.vl\" was not replaced: no backup copy of it could "
                                        "be made (there is no room for it"))
        << result.reason;
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(disk.folder.Entries(), std::vector<std::string>{"kick.vl"});

    // A hard-linked file, written in place: a new text too large for the disk leaves it whole.
    const std::string small(4096, 's');
    WriteFile(path, small);
    ::link(path.c_str(), (disk.folder / "twin.vl").c_str());
    // Hard-linked, so the text goes into the file itself after its 4 KiB backup; 200 KiB is more
    // than the whole disk.
    const crt::FileResult inPlace = SaveText(path, std::string(200 * 1024, 'n'));
    EXPECT_FALSE(inPlace);
    EXPECT_TRUE(Contains(inPlace.reason, "\"kick.vl\" cannot be written")) << inPlace.reason;
    // The twin shares the file, so its unchanged text shows the failed write left the file whole.
    EXPECT_EQ(ReadFile(disk.folder / "twin.vl"), small);
}

TEST(SaveWithBackup, FolderThatCannotBeWrittenSaysWhy)
{
    SmallFileSystem disk(4 * 4096);
    if (!disk.Available())
        GTEST_SKIP() << disk.why;
    WriteFile(disk.folder / "kick.vl", "old");
    // Made read-only after the file is written, so both an existing name and a new name meet a
    // folder that refuses writes.
    ASSERT_TRUE(disk.MakeReadOnly());
    for (const char* name : {"kick.vl", "new.vl"}) {
        const crt::FileResult result = SaveText(disk.folder / name, "new");
        EXPECT_FALSE(result) << name;
        // Both names get the same folder message, because the folder check fails before the file's
        // own state matters.
        EXPECT_EQ(result.reason, "The folder \"" + disk.folder.path +
                                     "\" cannot be written to: Read-only file system.");
    }
    EXPECT_EQ(ReadFile(disk.folder / "kick.vl"), "old");
}
