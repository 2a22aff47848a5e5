#pragma once

#include "platform/graphics/IControl.h"

#include <mutex>
#include <string>

// A text drawn with the control's style in its rectangle (nothing when empty). The text sits
// behind a small leaf lock of its own, so any thread may replace it while the GUI paints; that
// lock is never held while taking the instance lock.
// An unbound text lets mouse events through to what lies under it (IsHit is false); a subclass
// that handles the mouse or the wheel overrides IsHit.
class ITextControl : public IControl {
public:
    ITextControl(IPlugBase* plug, const IRECT& rect, const ITextStyle& style,
                 const std::string& text = {});

    // Marks dirty (without push) only when the text changed. Thread: any.
    void SetTextFromPlug(const std::string& newText);
    // A copy, taken under the leaf lock. Thread: any.
    std::string GetText() const;

    bool Paint(IGraphics& graphics) override;
    bool IsHit(int x, int y) const override;
    // Also where the current text will reach, so a longer or two-line text is repainted whole.
    IRECT GetDrawRECT() const override;

protected:
    ITextControl(IPlugBase* plug, const IRECT& rect, int paramIdx, const ITextStyle& style);
    // The rectangle, the last paint's extent and where shown would reach.
    IRECT ReachOf(const std::string& shown) const;

    mutable std::mutex textLock; // leaf lock
    std::string text;            // guarded by textLock
};
