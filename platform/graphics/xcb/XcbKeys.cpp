/*
 * Turns an X keysym into the text entry's key press in three passes: the named editing keys first,
 * then Control+A as select-all, then printable characters from Latin-1 or Unicode keysyms.
 */
#include "platform/graphics/xcb/XcbKeys.h"

namespace XcbKeys {

bool ToKeyPress(uint32_t keysym, bool control, IKeyPress& key) noexcept
{
    switch (keysym) {
    case kReturn:
    case kKeypadEnter:
        key = {IKeyPress::kEnter, 0};
        return true;
    case kEscape:
        key = {IKeyPress::kEscape, 0};
        return true;
    case kBackSpace:
        key = {IKeyPress::kBackspace, 0};
        return true;
    case kDelete:
        key = {IKeyPress::kDelete, 0};
        return true;
    case kLeft:
        key = {IKeyPress::kLeft, 0};
        return true;
    case kRight:
        key = {IKeyPress::kRight, 0};
        return true;
    case kHome:
        key = {IKeyPress::kHome, 0};
        return true;
    case kEnd:
        key = {IKeyPress::kEnd, 0};
        return true;
    default:
        break;
    }
    // The named keys above are matched before this check, so Control+Left still moves. With
    // Control held, every other key except A is refused, so Control+letter never types a
    // character.
    if (control) {
        if (keysym == 'a' || keysym == 'A') {
            key = {IKeyPress::kSelectAll, 0};
            return true;
        }
        return false;
    }
    // Latin-1 keysyms are their code points; others carry the code point above a base.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
        key = IKeyPress::Char(keysym);
        return true;
    }
    // The base itself is excluded by the strict comparison. For example, keysym 0x010020AC gives
    // code point 0x20AC.
    if (keysym > kUnicodeBase && keysym <= kUnicodeBase + 0x10ffff) {
        key = IKeyPress::Char(keysym - kUnicodeBase);
        return true;
    }
    return false;
}

} // namespace XcbKeys
