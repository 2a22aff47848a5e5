#pragma once

#include <xcb/xcb.h>

#include <cstdint>

// The client side of the XEmbed protocol for an editor window embedded in a host's window. VST3
// hosts on Linux may treat an "X11EmbedWindowID" view as an XEmbed client: they read the
// _XEMBED_INFO property as soon as the window is created, announce themselves with
// XEMBED_EMBEDDED_NOTIFY and then report activation and keyboard focus with XEMBED messages.
// Hosts that know nothing of XEmbed never send any, and the window works as before.
// Thread: GUI, with the window's connection.
class XcbXEmbed {
public:
    // Message opcodes and the info flag, as the protocol numbers them.
    enum Message : uint32_t {
        kEmbeddedNotify = 0,
        kWindowActivate = 1,
        kWindowDeactivate = 2,
        kRequestFocus = 3,
        kFocusIn = 4,
        kFocusOut = 5,
    };
    static constexpr uint32_t kMapped = 1;  // _XEMBED_INFO flag: the client is to be shown
    static constexpr uint32_t kVersion = 0; // protocol version spoken

    // Interns the protocol's atoms on connection.
    explicit XcbXEmbed(xcb_connection_t* connection);

    // Interns the protocol's atoms on the default display through a short connection of its
    // own, for hosts that ask whether they exist before our window does. The server keeps them
    // while any client stays connected. False when there is no display.
    static bool MakeAtomsKnown();

    // Creates window as a child of parent and gives it _XEMBED_INFO in one step for every other
    // client: a host that reads the property on the window's creation finds it. The info says
    // "not mapped" (hosts that follow the protocol map the window themselves, and some refuse a
    // client that claims to be mapped already); it turns to mapped once a host announced
    // itself. Returns the creation's error (to be freed), null on success.
    xcb_generic_error_t* CreateWindow(xcb_window_t window, xcb_window_t parent, uint8_t depth,
                                      xcb_visualid_t visual, int16_t x, int16_t y, uint16_t width,
                                      uint16_t height, uint32_t valueMask, const uint32_t* values);

    // Takes an XEMBED client message for window; false for any other message.
    bool Handle(const xcb_client_message_event_t& message, xcb_window_t window);
    // Asks the embedder for the keyboard (a text field opened); nothing when none announced.
    void RequestFocus(xcb_window_t window);

    xcb_window_t Embedder() const noexcept { return embedder; } // 0 until announced
    bool WindowActive() const noexcept { return windowActive; }
    bool Focused() const noexcept { return focused; }

private:
    void SetInfo(xcb_window_t window, uint32_t flags);

    xcb_connection_t* connection;
    xcb_atom_t xembedAtom = XCB_ATOM_NONE;
    xcb_atom_t infoAtom = XCB_ATOM_NONE;
    xcb_window_t embedder = 0;
    bool windowActive = false;
    bool focused = false;
};
