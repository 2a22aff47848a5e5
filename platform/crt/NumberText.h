#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crt {

// Number text that reads and writes the same under any process locale (always '.' as the
// decimal point), for files and captions.

// printf("%g") in the C locale; precision is the number of significant digits.
std::string FormatGeneral(double value, int precision = 6);

// FormatGeneral with six digits when that text reads back as the same double, else with the
// fewest more digits (up to 17) that do: "0.5" stays "0.5", 1/3 becomes "0.3333333333333333".
// Non-finite values as FormatGeneral writes them.
std::string FormatRoundTrip(double value);

// printf("%.Nf") in the C locale, N = decimals ("%.10f", "%3.1f" without the width).
std::string FormatFixed(double value, int decimals);

// A whole token that is a finite decimal number: optional surrounding blanks, an optional sign,
// digits with an optional '.', an optional exponent. Anything else (empty, trailing junk,
// "nan", "inf", a decimal comma, out of double range) gives nullopt.
std::optional<double> ParseFiniteNumber(std::string_view text);

} // namespace crt
