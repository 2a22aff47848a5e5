#pragma once

#include "platform/graphics/IArgbColour.h"
#include "platform/graphics/IBitmapRef.h"
#include "platform/graphics/IBlend.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IFileDialog.h"
#include "platform/graphics/IKeyPress.h"
#include "platform/graphics/IMenuModel.h"
#include "platform/graphics/IMouseMod.h"
#include "platform/graphics/IRECT.h"
#include "platform/graphics/ITextStyle.h"
#include "platform/iplug/IPlugEditor.h"
#include "platform/lice/LiceBitmap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IPlugBase;

// The editor window: owns the controls, paints the dirty ones into a 32-bit draw bitmap on each
// redraw tick, routes mouse, wheel and keys to them, and runs menus, text entry, file dialogs
// and web links. This base has no window; back ends (headless/, xcb/) derive from it, show the
// draw bitmap and supply menus and dialogs. Nothing here waits for the user: menus and dialogs
// return at once and hand their answer to a completion when it is given.
//
// Threads: everything runs on the GUI thread except SetControlsFromParam (any thread under the
// instance lock) and the control flags (see IControl). The editor description lives as long as
// the instrument; only a back end's window opens and closes.
class IGraphics : public IPlugEditor {
public:
    // fps: redraw ticks per second (the back end's timer).
    IGraphics(IPlugBase* plug, int width, int height, int fps = 25);
    ~IGraphics() override;

    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    int Width() const noexcept { return width; }
    int Height() const noexcept { return height; }
    int FPS() const noexcept { return fps; }
    IPlugBase* GetPlug() const noexcept { return plug; }

    // ---- IPlugEditor ------------------------------------------------------------------------

    // Every control bound to index takes the value (converted to normalised when normalized is
    // false) through IControl::SetValueFromPlug.
    void SetControlsFromParam(int index, double value, bool normalized) override;
    // Creates the draw bitmap (opaque black) and marks every control dirty.
    void PrepareDrawBitmaps() override;

    // ---- Bitmaps ----------------------------------------------------------------------------

    // The embedded PNG of resource id cut into nFrames vertical frames. A missing or corrupt
    // resource gives an empty reference and a message on stderr; never throws.
    IBitmapRef LoadResourceBitmap(int id, std::string_view fileName, int nFrames = 1);
    IBitmapRef LoadResourceBitmap(int id, int nFrames = 1);

    // ---- Controls ---------------------------------------------------------------------------

    // Appends, takes ownership, returns the index. Later controls draw over earlier ones and
    // are hit first. A null control is refused with -1.
    // Thread: the constructing thread, before the editor is attached (other threads walk the
    // list afterwards).
    int AddControl(std::unique_ptr<IControl> control);
    int AddControl(IControl* control); // takes ownership
    // Puts a control first (the window background); every stored index moves up by one, so
    // call it only while the list is empty.
    int InsertControlFirst(std::unique_ptr<IControl> control);

    int NControls() const noexcept { return static_cast<int>(controls.size()); }
    // Null outside 0..NControls()-1.
    IControl* GetControl(int index) const noexcept;
    // Marks every control dirty (a window re-opened).
    void SetAllControlsDirty();
    // Every other control bound to source's parameter takes value as from the instrument.
    void UpdatePeers(const IControl& source, double value);

    void EnableTooltips(bool enable) noexcept { tooltipsEnabled = enable; }
    bool TooltipsEnabled() const noexcept { return tooltipsEnabled; }
    // The tooltip on show, empty when none (the pointer must rest on a control for
    // kTooltipDelayTicks redraw ticks).
    const std::string& GetShownTooltip() const noexcept { return shownTooltip; }
    static constexpr int kTooltipDelayTicks = 13; // about half a second at 25 ticks/s

    // ---- The redraw loop --------------------------------------------------------------------

    // One tick: IdleTick of every control; the union of the dirty controls' rectangles; every
    // control that is not hidden and meets it cleaned and painted in list order, drawing
    // clipped to that area (a control marked while it paints is painted again next tick).
    // Returns the repainted area (empty when nothing was dirty). Prepares the draw bitmap when
    // not done yet.
    IRECT Draw();

