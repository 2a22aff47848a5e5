#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text in the VST3 interfaces: fixed fields of UTF-16 code units (int16_t) or of bytes.
class Vst3Text {
public:
    // Writes text (UTF-8) into a field of size code units, cut and always terminated. Characters
    // outside the basic plane and malformed bytes become '?'.
    static void ToUtf16(std::string_view text, int16_t* out, int size) noexcept;

    // Reads a terminated UTF-16 field of at most size code units as UTF-8.
    static std::string FromUtf16(const int16_t* text, int size);

    // Copies text into a byte field of size bytes, cut and always terminated.
    static void ToBytes(std::string_view text, char* out, int size) noexcept;
};
