/*
 * Paints a control from an optional bitmap frame and an optional text in the same rectangle, and
 * keeps the class name given at construction for StandsFor.
 */
#include "controls/IVlStandIn.h"

#include "platform/graphics/IGraphics.h"

#include <cmath>
#include <utility>

IVlStandIn::IVlStandIn(IPlugBase* plug, const IRECT& rect, std::string standsFor,
                       const IBitmapRef& bitmap, std::string text, const ITextStyle& style)
    : IControl(plug, rect), standsFor(std::move(standsFor)), bitmap(bitmap), text(std::move(text))
{
    textStyle = style;
}

bool IVlStandIn::Paint(IGraphics& graphics)
{
    bool drawn = false;
    if (!bitmap.Empty()) {
        // The value 0..1 picks the nearest of N frames: with 3 frames, 0.5 gives floor(1.0 + 0.5)
        // = 1, the middle frame.
        const int frame = static_cast<int>(std::floor(GetValue() * (bitmap.N - 1) + 0.5));
        const IBlend b = GetEffectiveBlend();
        drawn = graphics.DrawBitmap(bitmap, rect, frame, &b);
    }
    if (!text.empty())
        drawn = graphics.DrawTextInRect(textStyle, text, rect) || drawn;
    return drawn;
}
