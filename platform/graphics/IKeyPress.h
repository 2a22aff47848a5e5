#pragma once

#include <cstdint>

// A key for the text entry field: either a character (UTF-32) or one of the editing keys.
struct IKeyPress {
    enum Key {
        kChar,
        kEnter,
        kEscape,
        kBackspace,
        kDelete,
        kLeft,
        kRight,
        kHome,
        kEnd,
        kSelectAll
    };

    Key key = kChar;
    uint32_t codepoint = 0; // for kChar

    static IKeyPress Char(uint32_t c) { return {kChar, c}; }
};
