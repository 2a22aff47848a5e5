/*
 * Checks at compile time that the version strings spell the numeric version fields, and builds the
 * display strings of each VersionInfo from its product and maker names.
 */
#include "plugin/VersionInfo.h"

#include <initializer_list>

namespace {

// True when text, from position at, spells the numbers joined by dots; at is left after them.
constexpr bool SpellsNumbers(const char* text, int& at, std::initializer_list<int> numbers)
{
    bool first = true;
    for (int number : numbers) {
        if (!first && text[at++] != '.')
            return false;
        first = false;
        int divisor = 1;
        // Divisor grows to the largest power of ten not above number, e.g. 4880 gives 1000, so
        // digits compare from the most significant; 0 keeps divisor 1 and matches one '0'.
        while (number / divisor >= 10)
            divisor *= 10;
        for (; divisor > 0; divisor /= 10)
            if (text[at++] != static_cast<char>('0' + number / divisor % 10))
                return false;
    }
    return true;
}

constexpr bool VersionTextsAgree()
{
    using V = VersionInfo;
    int at = 0;
    // The version text must end right after the four numbers.
    if (!SpellsNumbers(V::kVersionText, at, {V::kMajor, V::kMinor, V::kPatch, V::kBuild}) ||
        V::kVersionText[at] != '\0')
        return false;
    at = 10; // after "GroxWenlo "
    // Only the three numbers are checked here; whatever follows them in the effect name is not.
    return SpellsNumbers(V::kEffectName, at, {V::kMajor, V::kMinor, V::kPatch});
}

static_assert(VersionTextsAgree(), "the version texts spell the version numbers");

} // namespace

VersionInfo::VersionInfo()
{
    shortVersion = product + " " + std::to_string(kMajor) + "." + std::to_string(kMinor);
    fullVersion = product + " " + kVersionText + " FREE";
    longVersion = maker + " " + product + " Version " + kVersionText + " FREE";
}
