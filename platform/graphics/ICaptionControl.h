#pragma once

#include "platform/graphics/ITextControl.h"

// Shows a parameter's display text, followed (when showParamLabel) by a blank and the unit
// label, so an empty label leaves a trailing blank. A left or right click and a double click
// open the value prompt.
class ICaptionControl : public ITextControl {
public:
    ICaptionControl(IPlugBase* plug, const IRECT& rect, int paramIdx, const ITextStyle& style,
                    bool showParamLabel = true);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    void HandleDoubleClick(int x, int y, const IMouseMod& mod) override;
    bool Paint(IGraphics& graphics) override;
    bool IsHit(int x, int y) const override;
    IRECT GetDrawRECT() const override;

    // The text Paint draws for the parameter's current value.
    std::string CaptionText() const;

protected:
    bool showParamLabel;
};
