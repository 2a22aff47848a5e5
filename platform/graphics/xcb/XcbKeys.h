#pragma once

#include "platform/graphics/IKeyPress.h"

#include <cstdint>

// X key symbols the editor reads (values of the X protocol's keysym table) and their meaning for
// the text entry field.
namespace XcbKeys {

constexpr uint32_t kBackSpace = 0xff08;
constexpr uint32_t kTab = 0xff09;
constexpr uint32_t kReturn = 0xff0d;
constexpr uint32_t kEscape = 0xff1b;
constexpr uint32_t kHome = 0xff50;
constexpr uint32_t kLeft = 0xff51;
constexpr uint32_t kUp = 0xff52;
constexpr uint32_t kRight = 0xff53;
constexpr uint32_t kDown = 0xff54;
constexpr uint32_t kEnd = 0xff57;
constexpr uint32_t kKeypadEnter = 0xff8d;
constexpr uint32_t kDelete = 0xffff;
constexpr uint32_t kUnicodeBase = 0x01000000; // keysyms of Unicode characters: base + code point

// The key for the text entry; false when keysym means nothing there. control: Control held
// (Control+A selects all).
bool ToKeyPress(uint32_t keysym, bool control, IKeyPress& key) noexcept;

} // namespace XcbKeys
