/*
 * Number text built on std::to_chars and std::from_chars, which never consult the process locale;
 * FormatRoundTrip uses ParseFiniteNumber to test each candidate text.
 */
#include "platform/crt/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace crt {

std::string FormatGeneral(double value, int precision)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                                precision < 1 ? 1 : precision);
    return std::string(text, result.ptr);
}

std::string FormatRoundTrip(double value)
{
    if (!std::isfinite(value))
        return FormatGeneral(value);
    // Tries 6, 7, ... significant digits until the text parses back as the same double, stopping
    // at 17 regardless. For example, 123456789 gives 1.23457e+08 at 6 digits and 123456789 at 9.
    for (int precision = 6;; ++precision) {
        std::string text = FormatGeneral(value, precision);
        if (precision >= 17 || ParseFiniteNumber(text) == value)
            return text;
    }
}

std::string FormatFixed(double value, int decimals)
{
    char text[400]; // 1e308 in fixed notation needs 309 digits before the point
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                decimals < 0 ? 0 : decimals);
    // Only a buffer that is too small fails here, as with many decimals on a huge value; general
    // notation is the fallback.
    if (result.ec != std::errc())
        return FormatGeneral(value);
    return std::string(text, result.ptr);
}

static bool IsBlank(char c)
{
    // Only these four characters are trimmed, unlike the locale-dependent isspace.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::optional<double> ParseFiniteNumber(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // from_chars does not accept a leading '+', so one is stripped here; a '-' is left for
    // from_chars to read.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;

    // from_chars also takes "inf", "nan" and hex floats without a prefix; allow only decimals.
    for (char c : text) {
        bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed)
            return std::nullopt;
    }

    double value = 0.0;
    auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Trailing text that from_chars stops at, and out-of-range values such as 1e999 that it
    // reports as an error, both give nullopt.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace crt
