#pragma once

#include "platform/graphics/IContactControl.h"

#include <string>

// Opens a web page: the primary address, or the fallback when the primary is empty or does
// not open.
class IVlUrlButton : public IContactControl {
public:
    IVlUrlButton(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap, std::string primary,
                 std::string fallback);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;

private:
    std::string primary;
    std::string fallback;
    std::string windowTitle = "GroxWenlo"; // the link window's title
};
