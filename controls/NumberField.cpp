/*
 * Formats with crt::FormatFixed and then pads on the left with spaces; text at or over the width
 * is returned unchanged.
 */
#include "controls/NumberField.h"

#include "platform/crt/NumberText.h"

std::string NumberField(double value, int width, int decimals)
{
    std::string text = crt::FormatFixed(value, decimals);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}
