#pragma once

#include "platform/graphics/IMenuModel.h"
#include "platform/graphics/xcb/XcbOverlayWindow.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <memory>
#include <vector>

// A popup menu drawn in override-redirect windows, with the pointer and keyboard grabbed while
// it is open: sub-menus open beside their entry when the pointer rests on it, check marks,
// separators, greyed entries and titles; a menu taller than the screen scrolls (wheel, the arrow
// rows at its ends, or the arrow keys). A press and release on a choosable entry picks it (or a
// release after dragging onto it with the opening button held); a press outside or Escape
// dismisses. It never waits: its owner hands it the connection's events as they arrive and
// looks at Done after each.
// Thread: GUI, on the connection's thread.
class XcbPopupMenu {
public:
    struct Pick {
        IMenuModel* model = nullptr; // null when dismissed
        int index = -1;
    };
    XcbPopupMenu(xcb_connection_t* connection, const xcb_screen_t& screen);
    // Closes what is open and lets go of the pointer and keyboard.
    ~XcbPopupMenu();

    XcbPopupMenu(const XcbPopupMenu&) = delete;
    XcbPopupMenu& operator=(const XcbPopupMenu&) = delete;

    // Opens menu with its top left at (rootX, rootY) (moved to stay on the screen); false (and
    // Done) when the menu has no entries.
    bool Open(IMenuModel& menu, int rootX, int rootY);
    // Takes an event of the connection; true when it was the menu's: every pointer and key
    // event while it is open (a press elsewhere dismisses it) and the exposes of its windows.
    bool HandleEvent(xcb_generic_event_t& event);
    bool Done() const noexcept { return done; }
    // What was picked once Done (model null: dismissed).
    const Pick& Result() const noexcept { return pick; }

    static constexpr int kRowHeight = 18;      // entry, pixels
    static constexpr int kSeparatorHeight = 7; // pixels
    static constexpr int kArrowHeight = 14;    // scroll arrow rows of a tall menu, pixels
    static constexpr int kTextSize = 14;       // cell height of the entries' font, pixels

private:
    struct Level {
        IMenuModel* model = nullptr;
        std::unique_ptr<XcbOverlayWindow> window;
        int first = 0;        // first entry shown (scrolled)
        int highlighted = -1; // entry under the pointer or chosen by keys
        int openedSub = -1;   // entry whose sub-menu is open as the next level
        bool scrolls = false; // taller than the screen: arrow rows at both ends
    };
    enum Hit { kNone, kItem, kArrowUp, kArrowDown };

    void OpenLevel(IMenuModel& model, int rootX, int rootY);
    void CloseLevelsAfter(int level);
    void Paint(Level& level);
    // Level and entry at a screen position; level -1 when outside every menu.
    Hit Find(int rootX, int rootY, int& level, int& item) const;
    int ItemHeight(const IMenuModel& model, int index) const;
    int ContentHeight(const IMenuModel& model) const;
    int VisibleBottom(const Level& level) const; // last shown entry + 1
    void Scroll(Level& level, int by);
    void OpenSubMenuOf(int level, int item);
    void MoveHighlight(Level& level, int by);
    bool HandleKey(uint32_t keysym);
    void Close();

    xcb_connection_t* connection;
    const xcb_screen_t& screen;
    xcb_key_symbols_t* keySymbols = nullptr;
    std::vector<Level> levels;
    Pick pick;
    bool done = false;
    bool grabbed = false;
    bool pressedInside = false; // a press began in the menu
    bool draggedOnto = false;   // the pointer reached an entry with a button held
};
