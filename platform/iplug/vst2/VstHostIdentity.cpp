/*
 * Turns a host's product and vendor strings into a host code by searching each string for the
 * table's lower-case fragments. Rows are tried in table order, and the first row found anywhere in
 * the product string wins. The vendor string is consulted only when the product matches no row.
 * For example, an empty product and the vendor "Ardour Community" give 28.
 */
#include "platform/iplug/vst2/VstHostIdentity.h"

#include <array>
#include <utility>

namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view word) noexcept
{
    // Only ASCII A–Z is folded, and only on the text side. A fragment containing capitals could
    // never match, which is why every row is lower case.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    // An empty fragment reports no match rather than matching every string.
    if (word.empty() || word.size() > text.size())
        return false;
    // Writing the bound as start + size <= text size avoids unsigned underflow.
    for (size_t start = 0; start + word.size() <= text.size(); ++start) {
        size_t i = 0;
        while (i < word.size() && lower(text[start + i]) == word[i])
            ++i;
        if (i == word.size())
            return true;
    }
    return false;
}

// Lower-case fragments and their codes; earlier rows win ("nuendo" before "cubase" does not
// matter, "studio one" must come before "live" and "fl studio").
constexpr std::array<std::pair<std::string_view, int>, 27> kHosts{{
    {"reaper", 1},      {"protools", 2},
    {"pro tools", 2},   {"cubase", 3},
    {"nuendo", 4},      {"sonar", 5},
    {"vegas", 6},       {"fruity", 7},
    {"fl studio", 7},   {"samplitude", 8},
    {"studio one", 26}, {"live", 9},
    {"vstscanner", 13}, {"au lab", 14},
    {"forte", 15},      {"chainer", 16},
    {"audition", 17},   {"orion", 18},
    {"sawstudio", 20},  {"logic", 21},
    {"garageband", 22}, {"digital performer", 23},
    {"audiomulch", 25}, {"vst3plugintesthost", 27},
    {"ardour", 28},     {"renoise", 29},
    {"openmpt", 30},
}};

} // namespace

int VstHostIdentity::HostCodeFromNames(std::string_view product, std::string_view vendor) noexcept
{
    // The whole table is tried on the product before the vendor is tried. A late row found in the
    // product still beats an early row found in the vendor.
    for (std::string_view text : {product, vendor})
        for (const auto& [fragment, code] : kHosts)
            if (ContainsIgnoringCase(text, fragment))
                return code;
    return kUnknown;
}
