/*
 * Keeps the text under its own lock, so SetTextFromPlug may replace it from any thread while Paint
 * draws a copy taken by GetText. The repaint area also covers where that text is measured to
 * reach.
 */
#include "platform/graphics/ITextControl.h"

#include "platform/graphics/IGraphics.h"

ITextControl::ITextControl(IPlugBase* plugIn, const IRECT& area, const ITextStyle& style,
                           const std::string& initialText)
    : IControl(plugIn, area), text(initialText)
{
    textStyle = style;
}

ITextControl::ITextControl(IPlugBase* plugIn, const IRECT& area, int param, const ITextStyle& style)
    : IControl(plugIn, area, param)
{
    textStyle = style;
}

void ITextControl::SetTextFromPlug(const std::string& newText)
{
    // Compared under the lock, so an equal text leaves the control unmarked.
    std::lock_guard guard(textLock);
    if (text != newText) {
        text = newText;
        MarkDirty(false);
    }
}

std::string ITextControl::GetText() const
{
    std::lock_guard guard(textLock);
    return text;
}

bool ITextControl::Paint(IGraphics& g)
{
    const std::string shown = GetText();
    if (shown.empty()) {
        return false;
    }
    return g.DrawTextInRect(textStyle, shown, rect);
}

bool ITextControl::IsHit(int x, int y) const
{
    // An unbound control (paramIdx below 0) is never hit.
    return paramIdx >= 0 && rect.Contains(x, y);
}

IRECT ITextControl::GetDrawRECT() const
{
    return ReachOf(GetText());
}

IRECT ITextControl::ReachOf(const std::string& shown) const
{
    const IRECT drawn = IControl::GetDrawRECT();
    // Without attached graphics there is nothing to measure with, so only the base area is
    // returned.
    if (graphics == nullptr) {
        return drawn;
    }
    return drawn.Union(graphics->MeasureTextRect(textStyle, shown, rect));
}
