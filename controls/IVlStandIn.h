#pragma once

#include "platform/graphics/IBitmapRef.h"
#include "platform/graphics/IControl.h"

#include <string>

// Holds the place of a widget that is not built yet (curve editor and displays, oscilloscope
// and its buttons, menus, file selector): the same rectangle and tooltip, the name of the class
// it stands for (for the control listing), and, where the widget is a bitmap button or a text,
// that button's frame for its value or that text, so the page looks as it will.
class IVlStandIn : public IControl {
public:
    IVlStandIn(IPlugBase* plug, const IRECT& rect, std::string standsFor,
               const IBitmapRef& bitmap = {}, std::string text = {}, const ITextStyle& style = {});

    bool Paint(IGraphics& graphics) override;
    const std::string& StandsFor() const noexcept { return standsFor; }
    const std::string& Text() const noexcept { return text; }

private:
    std::string standsFor;
    IBitmapRef bitmap; // may be empty
    std::string text;  // may be empty
};
