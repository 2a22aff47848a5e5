/*
 * Converts between UTF-8 strings and the fixed UTF-16 and byte fields of the VST3 interfaces,
 * mapping each character to one UTF-16 code unit and back; byte fields go through
 * IHostText::CopyText.
 */
#include "platform/iplug/vst3/Vst3Text.h"

#include "platform/iplug/IHostText.h"

#include <algorithm>

void Vst3Text::ToUtf16(std::string_view text, int16_t* out, int size) noexcept
{
    if (out == nullptr || size <= 0)
        return;
    int n = 0;
    size_t i = 0;
    // Stops one unit short of size so out[n] below always has room for the terminator; size 4
    // holds at most 3 characters.
    while (i < text.size() && n < size - 1) {
        auto byte = static_cast<uint8_t>(text[i]);
        uint32_t code = '?';
        size_t length = 1;
        if (byte < 0x80) {
            code = byte;
        } else if ((byte & 0xE0) == 0xC0 && i + 1 < text.size()) {
            // Two-byte form: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
            code = ((byte & 0x1Fu) << 6) | (static_cast<uint8_t>(text[i + 1]) & 0x3Fu);
            length = 2;
        } else if ((byte & 0xF0) == 0xE0 && i + 2 < text.size()) {
            code = ((byte & 0x0Fu) << 12) | ((static_cast<uint8_t>(text[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<uint8_t>(text[i + 2]) & 0x3Fu);
            length = 3;
        } else if ((byte & 0xF8) == 0xF0) {
            // Four-byte forms would need two UTF-16 units, so they stay '?' and only their bytes
            // are skipped, never past the end of text.
            length = std::min<size_t>(4, text.size() - i);
        }
        out[n++] = static_cast<int16_t>(static_cast<uint16_t>(code));
        i += length;
    }
    out[n] = 0;
}

std::string Vst3Text::FromUtf16(const int16_t* text, int size)
{
    std::string result;
    if (text == nullptr)
        return result;
    for (int i = 0; i < size && text[i] != 0; ++i) {
        auto code = static_cast<uint16_t>(text[i]);
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code < 0x800) {
            // 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes 0xC3 0xA9.
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

void Vst3Text::ToBytes(std::string_view text, char* out, int size) noexcept
{
    IHostText::CopyText(out, text, size);
}
