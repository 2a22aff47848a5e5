#pragma once

#include "platform/graphics/IGraphics.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class DesktopFilePortal;
class XcbBlitter;
class XcbOverlayWindow;
class XcbPopupMenu;
class XcbXEmbed;

// The desktop back end: the editor in an X11 window over XCB, embedded in a host's window (the
// plug-ins) or top-level (parent null). Each open window has a connection of its own, so
// instances and re-openings never share state with each other or with the host's toolkit.
//
// The draw bitmap is copied to the window through shared memory where the server offers it,
// else in put-image strips; a redraw copies only the repainted area, and a tick with nothing
// dirty sends nothing. Popup menus, the tooltip and the text-entry field are override-redirect
// windows of their own, on the same connection: an open menu takes the pointer and key events
// as they arrive, so nothing here waits for the user. X errors arrive as events and are counted,
// never fatal; a parent that the host destroys before closing us takes our window with it and later
// requests just fail.
//
// The host drives it: NativeWindowEvents when the connection's descriptor is readable, and
// NativeWindowIdle on a timer (40 ms at 25 ticks a second) or the host's idle call; each returns
// as soon as it has handled what arrived, also while a menu or a file dialog is open (the
// desktop's chooser is polled from NativeWindowIdle). Nothing of it runs on a thread of its own.
// Thread: GUI (the host's UI thread), except what IGraphics allows elsewhere.
class IGraphicsXcb : public IGraphics {
public:
    IGraphicsXcb(IPlugBase* plug, int width, int height, int fps = 25);
    ~IGraphicsXcb() override;
    // For an instrument that takes a maker of its editor's back end.
    static std::unique_ptr<IGraphics> Make(IPlugBase* plug, int width, int height, int fps);

    // parent: an X11 window id cast to a pointer, or null for a top-level window. False (and no
    // window) when there is no display or the parent is not a window. An open window is closed
    // first.
    bool OpenWindow(void* parent) override;
    void CloseWindow() override;

    // ---- IPlugEditor's native window --------------------------------------------------------
    bool HasNativeWindow() const noexcept override { return true; }
    void PrepareNativeWindow() override;
    int NativeWindowWidth() const noexcept override { return Width(); }
    int NativeWindowHeight() const noexcept override { return Height(); }
    bool OpenNativeWindow(uintptr_t parent) override;
    void CloseNativeWindow() override { CloseWindow(); }
    bool NativeWindowIsOpen() const noexcept override { return connection != nullptr; }
    int NativeWindowFd() const noexcept override;
    void NativeWindowEvents() override;
    void NativeWindowIdle() override;
    bool NativeWindowKeyDown(uint32_t character, int virtualKey) override;
    bool NativeWindowWantsKeys() const noexcept override
    {
        return GetTextEntry() != nullptr || GetFileDialog() != nullptr;
    }

    // ---- For tools and tests ----------------------------------------------------------------
    // Runs one redraw tick now and copies what it repainted.
    void RedrawNow();
    xcb_window_t WindowId() const noexcept { return window; }
    // X errors reported on this window's connection since it opened.
    int XErrorCount() const noexcept { return xErrors; }
    bool UsesSharedMemory() const noexcept;
    // True once the window manager asked a top-level window to close.
    bool CloseRequested() const noexcept { return closeRequested; }
    // A top-level window: maps it, stacks it above its siblings and asks the window manager to
    // activate it (_NET_ACTIVE_WINDOW to the root). The manager may still refuse the focus.
    void RaiseWindow();
    // True when the open window's connection to the display broke (the server went away).
    bool ConnectionLost() const noexcept;
    // What an XEmbed host told an embedded window; null for a top-level or closed window.
    const XcbXEmbed* XEmbed() const noexcept { return xembed.get(); }

    // The keys of an event's state and the button a press, its drag or its release is about (0:
    // none, for moves without a press of ours and wheel steps), as the controls receive them.
    static IMouseMod ModsOf(uint16_t state, uint8_t button);

    static constexpr int kDoubleClickMs = 400;     // second press within this: a double click
    static constexpr int kDoubleClickDistance = 4; // and this close, pixels

protected:
    void BeginPopupMenu(IMenuModel& menu, const IRECT& anchor) override;
    void EndPopupMenu() override;
    void TextEntryOpened() override;
    // The desktop's file chooser where the session has one, else the layer's own dialog.
    void BeginFileDialog(int action, const std::string& startFolder,
                         const std::string& extensions) override;
    void EndFileDialog() override;

private:
    void HandleEvent(xcb_generic_event_t& event);
    // The menu's answer to its caller once it is done.
    void FinishPopupMenu();
    // The desktop's chooser: its answer when it has come, or the own dialog when it cannot be
    // asked after all.
    void PollPortal();
    void OpenOwnFileDialog(int action, const std::string& startFolder,
                           const std::string& extensions);
    void HandleButton(const xcb_button_press_event_t& press, bool down);
    void HandleKey(xcb_key_press_event_t& key);
    void Present(const IRECT& area);
    void UpdateTooltip();
    void UpdateTextEntryWindow();
    bool ToRoot(int x, int y, int& rootX, int& rootY) const;

    xcb_connection_t* connection = nullptr;
    const xcb_screen_t* screen = nullptr; // the connection's first screen
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    xcb_atom_t deleteAtom = 0; // WM_DELETE_WINDOW of a top-level window
    std::unique_ptr<XcbBlitter> blitter;
    std::unique_ptr<XcbXEmbed> xembed; // an embedded window's XEmbed client side
    xcb_key_symbols_t* keySymbols = nullptr;
    std::unique_ptr<XcbOverlayWindow> tooltipWindow;
    std::string tooltipShown; // text in tooltipWindow
    std::unique_ptr<XcbOverlayWindow> entryWindow;
    std::string entryShown; // text, cursor and selection drawn in entryWindow
    IRECT exposed;          // window area to copy again, not repainted
    int xErrors = 0;
    bool closeRequested = false;
    std::unique_ptr<XcbPopupMenu> popup;       // the open menu
    std::unique_ptr<DesktopFilePortal> portal; // the desktop's chooser being asked
    struct FileAsk {
        int action = 0;
        std::string startFolder;
        std::string extensions;
    } portalAsk; // what the chooser was asked, for the own dialog should it fail

    int pointerX = 0; // last pointer position in the window
    int pointerY = 0;
    uint8_t heldButton = 0; // button whose press we delivered, 0 none
    std::chrono::steady_clock::time_point lastPressTime;
    int lastPressX = -1000; // the previous press, for double clicks
    int lastPressY = -1000;
    bool lastPressWasDouble = false;
    std::chrono::steady_clock::time_point lastTick; // last redraw tick
};
