#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small INI reader: "[section]" lines, "key=value" lines, blank lines and comments starting with
// ';' or '#'. Sections and keys compare without regard to case; spaces around names and values
// and one pair of double quotes around a value are dropped; CR line ends are accepted. A key given
// twice in a section keeps its first value. Text that is not of this form (a NUL or other control
// byte, a line that is none of these, a key outside any section) is damaged and refused whole.
class IniFile {
public:
    static constexpr size_t kMaxTextBytes = 64 * 1024; // larger text is refused as damaged

    // The parsed file, or nothing with the reason in error ("line 3: ...").
    static std::optional<IniFile> Parse(std::string_view text, std::string& error);

    bool HasSection(std::string_view section) const;
    // The value of key in section, or nothing when either is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

private:
    struct Entry {
        std::string section; // lower case
        std::string key;     // lower case
        std::string value;
    };

    std::vector<std::string> sections; // lower case, in order of appearance
    std::vector<Entry> entries;        // in order of appearance
};
