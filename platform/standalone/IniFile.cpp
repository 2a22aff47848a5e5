/*
 * Parses the text of a settings file into sections and key/value entries, stored with lower-cased
 * names, and answers case-insensitive lookups on them. Parse refuses oversized or binary text up
 * front, drops a UTF-8 byte order mark, then reads line by line. Blank lines and lines starting
 * with ';' or '#' are skipped, a bracketed line opens a section, and every other line must be
 * key=value inside a section. The first error ends parsing with a message naming its line.
 */
#include "platform/standalone/IniFile.h"

#include <algorithm>
#include <cctype>

namespace {

// Goes through unsigned char so bytes above 0x7F are valid arguments to std::tolower.
std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Only spaces and tabs are trimmed; Parse removes a trailing CR separately.
std::string_view Trim(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Control bytes other than tab, CR and LF never appear in a settings file written by hand or by
// us; finding one means the file is binary or truncated garbage.
bool HasControlByte(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F;
    });
}

} // namespace

std::optional<IniFile> IniFile::Parse(std::string_view text, std::string& error)
{
    if (text.size() > kMaxTextBytes) {
        error = "larger than " + std::to_string(kMaxTextBytes) + " bytes";
        return std::nullopt;
    }
    if (HasControlByte(text)) {
        error = "holds binary data";
        return std::nullopt;
    }
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());

    IniFile file;
    std::string section;
    bool inSection = false;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counts every line, blank and comment lines included, so messages match an editor's line
        // numbers.
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes the rest of the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        const std::string where = "line " + std::to_string(lineNumber) + ": ";

        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // At least one character must stand between the brackets, so "[]" is refused.
            if (line.back() != ']' || line.size() < 3) {
                error = where + "a section name must stand in brackets";
                return std::nullopt;
            }
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            inSection = true;
            // A section repeated later is listed once; its later keys still join the same section
            // name.
            if (std::find(file.sections.begin(), file.sections.end(), section) ==
                file.sections.end())
                file.sections.push_back(section);
            continue;
        }
        const size_t equals = line.find('=');
        // A line starting with '=' has no key; trimming earlier means leading spaces cannot hide
        // that.
        if (equals == std::string_view::npos || equals == 0) {
            error = where + "expected key=value";
            return std::nullopt;
        }
        if (!inSection) {
            error = where + "a key outside any section";
            return std::nullopt;
        }
        std::string key = Lower(Trim(line.substr(0, equals)));
        std::string_view value = Trim(line.substr(equals + 1));
        // One pair of surrounding double quotes is removed, keeping the spaces inside; a lone
        // quote stays.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // For a repeated key, the first value wins and later ones are dropped without an error.
        if (!file.Get(section, key))
            file.entries.push_back({section, std::move(key), std::string(value)});
    }
    return file;
}

bool IniFile::HasSection(std::string_view section) const
{
    // The argument is lower-cased to match the stored names, so lookups ignore case.
    return std::find(sections.begin(), sections.end(), Lower(section)) != sections.end();
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const
{
    const std::string s = Lower(section);
    const std::string k = Lower(key);
    // A linear scan returning the first match, which is the only one because Parse stores no
    // duplicate keys.
    for (const Entry& e : entries)
        if (e.section == s && e.key == k)
            return e.value;
    return std::nullopt;
}
