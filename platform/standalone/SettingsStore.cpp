/*
 * Loads and saves the device settings as the INI file named by FilePath inside the settings
 * folder. Load creates a missing folder, then reads and parses an existing file. Each malformed or
 * out-of-range field becomes its default and adds a note. If the file cannot be read, or is
 * damaged and cannot be renamed to a backup, Load sets leaveFileAlone and Save then refuses to
 * overwrite it. Save writes to a temporary file named with the process id, syncs it, and renames
 * it over the target, writing through a symlink at the target. Format and FromIni use the same
 * section and key names.
 */
#include "platform/standalone/SettingsStore.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kAudio = "audio";
constexpr const char* kMidi = "midi";

// A text field as the record holds it: no line breaks or control bytes (they would break the
// file), at most kMaxTextLength bytes, never cut inside a UTF-8 sequence.
std::string CleanText(std::string_view text)
{
    std::string out;
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
    if (out.size() > DeviceSettings::kMaxTextLength) {
        size_t cut = DeviceSettings::kMaxTextLength;
        // Steps back over UTF-8 continuation bytes so the cut falls at the start of a character.
        // For example, with a limit of 4 and a two-byte character at positions 3 and 4, out[4] is
        // a continuation byte, cut becomes 3, and the whole character is dropped.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return out;
}

std::optional<unsigned> ParseUnsigned(const std::string& text)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Refuses empty text, trailing characters such as "12x", and values too large for unsigned.
    // from_chars also rejects a sign and leading spaces.
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

// Reads each field with its own fallback. A missing key uses the fallback silently; a value that
// has to be replaced adds a note.
class FieldReader {
public:
    FieldReader(const IniFile& file, std::vector<std::string>& notes) : file(file), notes(notes) {}

    // A number in [low, high]; the default when the key is missing, and with a note when the
    // value is not such a number.
    uint16_t Number(const char* section, const char* key, unsigned low, unsigned high,
                    uint16_t fallback)
    {
        const std::optional<std::string> text = file.Get(section, key);
        if (!text)
            return fallback;
        const std::optional<unsigned> value = ParseUnsigned(*text);
        if (value && *value >= low && *value <= high)
            return static_cast<uint16_t>(*value);
        // The note records the cleaned text that was rejected and the fallback used in its place.
        Replaced(section, key, *text, std::to_string(fallback));
        return fallback;
    }

    std::string Text(const char* section, const char* key, const char* fallback)
    {
        const std::optional<std::string> text = file.Get(section, key);
        // Text values are only cleaned, never checked for content.
        return text ? CleanText(*text) : fallback;
    }

    // A size or rate kept as text, checked to be a whole number in [low, high].
    std::string NumberText(const char* section, const char* key, unsigned low, unsigned high,
                           const char* fallback)
    {
        const std::optional<std::string> text = file.Get(section, key);
        if (!text)
            return fallback;
        const std::optional<unsigned> value = ParseUnsigned(*text);
        // The value is re-formatted from the number, so "0512" is stored as "512".
        if (value && *value >= low && *value <= high)
            return std::to_string(*value);
        Replaced(section, key, *text, fallback);
        return fallback;
    }

private:
    void Replaced(const char* section, const char* key, const std::string& was,
                  const std::string& now)
    {
        notes.push_back("settings: [" + std::string(section) + "] " + key + "=" + CleanText(was) +
                        " is not valid; using " + now);
    }

    const IniFile& file;
    std::vector<std::string>& notes;
};

// Reads a regular file of at most IniFile::kMaxTextBytes (one byte more is read to see that it is
// larger). False with the reason when it cannot be read.
bool ReadSmallFile(const fs::path& path, std::string& text, std::string& error)
{
    // O_NONBLOCK keeps open from waiting on a FIFO at the path. fstat then refuses anything that
    // is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    // One byte more than the limit is read. An oversized file therefore still arrives oversized
    // and Parse refuses it, rather than it being cut to a size that parses.
    text.assign(IniFile::kMaxTextBytes + 1, '\0');
    size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        // Interrupted reads are retried, and a read of zero bytes means end of file.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    text.resize(filled);
    return true;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

} // namespace

SettingsStore::SettingsStore(fs::path folder) : folder(std::move(folder)) {}

std::vector<std::string> SettingsStore::Load(DeviceSettings& settings)
{
    std::vector<std::string> notes;
    std::error_code ec;
    // A missing folder means there is nothing to read. The folder is created with owner-only
    // permissions, and settings are left as they were; a note is added only if creation fails.
    if (!fs::exists(folder, ec)) {
        if (!fs::create_directories(folder, ec))
            notes.push_back("settings: cannot create " + folder.string() + ": " + ec.message());
        else
            fs::permissions(folder, fs::perms::owner_all, ec);
        return notes;
    }
    const fs::path path = FilePath();
    // symlink_status counts a dangling link as present. It is then reported as unreadable and
    // protected, rather than treated as no file.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return notes;

    std::string text;
    std::string error;
    if (!ReadSmallFile(path, text, error)) {
        // The file is left where it is, and Save will refuse to overwrite it.
        leaveFileAlone = true;
        notes.push_back("settings: cannot read " + path.string() + ": " + error +
                        "; it stays as it is, using the defaults");
        return notes;
    }
    if (const std::optional<IniFile> file = IniFile::Parse(text, error)) {
        // Settings are replaced only on a successful parse; FromIni supplies a default for each
        // field that is missing.
        settings = FromIni(*file, notes);
        return notes;
    }

    // Damaged: keep it under the first free backup name, go on with the defaults.
    std::string damage = "settings: " + path.string() + " is damaged (" + error + ")";
    // Damaged text gives the full defaults; nothing is taken from a partial read.
    settings = DeviceSettings();
    for (int i = 0; i < kMaxBackups; ++i) {
        fs::path backup = path;
        // The names tried are path.bak, then path.bak1, path.bak2 and so on, below kMaxBackups.
        backup += i == 0 ? ".bak" : ".bak" + std::to_string(i);
        if (fs::exists(fs::symlink_status(backup, ec)))
            continue;
        fs::rename(path, backup, ec);
        if (!ec) {
            notes.push_back(damage + "; kept as " + backup.string() + ", using the defaults");
            return notes;
        }
        // The first free name gets the rename. If that rename fails, later names are not tried.
        break;
    }
    // Reached when every backup name is taken or the rename failed.
    leaveFileAlone = true;
    notes.push_back(damage + "; no backup could be made, so it stays as it is; using the defaults");
    return notes;
}

bool SettingsStore::Save(const DeviceSettings& settings, std::string& error) const
{
    fs::path path = FilePath();
    // Set by Load, this stops a file that Load could not use from being replaced by defaults.
    if (leaveFileAlone) {
        error = "not written over " + path.string() + ", which could not be read or kept";
        return false;
    }
    // A settings file linked from elsewhere (a dotfiles folder) is written where the link points,
    // so the link stays.
    std::error_code linkError;
    if (fs::is_symlink(path, linkError)) {
        // If the link cannot be resolved, the rename below replaces the link itself.
        const fs::path target = fs::weakly_canonical(path, linkError);
        if (!linkError)
            path = target;
    }
    const std::string text = Format(settings);
    fs::path temporary = path;
    // The process id in the name keeps two running copies from sharing a temporary file. O_EXCL
    // refuses a file or link that appears there after the remove.
    temporary += ".tmp" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove(temporary, ec); // left by a crashed run with the same process id
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    // The data is synced before the rename makes it the settings file.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // errno is kept before close, since close may change it.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        error = "cannot write " + temporary.string() + ": " + std::strerror(writeErrno);
        fs::remove(temporary, ec);
        return false;
    }
    // The temporary file sits next to the target, so the rename replaces the file in one step.
    // Readers see either the old file or the new one, never part of it.
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// Every value goes through CleanText, so a line break in a device name cannot start a new line.
// Numbers are written as plain decimal. The keys match those FromIni reads.
std::string SettingsStore::Format(const DeviceSettings& s)
{
    std::string text;
    const auto line = [&text](const char* key, const std::string& value) {
        text += key;
        text += '=';
        text += CleanText(value);
        text += '\n';
    };
    const auto number = [&line](const char* key, uint16_t value) {
        line(key, std::to_string(static_cast<unsigned>(value)));
    };
    text += "[audio]\n";
    number("driver", s.driver);
    line("indev", s.audioInputDevice);
    line("outdev", s.audioOutputDevice);
    line("sr", s.sampleRate);
    line("iovs", s.ioVectorSize);
    line("sigvs", s.signalVectorSize);
    number("in1", s.input1Channel);
    number("in2", s.input2Channel);
    number("out1", s.output1Channel);
    number("out2", s.output2Channel);
    number("monoinput", s.monoInput);
    text += "[midi]\n";
    line("indev", s.midiInputDevice);
    line("outdev", s.midiOutputDevice);
    number("inchan", s.midiInputChannel);
    number("outchan", s.midiOutputChannel);
    return text;
}

// Each field is read on its own, so a bad value falls back without affecting the others. The
// ranges are: sample rate 8000 to 768000, frame sizes 1 to 8192, audio channels 1 to 65535, MIDI
// channels 0 to 16.
DeviceSettings SettingsStore::FromIni(const IniFile& file, std::vector<std::string>& notes)
{
    constexpr unsigned kMaxChannel = 0xFFFF;
    constexpr unsigned kMaxFrames = 8192;
    FieldReader read(file, notes);
    DeviceSettings s;
    // A driver index past the last known driver falls back to driver 0.
    s.driver = read.Number(kAudio, "driver", 0, DeviceSettings::kDriverCount - 1, 0);
    s.audioInputDevice = read.Text(kAudio, "indev", DeviceSettings::kDefaultDevice);
    s.audioOutputDevice = read.Text(kAudio, "outdev", DeviceSettings::kDefaultDevice);
    s.sampleRate = read.NumberText(kAudio, "sr", 8000, 768000, "44100");
    s.ioVectorSize = read.NumberText(kAudio, "iovs", 1, kMaxFrames, "512");
    s.signalVectorSize = read.NumberText(kAudio, "sigvs", 1, kMaxFrames, "32");
    s.input1Channel = read.Number(kAudio, "in1", 1, kMaxChannel, 1);
    s.input2Channel = read.Number(kAudio, "in2", 1, kMaxChannel, 2);
    s.output1Channel = read.Number(kAudio, "out1", 1, kMaxChannel, 1);
    s.output2Channel = read.Number(kAudio, "out2", 1, kMaxChannel, 2);
    s.monoInput = read.Number(kAudio, "monoinput", 0, 1, 0);
    s.midiInputDevice = read.Text(kMidi, "indev", DeviceSettings::kNoMidiInput);
    s.midiOutputDevice = read.Text(kMidi, "outdev", DeviceSettings::kNoMidiOutput);
    s.midiInputChannel = read.Number(kMidi, "inchan", 0, 16, 0);
    s.midiOutputChannel = read.Number(kMidi, "outchan", 0, 16, 0);
    return s;
}