    LiceBitmap& GetDrawBitmap() noexcept { return drawBitmap; }
    // The area being repainted while a control paints (the whole window otherwise). A control
    // that draws on the bitmap directly with translucent colours keeps inside it, since only
    // that area was repainted beneath it.
    const IRECT& GetClipRECT() const noexcept { return clip; }
    const LiceBitmap& GetDrawBitmap() const noexcept { return drawBitmap; }

    // ---- Drawing (for Paint; clipped to the draw bitmap) ------------------------------------

    // Draws frame (0-based, clamped to the strip) of bitmap with its top left at dest's.
    bool DrawBitmap(const IBitmapRef& bitmap, const IRECT& dest, int frame = 0,
                    const IBlend* blend = nullptr);
    // Honours the colour's alpha: a fully transparent colour changes nothing.
    bool FillRectangle(const IArgbColour& colour, const IRECT& rect, const IBlend* blend = nullptr);
    // Draws text from the rectangle's top, aligned by the style, "\n" starting a new line one
    // cell height lower, not clipped to the rectangle; a line wider than the style's fit width
    // is fitted first (see ITextStyle). Nothing for an empty text.
    bool DrawTextInRect(const ITextStyle& style, std::string_view text, const IRECT& rect);
    // Width of text's longest line in the style once fitted, pixels.
    int MeasureText(const ITextStyle& style, std::string_view text) const;
    // Where DrawTextInRect would put ink for text in rect (with a small margin); empty for an
    // empty text.
    IRECT MeasureTextRect(const ITextStyle& style, std::string_view text, const IRECT& rect) const;

    // What DrawTextInRect drew, for checks on the layout: the control in Paint (null outside
    // one), the text as drawn (fitted), the rectangle given and the pixels its glyphs cover.
    struct DrawnText {
        const IControl* control = nullptr;
        std::string text;
        IRECT rect;
        IRECT ink;
    };
    // Called for every text drawn from now on (an empty function stops it). For tests and tools:
    // the call copies the text.
    void SetTextRecorder(std::function<void(const DrawnText&)> recorder)
    {
        textRecorder = std::move(recorder);
    }

    // ---- Mouse, wheel, keys (from the back end) --------------------------------------------

    // The front-most control that is not hidden, not greyed and is hit gets the press; it keeps
    // the mouse (drags, release) until the release.
    void OnMouseDown(int x, int y, const IMouseMod& mod);
    void OnMouseUp(int x, int y, const IMouseMod& mod);
    // A pointer move with a button held; delivered to the captured control with the movement
    // since the previous event. No movement: not delivered.
    void OnMouseDrag(int x, int y, const IMouseMod& mod);
    // The second press of a double click (instead of a mouse-down).
    void OnMouseDblClick(int x, int y, const IMouseMod& mod);
    // steps: positive away from the user. An open text entry is cancelled instead.
    void OnMouseWheel(int x, int y, const IMouseMod& mod, int steps);
    // A pointer move with no button held (tooltips, mouse-over).
    void OnMouseOver(int x, int y, const IMouseMod& mod);
    void OnMouseOut();
    // Keys go to the open text entry; false when nothing took the key.
    bool OnKeyDown(const IKeyPress& key);

    // The control that holds the mouse, or null.
    IControl* GetCapturedControl() const noexcept;

    // Edit gestures (IPlugBase::BeginParamGesture): a press on a bound control opens one for its
    // parameter and the release closes it; wheel steps on one parameter form one gesture that a
    // pause of kWheelGestureSeconds (counted in redraw ticks), a press, the pointer leaving or
    // the window closing ends.
    static constexpr double kWheelGestureSeconds = 0.3;
    int WheelGestureTicks() const noexcept
    {
        return std::max(1, static_cast<int>(std::lround(kWheelGestureSeconds * fps)));
    }
    // Closes the wheel burst's gesture now.
    void EndWheelGesture();
    // Index of the control a press at (x, y) would go to, -1 none.
    int GetMouseControlIdx(int x, int y) const;

    // ---- Menus, text entry, files, links ----------------------------------------------------

