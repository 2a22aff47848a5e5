/*
 * Writes point values as comma-joined fixed text and reads them back. Feed collects characters
 * into a bounded token buffer across chunks, EndToken converts each token with TokenValue into the
 * caller's array, and Finish flushes a last token that has no comma after it.
 */
#include "engine/distortion/CurveTextParser.h"

#include "platform/crt/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Vorelan {

std::string FormatCurveText(const double* values, int count)
{
    std::string text;
    if (values == nullptr || count <= 0)
        return text;
    // About 14 characters per value: sign, digit, point, 10 decimals and a comma.
    text.reserve(static_cast<size_t>(count) * 14);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += crt::FormatFixed(values[i], 10);
    }
    return text;
}

bool CurveTextParser::Feed(std::string_view chunk) noexcept
{
    for (char c : chunk) {
        if (read >= count)
            return false;
        // A comma ends a token even with nothing before it, so ",," stores 0 and counts it.
        if (c == ',') {
            EndToken();
            continue;
        }
        tokenOpen = true;
        if (tokenLength < kMaxTokenChars)
            token[tokenLength++] = c;
    }
    return read < count;
}

int CurveTextParser::Finish() noexcept
{
    if (tokenOpen && read < count)
        EndToken();
    tokenOpen = false;
    return read;
}

void CurveTextParser::EndToken() noexcept
{
    if (read < count)
        out[read++] = TokenValue(std::string_view(token, static_cast<size_t>(tokenLength)));
    tokenLength = 0;
    tokenOpen = false;
}

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

double CurveTextParser::TokenValue(std::string_view token) noexcept
{
    size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t' || token[i] == '\n' ||
                                token[i] == '\v' || token[i] == '\f' || token[i] == '\r'))
        ++i;
    bool negative = false;
    // The sign is taken here because from_chars accepts no leading '+': "-1.5e+3x" passes "1.5e+3"
    // on and negates 1500.
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    const size_t start = i;
    int digits = 0;
    while (i < token.size() && IsDigit(token[i])) {
        ++i;
        ++digits;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && IsDigit(token[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    size_t end = i;
    // An exponent counts only with digits after it, so "2e" and "2e+" read as 2.
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        size_t k = i + 1;
        if (k < token.size() && (token[k] == '+' || token[k] == '-'))
            ++k;
        if (k < token.size() && IsDigit(token[k])) {
            while (k < token.size() && IsDigit(token[k]))
                ++k;
            end = k;
        }
    }
    double value = 0.0;
    const char* first = token.data() + start;
    const auto result =
        std::from_chars(first, token.data() + end, value, std::chars_format::general);
    // Text beyond double's range, such as "1e999", sets ec and reads 0.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

} // namespace Vorelan
