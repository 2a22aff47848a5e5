#pragma once

#include "platform/standalone/DeviceSettings.h"
#include "platform/standalone/IniFile.h"

#include <filesystem>
#include <string>
#include <vector>

// "settings.ini" in the settings folder: read once at start, written at start and whenever the
// device choices change. Every value read is checked: a number outside its field's range, or a
// vector size or sample rate that is not a plain number in range, takes the field's default and
// says so. A damaged file is moved aside as "settings.ini.bak" (or ".bak1" ... when that name is
// taken, so no earlier backup is lost) and the defaults stand in for it.
//
// Thread: main (start-up and preferences); never the audio or MIDI threads.
class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.ini";
    static constexpr int kMaxBackups = 100; // ".bak" then ".bak1" ... ".bak99"

    explicit SettingsStore(std::filesystem::path folder);

    const std::filesystem::path& Folder() const noexcept { return folder; }
    std::filesystem::path FilePath() const { return folder / kFileName; }

    // Start-up: a missing folder is created (mode 0700) and nothing is read, so the record keeps
    // its fresh defaults; otherwise an existing file is read into the record, keys it lacks taking
    // the read defaults ("no input" and "no output" for the MIDI devices). Returns what the user
    // should hear of: damage, a backup made, values replaced, a folder that could not be made.
    // A file that cannot be read (not a regular file), or a damaged one that could not be moved
    // aside, is left alone, and Save refuses to replace it.
    std::vector<std::string> Load(DeviceSettings& settings);

    // Writes every field through a temporary file renamed over the old one (over the file a
    // symbolic link points to, keeping the link). False with the reason in error when the file
    // could not be written; the old file is then untouched.
    bool Save(const DeviceSettings& settings, std::string& error) const;

    // The file's text for a record: [audio] and [midi] sections, numbers as "%u".
    static std::string Format(const DeviceSettings& settings);

    // The record a parsed file gives, each value checked; notes receive what was replaced.
    static DeviceSettings FromIni(const IniFile& file, std::vector<std::string>& notes);

private:
    std::filesystem::path folder; // .../GroxWenlo
    bool leaveFileAlone = false;  // the file could not be read, or is damaged without a backup
};