    // What a popup menu hands its caller: null when nothing was chosen; else the model (top
    // level or a sub-menu) holding the chosen entry, with its chosen index set; every other
    // model has -1.
    using MenuDone = std::function<void(IMenuModel* chosen)>;
    // Opens the menu at the anchor's bottom left and returns at once: the user works it while
    // the back end's loop (the host's idle calls or run loop, the standalone's loop) feeds it
    // events. done runs once, on the GUI thread, when an entry is chosen or the menu is
    // dismissed, replaced by another menu or closed with the window; a back end that answers
    // at once (no window, scripted answers) runs it before returning. Titles, separators,
    // disabled entries and sub-menu openers cannot be chosen. The models must live until done
    // has run; an open text entry is committed first.
    void ShowPopupMenu(IMenuModel& menu, const IRECT& anchor, MenuDone done);
    bool PopupMenuIsOpen() const noexcept { return static_cast<bool>(menuDone); }
    // Dismisses an open menu: its caller hears that nothing was chosen.
    void DismissPopupMenu();

    // An edit field over rect in style's font and text-entry colours holding initialText (all
    // selected), at most control's text-entry length characters. Enter (or a click outside, or
    // the window closing) hands the text to control.TakeEnteredText when paramIdx is -1, or
    // sets the parameter from the typed number (the value prompt); Escape or the wheel cancels.
    // An entry already open is committed first.
    void OpenTextEntry(IControl& control, const ITextStyle& style, const IRECT& rect,
                       std::string_view initialText, int paramIdx = -1);
    // The value prompt of a bound control: a 30 x 16 field centred on it holding the current
    // display text; the typed number is the parameter's real value.
    void PromptUserInput(IControl& control);
    static constexpr int kPromptWidth = 30; // value prompt field, pixels
    static constexpr int kPromptHeight = 16;

    struct TextEntry {
        IControl* control = nullptr;
        ITextStyle style;
        IRECT rect;
        std::string text;  // UTF-8
        int maxLength = 0; // characters
        int paramIdx = -1;
        int cursor = 0; // characters from the start
        bool allSelected = false;
    };
    // The open text entry or null.
    const TextEntry* GetTextEntry() const noexcept { return textEntry.get(); }
    void CommitTextEntry();
    void CancelTextEntry();

    // What a file dialog hands its caller: the chosen file's full path, empty when cancelled.
    using FileDone = std::function<void(const std::string& fileName)>;
    // Opens a file dialog and returns at once; done runs once, on the GUI thread, when the user
    // answers it or the window closes (cancelled). action 0 open (the file must exist), 1 save
    // (asks before replacing). extensions: space-separated, the first appended to a typed name
    // that has none. An empty folder starts in the user's home. While one dialog is asked for,
    // another request is cancelled at once. Runs without the instance lock.
    void AskForFile(int action, const std::string& folder, const std::string& extensions,
                    FileDone done);
    bool FileRequestIsOpen() const noexcept { return static_cast<bool>(fileDone); }
    // The folder of a chosen file's path (where the next dialog starts).
    static std::string FolderOf(const std::string& fileName);
    // The layer's own dialog while it is open (drawn over the controls, taking every mouse
    // press, wheel step and key), else null.
    const IFileDialog* GetFileDialog() const noexcept { return fileDialog.get(); }

    // Hands the address to the desktop's browser (xdg-open as a separate program with the
    // address as its one argument, never through a shell); true when handed over. The titles
    // and texts are accepted for the callers' sake and not shown.
    bool OpenWebLink(const std::string& address, const std::string& windowTitle = {},
                     const std::string& confirmText = {}, const std::string& errorText = {});

    // ---- Window (back ends) -----------------------------------------------------------------

    // Opens the native view inside parent (a window id; null for a top-level or no window).
    // Marks everything dirty. Base: no window, true.
    virtual bool OpenWindow(void* parent);
    // Commits an open text entry and closes the view. The controls stay.
    virtual void CloseWindow();

