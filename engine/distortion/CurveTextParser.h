#pragma once

#include <string>
#include <string_view>

namespace Vorelan {

// The curve text: point values in fixed notation with exactly 10 decimals, joined by "," with
// no spaces, no line end and no header. Written and read the same under any process locale.
std::string FormatCurveText(const double* values, int count);

// Reads curve text into a caller's array, fed in chunks so a file can be streamed.
//
// Tokens are split at each ","; a line end stays inside its token and a "," at the very end adds
// no token. Each token reads like the C library's atof in the C locale: leading white space
// skipped, the longest decimal prefix taken, and 0 when there is none. A value that is not
// finite ("nan", "inf", "1e999") also reads as 0. Reading stops after `count` tokens; a token
// longer than kMaxTokenChars keeps only its first kMaxTokenChars characters.
class CurveTextParser {
public:
    static constexpr int kMaxTokenChars = 350; // more than any finite double needs in fixed

    CurveTextParser(double* out, int count) noexcept : out(out), count(count < 0 ? 0 : count) {}

    // Takes the next chunk of text; returns false once `count` tokens have been read.
    bool Feed(std::string_view chunk) noexcept;

    // Ends the input (the last token counts when anything follows the last ","); returns the
    // number of values written, at most `count`.
    int Finish() noexcept;

    // atof in the C locale, with a non-finite result read as 0.
    static double TokenValue(std::string_view token) noexcept;

private:
    void EndToken() noexcept;

    double* out = nullptr;      // caller's array, `count` doubles
    int count = 0;              // tokens wanted
    int read = 0;               // tokens read so far
    bool tokenOpen = false;     // a character has arrived since the last ","
    int tokenLength = 0;        // characters kept in `token`
    char token[kMaxTokenChars]; // the current token's first characters
};

} // namespace Vorelan
