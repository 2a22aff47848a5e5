#pragma once

#include "platform/graphics/IBlend.h"
#include "platform/graphics/IMouseMod.h"
#include "platform/graphics/IRECT.h"
#include "platform/graphics/ITextStyle.h"

#include <atomic>
#include <mutex>
#include <string>

class IGraphics;
class IPlugBase;

// Base of every widget: a rectangle on the window, an optional parameter, a value 0..1, a blend,
// a text style and the flags the redraw loop reads.
//
// Threads: value, dirty, redraw, hidden and greyed are atomics and may be set from any thread
// (the render and the parameter hook mark controls). Mouse, wheel, Paint, IdleTick and
// TakeEnteredText run on the GUI thread. The tooltip is set while the editor is built.
class IControl {
public:
    // paramIdx -1: bound to no parameter.
    IControl(IPlugBase* plug, const IRECT& rect, int paramIdx = -1, IBlend blend = {});
    virtual ~IControl() = default;

    IControl(const IControl&) = delete;
    IControl& operator=(const IControl&) = delete;

    // ---- Events (GUI thread); x and y are window pixels ------------------------------------

    // Base: the right button on a bound control opens the value prompt.
    virtual void HandleMouseDown(int x, int y, const IMouseMod& mod);
    virtual void HandleMouseUp(int x, int y, const IMouseMod& mod);
    // dX, dY: movement since the previous mouse event; sent while the button that pressed on
    // this control is held, also outside its rectangle.
    virtual void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod);
    // The second press of a double click. Base: restores the default value (nothing while the
    // default is negative, i.e. before the first SetValueFromPlug) and pushes it.
    virtual void HandleDoubleClick(int x, int y, const IMouseMod& mod);
    // steps: whole wheel notches, positive away from the user. Base: value += 0.01 x steps
    // (0.001 with shift or control), pushed.
    virtual void HandleWheel(int x, int y, const IMouseMod& mod, int steps);
    virtual void HandleMouseOver(int x, int y, const IMouseMod& mod);
    virtual void HandleMouseOut();
    // Text from an edit field opened for this control with no parameter (Enter pressed).
    virtual void TakeEnteredText(const std::string& text);
    // Every redraw tick, before dirty controls are collected.
    virtual void IdleTick() {}

    // Draws into graphics' draw bitmap; true when something was drawn.
    virtual bool Paint(IGraphics& graphics);

    // True when the redraw loop must paint this control. Base: the dirty flag.
    virtual bool IsDirty();
    // Called by the redraw loop after painting: clears the dirty flag, or, when the redraw flag
    // was set, clears only that flag so the control is painted once more.
    virtual void SetClean();

    // Whether a mouse event at (x, y) goes to this control (hidden and greyed are checked by
    // the caller). Base: the rectangle holds the point.
    virtual bool IsHit(int x, int y) const;

    // The area the control's painting covers: its rectangle and whatever its last paint drew
    // outside it through IGraphics (texts spill below and beside their boxes). The redraw loop
    // repaints this area when the control is dirty. Thread: GUI.
    virtual IRECT GetDrawRECT() const { return rect.Union(drawnExtent); }

    // ---- Value ------------------------------------------------------------------------------

    // Clamps the value to 0..1 and marks the control for repainting; with push on a bound
    // control the value is also sent to the instrument as a user edit
    // (IPlugBase::SetParamFromGui) and the other controls bound to it follow. Thread: any; push
    // only where taking the instance lock is allowed.
    void MarkDirty(bool push = true);
    // Keeps the control dirty for one more paint after the next one.
    void SetRedraw() noexcept { redraw.store(true); }

    // From the instrument: the first call also sets the default; a different value is stored
    // and marked dirty without push. Thread: any.
    virtual void SetValueFromPlug(double value);
    // From the value prompt and similar user input: stores and pushes.
    virtual void SetValueFromUserInput(double value);

    double GetValue() const noexcept { return value.load(); }
    // Stores without marking (callers mark).
    void SetValue(double newValue) noexcept { value.store(newValue); }
    double GetDefaultValue() const noexcept { return defaultValue.load(); }
    void SetDefaultValue(double newDefault) noexcept { defaultValue.store(newDefault); }

    // ---- Flags (any thread) -----------------------------------------------------------------

    // Hidden controls are neither painted nor hit; a change marks the area for repainting.
    void SetHidden(bool hide);
    bool IsHidden() const noexcept { return hidden.load(); }
    // Greyed controls draw at weight 0.25 and are not hit; independent of hidden.
    void SetGrayedOut(bool gray);
    bool IsGrayedOut() const noexcept { return grayed.load(); }

    // ---- Properties -------------------------------------------------------------------------

    IPlugBase* GetPlug() const noexcept { return plug; }
    // The window that owns the control; null until added.
    IGraphics* GetGUI() const noexcept { return graphics; }
    const IRECT& GetRECT() const noexcept { return rect; }
    void SetRECT(const IRECT& newRect) noexcept { rect = newRect; }
    int ParamIdx() const noexcept { return paramIdx; }

    const IBlend& GetBlend() const noexcept { return blend; }
    void SetBlend(const IBlend& newBlend) noexcept { blend = newBlend; }
    // The blend to draw with: the control's, at weight x 0.25 while greyed.
    IBlend GetEffectiveBlend() const noexcept;

    const ITextStyle& GetTextStyle() const noexcept { return textStyle; }
    void SetTextStyle(const ITextStyle& style) { textStyle = style; }
    // Characters an edit field opened for this control accepts.
    int GetTextEntryLength() const noexcept { return textEntryLength; }
    void SetTextEntryLength(int length) noexcept { textEntryLength = length; }

    // Shown when the pointer rests on the control; empty: no tooltip.
    const std::string& GetTooltip() const noexcept { return tooltip; }
    void SetTooltip(const std::string& text) { tooltip = text; }

    static constexpr int kDefaultTextEntryLength = 31;

protected:
    friend class IGraphics; // sets graphics when the control is added

    IPlugBase* plug = nullptr; // the instrument; may be null in tests
    IGraphics* graphics = nullptr;
    IRECT rect;           // window pixels
    IRECT drawnExtent;    // what the last paint drew through IGraphics; GUI thread
    int paramIdx = -1;    // bound parameter, -1 none
    IBlend blend;         // as given; see GetEffectiveBlend
    ITextStyle textStyle; // copied when the control is made
    int textEntryLength = kDefaultTextEntryLength;
    std::string tooltip;

    std::atomic<double> value{0.0};         // 0..1 normalised once marked dirty
    std::atomic<double> defaultValue{-1.0}; // negative until the first SetValueFromPlug
    std::atomic<bool> dirty{true};          // paint at the next tick
    std::atomic<bool> redraw{false};        // paint once more after the next paint
    std::atomic<bool> hidden{false};
    std::atomic<bool> grayed{false};
};