    // Parses a typed number for the value prompt: C locale, leading and trailing blanks
    // allowed; false for anything else or a non-finite number.
    static bool ParseNumber(std::string_view text, double& value);
    // The first extension of a space-separated list, empty when none.
    static std::string DefaultExtension(const std::string& extensions);
    // Appends "." + the default extension when the file name's last part has no extension.
    static std::string WithDefaultExtension(const std::string& path, const std::string& extensions);

protected:
    // What a back end's popup menu picked: the model whose entry was clicked and its index;
    // model null when dismissed.
    struct MenuPick {
        IMenuModel* model = nullptr;
        int index = -1;
    };
    // Opens the menu and returns at once; the back end later calls MenuFinished with what was
    // picked (or calls it before returning). Base (no window): nothing picked, at once.
    virtual void BeginPopupMenu(IMenuModel& menu, const IRECT& anchor);
    // Closes the back end's open menu without an answer (the caller is told by the base).
    virtual void EndPopupMenu() {}
    // Hands the pick to the waiting caller; nothing when no menu is waiting.
    void MenuFinished(const MenuPick& pick);

    // Called when a text entry opens. Base: nothing (keys arrive through OnKeyDown).
    virtual void TextEntryOpened() {}

    // Opens a file dialog and returns at once; the back end later calls FileFinished (or opens
    // the layer's own dialog with OpenFileDialog, which finishes by itself when answered).
    // Base: cancelled, at once.
    virtual void BeginFileDialog(int action, const std::string& startFolder,
                                 const std::string& extensions);
    // Drops the back end's pending dialog of its own (the desktop's) without an answer.
    virtual void EndFileDialog() {}
    // Hands the chosen path (empty: cancelled) to the waiting caller; nothing when none waits.
    void FileFinished(const std::string& fileName);
    // Forgets the callers waiting for a menu or a file without telling them (the editor is
    // being destroyed and they may be half gone).
    void AbandonRequests() noexcept;
    // Starts the browser. Base: xdg-open through posix_spawnp.
    virtual bool LaunchBrowser(const std::string& address);

    // For back ends that run the layer's own dialog: opens it over the editor (an open one is
    // replaced); events then go to it and Draw paints it on top. When it is answered it closes
    // and the waiting caller gets the answer (on the event that answered it, or the next Draw).
    void OpenFileDialog(int action, const std::string& startFolder, const std::string& extensions);
    bool FileDialogDone() const noexcept;
    // Removes the dialog and repaints what it covered; returns the chosen path, empty when
    // cancelled (or when still open: closing cancels).
    std::string CloseFileDialog();
    // When the own dialog has been answered: closes it and hands the answer on.
    void SettleFileDialog();

private:
    struct FittedText;
    static void Fit(const ITextStyle& style, std::string_view text, FittedText& out);
    int HitTest(int x, int y) const;
    void UpdateTooltip(int x, int y);
    void FinishTextEntry(bool commit);
    void ReapOpeners();
    void NoteDrawn(const IRECT& drawn);
    void BeginPressGesture(const IControl& control);
    void EndPressGesture();

    IPlugBase* plug;
    int width;  // pixels
    int height; // pixels
    int fps;    // redraw ticks per second
    std::vector<std::unique_ptr<IControl>> controls;
    LiceBitmap drawBitmap; // width x height, 0xAARRGGBB
    bool drawBitmapReady = false;
    IRECT clip; // where the drawing calls may paint: the area being repainted

    int capturedIdx = -1;       // control holding the mouse
    int pressGestureParam = -1; // parameter of the press's gesture, -1 none
    int wheelGestureParam = -1; // parameter of the wheel burst's gesture, -1 none
    int wheelQuietTicks = 0;    // redraw ticks since the burst's last step
    int lastMouseX = 0;         // previous mouse event, for drag deltas
    int lastMouseY = 0;

    bool tooltipsEnabled = false;
    int hoverIdx = -1;  // control under the resting pointer
    int hoverTicks = 0; // redraw ticks since the pointer came to rest on it
    std::string shownTooltip;

    std::unique_ptr<TextEntry> textEntry;
    std::unique_ptr<IFileDialog> fileDialog; // the layer's own dialog while it runs
    IMenuModel* openMenu = nullptr;          // the top level of the menu on show
    MenuDone menuDone;                       // its caller, while it is on show
    FileDone fileDone;                       // the caller of the file dialog being asked
    std::vector<char> dirtyScratch;          // per control: dirty at this tick's start
    IControl* painting = nullptr;            // the control in Paint, whose drawn extent grows
    std::vector<int> openers;                // process ids of started browsers, not yet reaped
    std::function<void(const DrawnText&)> textRecorder; // set by layout checks
};
