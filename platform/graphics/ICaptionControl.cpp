/*
 * A text control that shows its bound parameter's display text, followed by a blank and the unit
 * label when asked. It falls back to its own text when there is no plug or no parameter at its
 * index. Any press or double click opens the value prompt.
 */
#include "platform/graphics/ICaptionControl.h"

#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"

ICaptionControl::ICaptionControl(IPlugBase* plugIn, const IRECT& area, int param,
                                 const ITextStyle& style, bool showLabel)
    : ITextControl(plugIn, area, param, style), showParamLabel(showLabel)
{
}

void ICaptionControl::HandleMouseDown(int x, int y, const IMouseMod& mod)
{
    (void)x, (void)y, (void)mod;
    if (graphics != nullptr) {
        graphics->PromptUserInput(*this);
    }
}

// A double click acts as a press, so it opens the prompt instead of restoring the default as the
// base class does.
void ICaptionControl::HandleDoubleClick(int x, int y, const IMouseMod& mod)
{
    HandleMouseDown(x, y, mod);
}

std::string ICaptionControl::CaptionText() const
{
    // With no plug, or no parameter at paramIdx, the control shows its own text as a plain text
    // control would.
    const IParamRecord* param = plug != nullptr ? plug->GetParam(paramIdx) : nullptr;
    if (param == nullptr) {
        return GetText();
    }
    std::string shown = param->GetDisplayText();
    if (showParamLabel) {
        shown += ' ';
        shown += param->GetLabel();
    }
    return shown;
}

bool ICaptionControl::Paint(IGraphics& g)
{
    const std::string shown = CaptionText();
    // Nothing is drawn for empty text, and false tells the caller that nothing was painted.
    if (shown.empty()) {
        return false;
    }
    return g.DrawTextInRect(textStyle, shown, rect);
}

bool ICaptionControl::IsHit(int x, int y) const
{
    return rect.Contains(x, y);
}

// Replaces the base's rectangle plus last drawn extent with the reach of the caption as it would
// be painted now.
IRECT ICaptionControl::GetDrawRECT() const
{
    return ReachOf(CaptionText());
}
