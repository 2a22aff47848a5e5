/*
 * Checks the settings file through the same calls a start makes: Load into a fresh record, Save it
 * back, then an independent reread of the written text through IniFile::Parse and FromIni. Each
 * test runs in its own temporary root, so no file written by one test reaches another. The cases
 * cover a first start, a missing section, damaged files and their numbered backups, out-of-range
 * values, a round trip of every field, cut texts, a linked file, a path that is not a regular file
 * and a missing folder.
 */
#include "platform/standalone/SettingsStore.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place and creates the folder, so the string
        // must be writable, and the test stops when it fails.
        std::string pattern = (fs::temp_directory_path() / "gw-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // The error_code form keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Two levels below the root, so a first start must create the parent folders as well as the
    // settings folder itself.
    fs::path Folder() const { return root / "config" / "GroxWenlo"; }

    void WriteFile(const fs::path& path, const std::string& text) const
    {
        // Creates missing parents so a test can place a file before the store has made its folder.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // What a start does: load, then write back.
    DeviceSettings LoadAndSave(std::vector<std::string>* notes = nullptr) const
    {
        // One store object serves both Load and Save, as at a start, so a file that Load decided
        // to leave alone is also refused by Save.
        SettingsStore store(Folder());
        DeviceSettings settings;
        std::vector<std::string> loadNotes = store.Load(settings);
        std::string error;
        EXPECT_TRUE(store.Save(settings, error)) << error;
        if (notes != nullptr)
            *notes = loadNotes;
        return settings;
    }

    // Reads what is on disk rather than the record in memory, so a value lost in Format shows up
    // here; a parse failure is reported and yields the default record.
    DeviceSettings Reread() const
    {
        std::string error;
        const std::optional<IniFile> file =
            IniFile::Parse(ReadFile(Folder() / SettingsStore::kFileName), error);
        EXPECT_TRUE(file.has_value()) << error;
        std::vector<std::string> notes;
        return file ? SettingsStore::FromIni(*file, notes) : DeviceSettings();
    }

    fs::path root;
};

TEST_F(SettingsStoreTest, FirstStartCreatesTheFolderAndWritesTheDefaults)
{
    ASSERT_FALSE(fs::exists(Folder()));
    const DeviceSettings settings = LoadAndSave();
    EXPECT_EQ(settings, DeviceSettings());
    EXPECT_TRUE(fs::is_directory(Folder()));
    // Masking with perms::all drops the type and special bits, leaving exactly read, write and
    // execute for the owner: mode 0700.
    EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    const DeviceSettings written = Reread();
    EXPECT_EQ(written, DeviceSettings());
    EXPECT_EQ(written.midiInputDevice, "off");
    EXPECT_EQ(written.midiOutputDevice, "off");
    EXPECT_EQ(written.sampleRate, "44100");
    EXPECT_EQ(written.ioVectorSize, "512");
    EXPECT_EQ(written.signalVectorSize, "32");
    // Only the file itself: the temporary file was renamed over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

TEST_F(SettingsStoreTest, FileWithoutMidiSectionGivesNoInputAndNoOutput)
{
    // CRLF line ends must parse too; driver 1 comes back as JACK.
    WriteFile(Folder() / SettingsStore::kFileName,
              "[audio]\r\ndriver=1\r\noutdev=USB Audio\r\nsr=48000\r\n");
    const DeviceSettings settings = LoadAndSave();
    EXPECT_EQ(settings.driver, DeviceSettings::kJack);
    EXPECT_EQ(settings.audioOutputDevice, "USB Audio");
    EXPECT_EQ(settings.sampleRate, "48000");
    EXPECT_EQ(settings.ioVectorSize, "512"); // missing keys take the read defaults
    EXPECT_EQ(settings.midiInputDevice, "no input");
    EXPECT_EQ(settings.midiOutputDevice, "no output");
    EXPECT_EQ(Reread(), settings);
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsBackupAndDefaultsStandIn)
{
    // The semicolons alone fill kMaxTextBytes, so the section line and the two newlines put the
    // text nine bytes over the cap.
    const std::string huge = "[audio]\n" + std::string(IniFile::kMaxTextBytes, ';') + "\n";
    // The binary case gives its length explicitly: 8 bytes of section line, 9 of driver line and 4
    // more make 21; without it the string would end at the first NUL.
    const std::string cases[] = {
        std::string("[audio]\ndriver=1\n\0\0\0\x7f", 21), // binary
        "[audio]\ndriver=1\nthis line means nothing\n",   // not key=value
        "driver=1\n[audio]\n",                            // key outside a section
        "[audio\ndriver=1\n",                             // broken section name
        huge,                                             // beyond the size cap
    };
    const fs::path path = Folder() / SettingsStore::kFileName;
    // The cases share one folder and run in order, so backups pile up: case 0 lands in .bak, case
    // 1 finds .bak taken and lands in .bak1, case 2 in .bak2, and so on.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        WriteFile(path, cases[i]);
        std::vector<std::string> notes;
        EXPECT_EQ(LoadAndSave(&notes), DeviceSettings());
        // A damaged file gives exactly one note, and that note mentions the damage.
        ASSERT_EQ(notes.size(), 1U);
        EXPECT_NE(notes[0].find("damaged"), std::string::npos) << notes[0];
        // Every damaged file is kept under its own name; none overwrites an earlier one.
        fs::path backup = path;
        backup += i == 0 ? ".bak" : ".bak" + std::to_string(i);
        EXPECT_EQ(ReadFile(backup), cases[i]);
        // The Save after the backup writes the defaults back under the file's own name.
        EXPECT_EQ(Reread(), DeviceSettings());
    }
}

TEST_F(SettingsStoreTest, DamagedFileWithoutRoomForABackupIsNeverOverwritten)
{
    const fs::path path = Folder() / SettingsStore::kFileName;
    // Fills every backup name the store may use, kMaxBackups of them from .bak to .bak99, so the
    // damaged file has nowhere to go.
    for (int i = 0; i < SettingsStore::kMaxBackups; ++i) {
        fs::path backup = path;
        backup += i == 0 ? ".bak" : ".bak" + std::to_string(i);
        WriteFile(backup, "earlier");
    }
    const std::string damaged = "[audio]\ngarbage\n";
    WriteFile(path, damaged);
    SettingsStore store(Folder());
    DeviceSettings settings;
    const std::vector<std::string> notes = store.Load(settings);
    EXPECT_EQ(settings, DeviceSettings());
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_NE(notes[0].find("stays as it is"), std::string::npos) << notes[0];
    std::string error;
    // The same store remembers its decision, so Save fails and the damaged text is still on disk
    // byte for byte.
    EXPECT_FALSE(store.Save(settings, error));
    EXPECT_EQ(ReadFile(path), damaged);
}

TEST_F(SettingsStoreTest, ValuesOutsideTheirRangeTakeTheirDefaults)
{
    struct Case {
        const char* line;
        const char* section;
    };
    const Case cases[] = {
        {"driver=65537", "audio"}, // would become 1 in 16 bits
        {"driver=3", "audio"},     {"out1=0", "audio"},    {"in2=-1", "audio"},
        {"monoinput=2", "audio"},  {"sr=abc", "audio"},    {"sr=0", "audio"},
        {"iovs=100000", "audio"},  {"sigvs=32x", "audio"}, {"inchan=17", "midi"},
        {"outchan=99999", "midi"},
    };
    // Each case is a one-line file of its own; every field checked must still equal its default,
    // and exactly one note calls the value not valid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        // For the first case this builds an [audio] section holding the single line driver=65537.
        const std::string text = std::string("[") + c.section + "]\n" + c.line + "\n";
        // Parsing must succeed: these lines are well formed and only their values are wrong, so
        // FromIni rather than the parser must reject them.
        const std::optional<IniFile> file = IniFile::Parse(text, error);
        ASSERT_TRUE(file.has_value()) << error;
        std::vector<std::string> notes;
        const DeviceSettings expected;
        const DeviceSettings read = SettingsStore::FromIni(*file, notes);
        EXPECT_EQ(read.driver, expected.driver);
        EXPECT_EQ(read.input2Channel, expected.input2Channel);
        EXPECT_EQ(read.output1Channel, expected.output1Channel);
        EXPECT_EQ(read.monoInput, expected.monoInput);
        EXPECT_EQ(read.sampleRate, expected.sampleRate);
        EXPECT_EQ(read.ioVectorSize, expected.ioVectorSize);
        EXPECT_EQ(read.signalVectorSize, expected.signalVectorSize);
        EXPECT_EQ(read.midiInputChannel, expected.midiInputChannel);
        EXPECT_EQ(read.midiOutputChannel, expected.midiOutputChannel);
        ASSERT_EQ(notes.size(), 1U);
        EXPECT_NE(notes[0].find("not valid"), std::string::npos) << notes[0];
    }
}

