#pragma once

#include <string_view>

// Text in the fixed byte fields that hosts pass to the plug-in formats (names, labels, versions).
class IHostText {
public:
    // Copies text into a field of size bytes, cut and always terminated. Does nothing when out is
    // null or size <= 0.
    static void CopyText(void* out, std::string_view text, int size) noexcept;

    // A host string of at most size bytes; the host need not terminate it within them.
    static std::string_view ReadText(const void* text, int size) noexcept;
};
