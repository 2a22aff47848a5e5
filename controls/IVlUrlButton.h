#pragma once

#include "platform/graphics/IContactControl.h"

#include <string>

// Opens a web page or a local page: the primary address, or the fallback when the primary is
// empty or does not open. A button with neither address is drawn faded and does nothing; its
// tooltip says why.
class IVlUrlButton : public IContactControl {
public:
    IVlUrlButton(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap, std::string primary,
                 std::string fallback);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    bool IsHit(int x, int y) const override;

    // Where a click counts, inside the bitmap's rectangle (buttons whose bitmaps overlap split
    // the shared strip). Default: the whole rectangle.
    void SetHitArea(const IRECT& area) noexcept { hitArea = area; }
    // Neither address: nothing to open.
    bool HasAddress() const noexcept { return !primary.empty() || !fallback.empty(); }
    // Fades a button without an address and gives it why as its tooltip.
    void ExplainMissingAddress(const std::string& why);

private:
    std::string primary;
    std::string fallback;
    std::string windowTitle = "GroxWenlo"; // the link window's title
    IRECT hitArea;
};