TEST_F(SettingsStoreTest, EveryFieldSurvivesWritingAndReading)
{
    DeviceSettings settings;
    // Every field is set away from its default, so a field that Format skipped or FromIni ignored
    // would make the comparison fail.
    settings.driver = DeviceSettings::kPulseAudio;
    settings.audioInputDevice = "Mic";
    // An equals sign and a semicolon inside a value must come back intact, not taken as a
    // separator or a comment.
    settings.audioOutputDevice = "Studio = Monitors; left";
    settings.sampleRate = "96000";
    settings.ioVectorSize = "256";
    settings.signalVectorSize = "64";
    settings.input1Channel = 3;
    settings.input2Channel = 4;
    settings.output1Channel = 5;
    settings.output2Channel = 6;
    settings.monoInput = 1;
    settings.midiInputDevice = "Keystation 49:Keystation 49 MIDI 1";
    settings.midiOutputDevice = "no output";
    settings.midiInputChannel = 16;
    settings.midiOutputChannel = 2;
    SettingsStore store(Folder());
    // Save does not create the folder (see the last test), so it is made here.
    fs::create_directories(Folder());
    std::string error;
    ASSERT_TRUE(store.Save(settings, error)) << error;
    EXPECT_EQ(Reread(), settings);
}

TEST_F(SettingsStoreTest, TextsAreCutAndKeptOnOneLine)
{
    DeviceSettings settings;
    // A newline would split the value across two lines of the file; it comes back as a space.
    settings.audioOutputDevice = "two\nlines";
    // 200 bytes, more than kMaxTextLength, so only the first kMaxTextLength come back.
    settings.midiInputDevice = std::string(200, 'k');
    // A two-byte character across the cut is dropped whole.
    settings.midiOutputDevice = std::string(98, 'o') + "\xC3\xA9";
    fs::create_directories(Folder());
    std::string error;
    ASSERT_TRUE(SettingsStore(Folder()).Save(settings, error)) << error;
    const DeviceSettings read = Reread();
    EXPECT_EQ(read.audioOutputDevice, "two lines");
    EXPECT_EQ(read.midiInputDevice, std::string(DeviceSettings::kMaxTextLength, 'k'));
    // Keeping half of the two-byte character would leave an invalid UTF-8 byte in the file, so
    // only the 98 plain bytes remain.
    EXPECT_EQ(read.midiOutputDevice, std::string(98, 'o'));
}

