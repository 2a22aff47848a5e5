/*
 * Writes and reads text in fixed host byte fields without touching any byte at or past size.
 */
#include "platform/iplug/IHostText.h"

#include <algorithm>
#include <cstring>

void IHostText::CopyText(void* out, std::string_view text, int size) noexcept
{
    if (out == nullptr || size <= 0)
        return;
    auto* field = static_cast<char*>(out);
    // Room is kept for the terminator: size 4 copies at most 3 bytes, so "Cutoff" becomes "Cut".
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

std::string_view IHostText::ReadText(const void* text, int size) noexcept
{
    if (text == nullptr || size <= 0)
        return {};
    const auto* field = static_cast<const char*>(text);
    return std::string_view(field, strnlen(field, static_cast<size_t>(size)));
}
