/*
 * Opens the primary address in a link window, or the fallback when the primary is empty or fails
 * to open. A button with neither address is faded and given an explaining tooltip. Clicks count
 * only inside both the bitmap rectangle and the hit area, which starts as the whole rectangle.
 */
#include "controls/IVlUrlButton.h"

#include "platform/graphics/IGraphics.h"

#include <utility>

namespace {

constexpr float kFadedWeight = 0.35f; // drawing weight of a button with nothing to open

} // namespace

IVlUrlButton::IVlUrlButton(IPlugBase* plug, int x, int y, const IBitmapRef& bitmap,
                           std::string primary, std::string fallback)
    : IContactControl(plug, x, y, -1, bitmap), primary(std::move(primary)),
      fallback(std::move(fallback)), hitArea(rect)
{
}

void IVlUrlButton::ExplainMissingAddress(const std::string& why)
{
    // A button with an address keeps its look and tooltip.
    if (HasAddress())
        return;
    IBlend faded = GetBlend();
    // The weight is scaled rather than replaced, so a lowered blend stays lower: 0.8 becomes 0.28.
    faded.weight *= kFadedWeight;
    SetBlend(faded);
    SetTooltip(why);
    MarkDirty(false);
}

bool IVlUrlButton::IsHit(int x, int y) const
{
    return rect.Contains(x, y) && hitArea.Contains(x, y);
}

void IVlUrlButton::HandleMouseDown(int, int, const IMouseMod&)
{
    // With no address, the click neither shows a pressed frame nor opens anything.
    if (!HasAddress())
        return;
    SetValue(1.0);
    if (IGraphics* gui = GetGUI(); gui != nullptr) {
        const bool opened = !primary.empty() && gui->OpenWebLink(primary, windowTitle);
        if (!opened && !fallback.empty())
            gui->OpenWebLink(fallback, windowTitle);
    }
    MarkDirty(true);
}
