#include "controls/IVlUrlButton.h"

#include "platform/graphics/IGraphics.h"

#include <utility>

IVlUrlButton::IVlUrlButton(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap,
                           std::string primary, std::string fallback)
    : IContactControl(plug, x, y, -1, bitmap), primary(std::move(primary)),
      fallback(std::move(fallback))
{
}

void IVlUrlButton::HandleMouseDown(int, int, const IMouseMod&)
{
    SetValue(1.0);
    if (IGraphics* gui = GetGUI(); gui != nullptr) {
        const bool opened = !primary.empty() && gui->OpenWebLink(primary, windowTitle);
        if (!opened && !fallback.empty())
            gui->OpenWebLink(fallback, windowTitle);
    }
    MarkDirty(true);
}
