/*
 * Acts as the embedded client in the XEmbed protocol. It interns the two protocol atoms, creates
 * the client window with its info property already in place, and follows the embedder, activation
 * and focus from the host's messages. It can also ask the embedder for focus. CreateWindow resets
 * the embedder and state, so it comes before Handle and RequestFocus for each window.
 */
#include "platform/graphics/xcb/XcbXEmbed.h"

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Intern(xcb_connection_t* connection, const char* name)
{
    // Blocks on the server's reply. A failed request gives XCB_ATOM_NONE, which callers treat as
    // the protocol being unavailable. only_if_exists is 0, so a missing atom is created.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

XcbXEmbed::XcbXEmbed(xcb_connection_t* connection)
    : connection(connection), xembedAtom(Intern(connection, "_XEMBED")),
      infoAtom(Intern(connection, "_XEMBED_INFO"))
{
}

bool XcbXEmbed::MakeAtomsKnown()
{
    // Uses its own connection to the default display. It returns false when that connection fails
    // or when either atom cannot be interned.
    xcb_connection_t* display = xcb_connect(nullptr, nullptr);
    const bool known = xcb_connection_has_error(display) == 0 &&
                       Intern(display, "_XEMBED") != XCB_ATOM_NONE &&
                       Intern(display, "_XEMBED_INFO") != XCB_ATOM_NONE;
    xcb_disconnect(display);
    return known;
}

xcb_generic_error_t* XcbXEmbed::CreateWindow(xcb_window_t window, xcb_window_t parent,
                                             uint8_t depth, xcb_visualid_t visual, int16_t x,
                                             int16_t y, uint16_t width, uint16_t height,
                                             uint32_t valueMask, const uint32_t* values)
{
    // The host learns of the window from the server's creation event and may read the property
    // at once; with the server held, its request waits until the property is in place.
    xcb_grab_server(connection);
    const xcb_void_cookie_t created =
        xcb_create_window_checked(connection, depth, window, parent, x, y, width, height, 0,
                                  XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, valueMask, values);
    // The flags start at 0. Handle sets kMapped once the host reports the embedding.
    SetInfo(window, 0);
    xcb_ungrab_server(connection);
    embedder = 0;
    windowActive = false;
    focused = false;
    // Waits for the outcome of the creation request, so an error such as a bad visual shows up
    // here. The caller frees the returned error.
    return xcb_request_check(connection, created);
}

void XcbXEmbed::SetInfo(xcb_window_t window, uint32_t flags)
{
    if (infoAtom == XCB_ATOM_NONE)
        return;
    const uint32_t info[2] = {kVersion, flags};
    // Writes two 32-bit items, the version and then the flags, replacing any earlier value. The
    // property's type is its own atom.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, infoAtom, infoAtom, 32, 2, info);
}

bool XcbXEmbed::Handle(const xcb_client_message_event_t& message, xcb_window_t window)
{
    // Only 32-bit _XEMBED messages sent to this window are taken. Anything else returns false for
    // the caller to handle.
    if (xembedAtom == XCB_ATOM_NONE || message.type != xembedAtom || message.format != 32 ||
        message.window != window)
        return false;
    // data: time, message, detail, data1, data2
    switch (message.data.data32[1]) {
    case kEmbeddedNotify:
        embedder = message.data.data32[3];
        // The host read the info already; it now says what the window is.
        SetInfo(window, kMapped);
        xcb_flush(connection);
        break;
    case kWindowActivate:
        windowActive = true;
        break;
    case kWindowDeactivate:
        windowActive = false;
        break;
    case kFocusIn:
        focused = true;
        break;
    case kFocusOut:
        focused = false;
        break;
    // Other XEmbed messages are still claimed, but they change nothing.
    default:
        break;
    }
    return true;
}

void XcbXEmbed::RequestFocus(xcb_window_t window)
{
    // Nothing is sent before the host's embedded-notify has named an embedder, or when the atom is
    // missing.
    if (embedder == 0 || xembedAtom == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = embedder;
    message.type = xembedAtom;
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = kRequestFocus;
    message.data.data32[3] = window;
    // An empty event mask with no propagation makes the server deliver the message to the client
    // that created the embedder window.
    xcb_send_event(connection, 0, embedder, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}