TEST_F(SettingsStoreTest, ALinkedFileIsWrittenWhereTheLinkPoints)
{
    const fs::path target = root / "dotfiles" / "groxwenlo.ini";
    // The real file sits outside the settings folder and sets driver 2, which comes back as
    // PulseAudio through the link.
    WriteFile(target, "[audio]\ndriver=2\n");
    fs::create_directories(Folder());
    fs::create_symlink(target, Folder() / SettingsStore::kFileName);
    EXPECT_EQ(LoadAndSave().driver, DeviceSettings::kPulseAudio);
    // Renaming a temporary file over the link itself would replace the link with a plain file; it
    // must still be a link, and the target must carry the rewritten text with its [midi] section.
    EXPECT_TRUE(fs::is_symlink(Folder() / SettingsStore::kFileName));
    EXPECT_NE(ReadFile(target).find("[midi]"), std::string::npos) << "the target was rewritten";
}

TEST_F(SettingsStoreTest, WhatIsNotARegularFileIsLeftAlone)
{
    // A directory with something inside stands where the file should be, so it can be neither read
    // nor replaced.
    fs::create_directories(Folder() / SettingsStore::kFileName / "inside");
    SettingsStore store(Folder());
    DeviceSettings settings;
    const std::vector<std::string> notes = store.Load(settings);
    EXPECT_EQ(settings, DeviceSettings());
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_NE(notes[0].find("not a regular file"), std::string::npos) << notes[0];
    std::string error;
    // Save refuses, and the directory and its contents stay.
    EXPECT_FALSE(store.Save(settings, error));
    EXPECT_TRUE(fs::is_directory(Folder() / SettingsStore::kFileName / "inside"));
}

TEST_F(SettingsStoreTest, SaveIntoAMissingFolderFailsAndSaysWhy)
{
    std::string error;
    // The folder was never created, so no temporary file can be made there, and Save says it
    // cannot write.
    EXPECT_FALSE(SettingsStore(Folder()).Save(DeviceSettings(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

} // namespace
