/*
 * Runs the editor in an X11 window over its own XCB connection, either top-level or as an XEmbed
 * client inside a host window. Each open creates the window, a graphics context, a blitter and a
 * keysym table, and each close tears them down. The host drives it through NativeWindowEvents and
 * NativeWindowIdle: queued X events become IGraphics mouse and key calls, exposures and redraw
 * ticks are copied to the window through the blitter, and the tooltip and text-entry field are
 * drawn into separate overlay windows. An open popup menu sees each event before the window does.
 * File dialogs try the desktop portal, polled from idle, and fall back to the layer's own dialog.
 * A null connection means closed, so methods check it again after any callback that may have
 * closed the window.
 */
#include "platform/graphics/xcb/IGraphicsXcb.h"

#include "platform/graphics/xcb/DesktopFilePortal.h"
#include "platform/graphics/xcb/XcbBlitter.h"
#include "platform/graphics/xcb/XcbKeys.h"
#include "platform/graphics/xcb/XcbOverlayWindow.h"
#include "platform/graphics/xcb/XcbPopupMenu.h"
#include "platform/graphics/xcb/XcbXEmbed.h"
#include "platform/lice/LiceDraw.h"
#include "platform/lice/LiceFont.h"

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Every event kind HandleEvent acts on; STRUCTURE_NOTIFY is what delivers the DestroyNotify sent
// when the host destroys our parent and our window with it.
constexpr uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
// Core X button numbers: 1 and 3 are left and right, and 4 and 5 are one wheel step up or down.
constexpr uint8_t kLeftButton = 1;
constexpr uint8_t kRightButton = 3;
constexpr uint8_t kWheelUp = 4;
constexpr uint8_t kWheelDown = 5;
constexpr int kTooltipTextSize = 14; // cell height, pixels
constexpr int kTooltipOffsetX = 12;  // from the pointer, pixels
constexpr int kTooltipOffsetY = 20;  // pixels
constexpr int kTooltipPadding = 4;   // pixels
constexpr int kEntryPadding = 2;     // text from the field's left edge, pixels
constexpr uint32_t kTooltipBackground = 0xFFFFFFE1u;
constexpr uint32_t kTooltipBorder = 0xFF767676u;
constexpr uint32_t kSelection = 0xFF3470C0u;

// Makes a synchronous round trip; only_if_exists is 0, so the server creates a missing atom, and
// XCB_ATOM_NONE comes back only when there is no reply.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // XCB allocates replies with malloc, so free is the matching release; free of null does
    // nothing.
    std::free(reply);
    return atom;
}

// Byte length of the first count UTF-8 characters of text.
size_t Utf8Prefix(const std::string& text, int count)
{
    size_t i = 0;
    for (int c = 0; c < count && i < text.size(); ++c) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u)
            ++i;
    }
    return i;
}

// Packs the four channels as 0xAARRGGBB; callers OR in full alpha where the colour must be opaque.
uint32_t Argb(const IArgbColour& colour)
{
    return static_cast<uint32_t>(colour.A) << 24 | static_cast<uint32_t>(colour.R) << 16 |
           static_cast<uint32_t>(colour.G) << 8 | static_cast<uint32_t>(colour.B);
}

} // namespace

IGraphicsXcb::IGraphicsXcb(IPlugBase* plug, int width, int height, int fps)
    : IGraphics(plug, width, height, fps)
{
}

std::unique_ptr<IGraphics> IGraphicsXcb::Make(IPlugBase* plug, int width, int height, int fps)
{
    return std::make_unique<IGraphicsXcb>(plug, width, height, fps);
}

IGraphicsXcb::~IGraphicsXcb()
{
    // The controls' completions may point into an instrument being destroyed.
    AbandonRequests();
    // The qualified call names this class's close directly, so the X resources are released even
    // though the object is being destroyed.
    IGraphicsXcb::CloseWindow();
}

void IGraphicsXcb::PrepareNativeWindow()
{
    // Without a display the window fails to open later and says so there.
    XcbXEmbed::MakeAtomsKnown();
}

// A zero id is refused here, so the host path never opens a top-level window.
bool IGraphicsXcb::OpenNativeWindow(uintptr_t parent)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the window id travels as the host gave it
    return parent != 0 && OpenWindow(reinterpret_cast<void*>(parent));
}

bool IGraphicsXcb::OpenWindow(void* parent)
{
    // Reopening first releases the previous connection and every resource made on it.
    CloseWindow();
    int screenNumber = 0;
    // A null display name takes the display from the environment; a failed connect still returns
    // an object that must be disconnected, hence the disconnect on the error path.
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        connection = nullptr;
        return false;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Walks the setup's roots to the screen number xcb_connect chose, stopping early if the list
    // runs out.
    for (int s = 0; s < screenNumber && screens.rem > 0; ++s)
        xcb_screen_next(&screens);
    screen = screens.data;
    xErrors = 0;
    closeRequested = false;

    const auto parentId = static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(parent));
    const xcb_window_t parentWindow = parentId != 0 ? parentId : screen->root;
    // A top-level window starts centred on the screen; an embedded one at its parent's corner.
    const bool topLevel = parentId == 0;
    // Example: a 1920-pixel-wide screen and an 800-pixel editor give left = 560; an editor wider
    // than the screen clamps to 0.
    const auto left =
        static_cast<int16_t>(topLevel ? std::max(0, (screen->width_in_pixels - Width()) / 2) : 0);
    const auto top =
        static_cast<int16_t>(topLevel ? std::max(0, (screen->height_in_pixels - Height()) / 2) : 0);
    window = xcb_generate_id(connection);
    // Values must follow the mask bits in ascending order: back pixmap, border pixel, event mask,
    // colormap. With no back pixmap the server does not clear exposed areas before we copy over
    // them.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, kWindowEvents, screen->default_colormap};
    constexpr uint32_t kValueMask =
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP;
    const auto width = static_cast<uint16_t>(Width());
    const auto height = static_cast<uint16_t>(Height());
    xcb_generic_error_t* error = nullptr;
    if (topLevel) {
        xembed.reset();
        // The checked request waits for the server, so a bad parent id fails here rather than as a
        // later counted error event.
        error = xcb_request_check(
            connection,
            xcb_create_window_checked(connection, screen->root_depth, window, parentWindow, left,
                                      top, width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                      screen->root_visual, kValueMask, values));
    } else {
        // An embedded window is an XEmbed client from its creation on.
        xembed = std::make_unique<XcbXEmbed>(connection);
        error = xembed->CreateWindow(window, parentWindow, screen->root_depth, screen->root_visual,
                                     left, top, width, height, kValueMask, values);
    }
    // Everything made so far is undone, leaving the object closed, as if OpenWindow had never been
    // called.
    if (error != nullptr) {
        // Not a window (or one of another display): no editor, and the host goes on.
        std::free(error);
        window = 0;
        xembed.reset();
        xcb_disconnect(connection);
        connection = nullptr;
        screen = nullptr;
        return false;
    }
    // Only a top-level window gets a title, close protocol, class and size hints; an embedded one
    // belongs to its host.
    if (parentId == 0) {
        const char title[] = "GroxWenlo";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, sizeof(title) - 1, title);
        const xcb_atom_t protocols = InternAtom(connection, "WM_PROTOCOLS");
        deleteAtom = InternAtom(connection, "WM_DELETE_WINDOW");
        // Registering WM_DELETE_WINDOW makes the manager send a client message instead of killing
        // the connection when the user closes the window.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32,
                            1, &deleteAtom);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                            InternAtom(connection, "_NET_WM_NAME"),
                            InternAtom(connection, "UTF8_STRING"), 8, sizeof(title) - 1, title);
        // WM_CLASS: instance and class name, each with its terminator.
        const char windowClass[] = "groxwenlo\0GroxWenlo";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, sizeof(windowClass), windowClass);
        // WM_NORMAL_HINTS: the program's position and a fixed size (minimum = maximum).
        constexpr uint32_t kUserPosition = 1, kProgramSize = 8, kMinSize = 16, kMaxSize = 32;
        // WM_SIZE_HINTS is 18 32-bit fields: flags, then x and y, width and height, minimum and
        // maximum size; equal minimum and maximum keep the window from being resized.
        uint32_t hints[18] = {};
        hints[0] = kUserPosition | kProgramSize | kMinSize | kMaxSize;
        hints[1] = static_cast<uint32_t>(left);
        hints[2] = static_cast<uint32_t>(top);
        hints[3] = hints[5] = hints[7] = static_cast<uint32_t>(Width());
        hints[4] = hints[6] = hints[8] = static_cast<uint32_t>(Height());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    }
    gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, 0, nullptr);
    // The blitter is sized to the editor and copies the draw bitmap to this window; it must exist
    // before any Present.
    blitter = std::make_unique<XcbBlitter>(connection, *screen, Width(), Height(), true);
    // Needed by HandleKey to turn keycodes into keysyms; MappingNotify refreshes it.
    keySymbols = xcb_key_symbols_alloc(connection);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    // The base class opens only after the native window exists, so drawing it triggers has
    // somewhere to go.
    IGraphics::OpenWindow(parent);
    // Set one second back: the redraw interval is at most 995 ms, so the first idle call redraws
    // at once.
    lastTick = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    exposed = {};
    // A press held across a reopen would otherwise turn the next motion into a drag.
    heldButton = 0;
    return true;
}

void IGraphicsXcb::CloseWindow()
{
    // The popup and portal are dropped even when no connection is open, since either may outlive a
    // failed open.
    IGraphics::CloseWindow();
    popup.reset();
    portal.reset();
    if (connection == nullptr)
        return;
    // Overlays, blitter, XEmbed state and keysyms use the connection, so they go before the
    // disconnect; a second call returns early because the connection is then null.
    entryWindow.reset();
    tooltipWindow.reset();
    entryShown.clear();
    tooltipShown.clear();
    blitter.reset();
    xembed.reset();
    if (keySymbols != nullptr)
        xcb_key_symbols_free(keySymbols);
    keySymbols = nullptr;
    xcb_free_gc(connection, gc);
    // Gone already when the host destroyed our parent first: the error is dropped with the
    // connection.
    if (window != 0)
        xcb_destroy_window(connection, window);
    xcb_flush(connection);
    xcb_disconnect(connection);
    connection = nullptr;
    screen = nullptr;
    window = 0;
    gc = 0;
}

// Does nothing when closed or when the host destroyed the window.
void IGraphicsXcb::RaiseWindow()
{
    if (connection == nullptr || window == 0)
        return;
    xcb_map_window(connection, window);
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // The window manager's way: ask it to activate the window (source 1: an application).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = InternAtom(connection, "_NET_ACTIVE_WINDOW");
    // First data word 1 marks the request as coming from an application; the second is the
    // timestamp.
    message.data.data32[0] = 1;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks, the form window managers listen for.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

bool IGraphicsXcb::ConnectionLost() const noexcept
{
    return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

// -1 once closed or broken, so the host stops watching a descriptor that can no longer deliver.
int IGraphicsXcb::NativeWindowFd() const noexcept
{
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return -1;
    return xcb_get_file_descriptor(connection);
}

bool IGraphicsXcb::UsesSharedMemory() const noexcept
{
    return blitter && blitter->UsesSharedMemory();
}

// Drains every queued event without blocking, then updates the entry field and copies exposed
// areas once; nothing is redrawn here.
void IGraphicsXcb::NativeWindowEvents()
{
    if (connection == nullptr)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        HandleEvent(*event);
        std::free(event);
        // A handler may have closed the window through a control's callback; the event loop must
        // not touch a freed connection.
        if (connection == nullptr)
            return;
    }
    UpdateTextEntryWindow();
    if (!exposed.Empty()) {
        Present(exposed);
        // The exposed area was copied from the existing bitmap, so it is cleared rather than
        // repainted.
        exposed = {};
    }
    xcb_flush(connection);
}

void IGraphicsXcb::NativeWindowIdle()
{
    NativeWindowEvents();
    if (connection == nullptr)
        return;
    // The portal's answer may close the window through a callback, hence the second check.
    PollPortal();
    if (connection == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A little early is on time: hosts' timers drift around the interval.
    const auto interval = std::chrono::milliseconds(1000 / std::max(1, FPS()) - 5);
    if (now - lastTick < interval)
        return;
    lastTick = now;
    RedrawNow();
}

void IGraphicsXcb::RedrawNow()
{
    if (connection == nullptr)
        return;
    // Draw returns the area it repainted; joined with the pending exposure, one copy covers both.
    const IRECT area = Draw();
    Present(area.Union(exposed));
    exposed = {};
    UpdateTooltip();
    UpdateTextEntryWindow();
    xcb_flush(connection);
}

void IGraphicsXcb::Present(const IRECT& area)
{
    // An empty area sends nothing, so a tick with nothing dirty puts no image on the wire.
    if (connection == nullptr || window == 0 || area.Empty() || !blitter)
        return;
    blitter->Put(window, gc, GetDrawBitmap(), area);
}

void IGraphicsXcb::HandleEvent(xcb_generic_event_t& event)
{
    // An open menu takes the events it claims, and the window never sees them; once its choice is
    // made the answer goes to the caller.
    if (popup && popup->HandleEvent(event)) {
        if (popup->Done())
            FinishPopupMenu();
        return;
    }
    // The top bit flags an event sent by another client; masking it handles those like the
    // server's own, and type 0 is an error reply.
    switch (event.response_type & 0x7f) {
    case 0: // an error of an unchecked request
        ++xErrors;
        break;
    case XCB_EXPOSE: {
        const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
        // Only our window's exposures count; x 10, y 20, 30 by 40 adds IRECT(10, 20, 40, 60).
        if (expose.window == window)
            exposed = exposed.Union(
                IRECT(expose.x, expose.y, expose.x + expose.width, expose.y + expose.height));
        break;
    }
    case XCB_BUTTON_PRESS:
        HandleButton(reinterpret_cast<const xcb_button_press_event_t&>(event), true);
        break;
    case XCB_BUTTON_RELEASE:
        HandleButton(reinterpret_cast<const xcb_button_press_event_t&>(event), false);
        break;
    case XCB_MOTION_NOTIFY: {
        const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        if (motion.event != window)
            break;
        pointerX = motion.event_x;
        pointerY = motion.event_y;
        // A button we delivered a press for makes the move a drag; otherwise it is a hover without
        // a button.
        if (heldButton != 0)
            OnMouseDrag(pointerX, pointerY, ModsOf(motion.state, heldButton));
        else
            OnMouseOver(pointerX, pointerY, ModsOf(motion.state, 0));
        break;
    }
    case XCB_LEAVE_NOTIFY: {
        const auto& leave = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
        // Crossings caused by grabs are ignored, and so is leaving during a drag, which goes on
        // until the release.
        if (leave.event == window && heldButton == 0 && leave.mode == XCB_NOTIFY_MODE_NORMAL)
            OnMouseOut();
        break;
    }
    case XCB_KEY_PRESS:
        HandleKey(reinterpret_cast<xcb_key_press_event_t&>(event));
        break;
    case XCB_DESTROY_NOTIFY: {
        // The host destroyed our parent (and so our window) before closing us.
        const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        // A zero window keeps CloseWindow from destroying it again and Present from drawing to it;
        // the overlays go with it.
        if (destroyed.window == window) {
            window = 0;
            entryWindow.reset();
            tooltipWindow.reset();
        }
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (xembed && xembed->Handle(message, window))
            break;
        // Only records the request; whoever runs a top-level window reads CloseRequested and
        // closes it.
        if (deleteAtom != 0 && message.window == window && message.format == 32 &&
            message.data.data32[0] == deleteAtom)
            closeRequested = true;
        break;
    }
    case XCB_MAPPING_NOTIFY:
        // Keeps the keysym table in step when the keyboard layout changes.
        if (keySymbols != nullptr)
            xcb_refresh_keyboard_mapping(keySymbols,
                                         reinterpret_cast<xcb_mapping_notify_event_t*>(&event));
        break;
    default:
        break;
    }
}

IMouseMod IGraphicsXcb::ModsOf(uint16_t state, uint8_t button)
{
    IMouseMod mod;
    mod.S = (state & XCB_MOD_MASK_SHIFT) != 0;
    mod.C = (state & XCB_MOD_MASK_CONTROL) != 0;
    // Mod1 is read as Alt.
    mod.A = (state & XCB_MOD_MASK_1) != 0;
    // The button whose press the controls saw, as on every event of its drag: a server's state
    // may lag a grab or miss a button pressed before the pointer came in.
    mod.L = button == kLeftButton;
    mod.R = button == kRightButton;
    return mod;
}

// Only events on our window count; wheel steps arrive as button 4 or 5 presses and their releases
// are dropped, and buttons other than left and right are ignored.
void IGraphicsXcb::HandleButton(const xcb_button_press_event_t& press, bool down)
{
    if (press.event != window)
        return;
    pointerX = press.event_x;
    pointerY = press.event_y;
    if (press.detail == kWheelUp || press.detail == kWheelDown) {
        if (down)
            OnMouseWheel(pointerX, pointerY, ModsOf(press.state, 0),
                         press.detail == kWheelUp ? 1 : -1);
        return;
    }
    if (press.detail != kLeftButton && press.detail != kRightButton)
        return;
    const IMouseMod mod = ModsOf(press.state, press.detail);
    // Only the release of the button whose press went to the controls is passed on; one press at a
    // time.
    if (!down) {
        if (press.detail == heldButton) {
            heldButton = 0;
            OnMouseUp(pointerX, pointerY, mod);
        }
        return;
    }
    if (heldButton != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Left presses within 400 ms and 4 pixels make a double click, but not straight after one:
    // presses at 0, 300 and 600 ms give down, double click, down.
    const bool doubleClick = press.detail == kLeftButton && !lastPressWasDouble &&
                             now - lastPressTime < std::chrono::milliseconds(kDoubleClickMs) &&
                             std::abs(pointerX - lastPressX) <= kDoubleClickDistance &&
                             std::abs(pointerY - lastPressY) <= kDoubleClickDistance;
    lastPressTime = now;
    lastPressX = pointerX;
    lastPressY = pointerY;
    lastPressWasDouble = doubleClick;
    heldButton = press.detail;
    if (doubleClick)
        OnMouseDblClick(pointerX, pointerY, mod);
    else
        OnMouseDown(pointerX, pointerY, mod);
    // A popup menu opened by the press takes its release: the control lets go of the mouse now.
    if (popup && heldButton != 0) {
        heldButton = 0;
        OnMouseUp(pointerX, pointerY, mod);
    }
}

void IGraphicsXcb::HandleKey(xcb_key_press_event_t& key)
{
    // Keys matter only while a text entry or the file dialog is open.
    if (keySymbols == nullptr || (GetTextEntry() == nullptr && GetFileDialog() == nullptr))
        return;
    const bool shift = (key.state & XCB_MOD_MASK_SHIFT) != 0;
    // Column 1 holds the shifted symbol; a key without one falls back to column 0.
    uint32_t keysym = xcb_key_press_lookup_keysym(keySymbols, &key, shift ? 1 : 0);
    if (keysym == 0)
        keysym = xcb_key_press_lookup_keysym(keySymbols, &key, 0);
    IKeyPress press;
    if (XcbKeys::ToKeyPress(keysym, (key.state & XCB_MOD_MASK_CONTROL) != 0, press))
        OnKeyDown(press);
}

// Keys the host forwards instead of leaving to the window; false tells the host to keep the key.
bool IGraphicsXcb::NativeWindowKeyDown(uint32_t character, int virtualKey)
{
    if (GetTextEntry() == nullptr && GetFileDialog() == nullptr)
        return false;
    IKeyPress key;
    switch (virtualKey) {
    case kVirtualKeyReturn:
    case kVirtualKeyEnter:
        key = {IKeyPress::kEnter, 0};
        break;
    case kVirtualKeyEscape:
        key = {IKeyPress::kEscape, 0};
        break;
    case kVirtualKeyBack:
        key = {IKeyPress::kBackspace, 0};
        break;
    case kVirtualKeyDelete:
        key = {IKeyPress::kDelete, 0};
        break;
    case kVirtualKeyLeft:
        key = {IKeyPress::kLeft, 0};
        break;
    case kVirtualKeyRight:
        key = {IKeyPress::kRight, 0};
        break;
    case kVirtualKeyHome:
        key = {IKeyPress::kHome, 0};
        break;
    case kVirtualKeyEnd:
        key = {IKeyPress::kEnd, 0};
        break;
    default:
        // Control characters and DEL outside the named keys above are refused.
        if (character < 0x20 || character == 0x7f)
            return false;
        key = IKeyPress::Char(character);
        break;
    }
    const bool taken = OnKeyDown(key);
    // The entry field is redrawn at once, without waiting for the next tick, so typing shows
    // immediately.
    UpdateTextEntryWindow();
    if (connection != nullptr)
        xcb_flush(connection);
    return taken;
}

// A synchronous round trip; without an open window or a reply the window coordinates come back
// unchanged and the result is false.
bool IGraphicsXcb::ToRoot(int x, int y, int& rootX, int& rootY) const
{
    rootX = x;
    rootY = y;
    if (connection == nullptr || window == 0)
        return false;
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, window, screen->root, static_cast<int16_t>(x),
                                  static_cast<int16_t>(y)),
        nullptr);
    if (reply == nullptr)
        return false;
    rootX = reply->dst_x;
    rootY = reply->dst_y;
    std::free(reply);
    return true;
}

void IGraphicsXcb::BeginPopupMenu(IMenuModel& menu, const IRECT& anchor)
{
    popup.reset();
    if (connection == nullptr || window == 0) {
        IGraphics::BeginPopupMenu(menu, anchor);
        return;
    }
    int rootX = 0;
    int rootY = 0;
    // Anchored at the anchor's bottom-left corner, so the menu opens below it.
    ToRoot(anchor.L, anchor.B, rootX, rootY);
    // The tooltip is removed so it cannot cover the menu.
    tooltipWindow.reset();
    tooltipShown.clear();
    popup = std::make_unique<XcbPopupMenu>(connection, *screen);
    if (!popup->Open(menu, rootX, rootY))
        FinishPopupMenu();
}

void IGraphicsXcb::EndPopupMenu()
{
    popup.reset();
}

void IGraphicsXcb::FinishPopupMenu()
{
    if (!popup)
        return;
    // The result is read before the reset that frees the menu.
    const XcbPopupMenu::Pick pick = popup->Result();
    // Gone before the caller hears of it: the caller may open the next menu.
    popup.reset();
    MenuFinished({pick.model, pick.index});
}

void IGraphicsXcb::BeginFileDialog(int action, const std::string& startFolder,
                                   const std::string& extensions)
{
    portal.reset();
    if (connection == nullptr || window == 0) {
        IGraphics::BeginFileDialog(action, startFolder, extensions);
        return;
    }
    // A null portal means the desktop chooser cannot be asked, so the layer's own dialog opens
    // instead.
    portal = DesktopFilePortal::Ask(action, startFolder, extensions, window);
    if (portal) {
        // Kept so that a portal found unavailable later can still fall back to the same request.
        portalAsk = {action, startFolder, extensions};
        return;
    }
    OpenOwnFileDialog(action, startFolder, extensions);
}

void IGraphicsXcb::EndFileDialog()
{
    portal.reset();
}

void IGraphicsXcb::PollPortal()
{
    if (!portal)
        return;
    std::string path;
    // Waiting leaves the portal open for the next idle call; a chosen or cancelled answer passes
    // on whatever Poll put in path.
    switch (portal->Poll(path)) {
    case DesktopFilePortal::Result::kWaiting:
        return;
    case DesktopFilePortal::Result::kUnavailable:
        portal.reset();
        OpenOwnFileDialog(portalAsk.action, portalAsk.startFolder, portalAsk.extensions);
        return;
    case DesktopFilePortal::Result::kChosen:
    case DesktopFilePortal::Result::kCancelled:
        portal.reset();
        FileFinished(path);
        return;
    }
}

void IGraphicsXcb::OpenOwnFileDialog(int action, const std::string& startFolder,
                                     const std::string& extensions)
{
    // Drawn in our window; the events and redraw ticks the host drives us with work it, and
    // it hands its answer on when it is given.
    tooltipWindow.reset();
    tooltipShown.clear();
    entryWindow.reset();
    entryShown.clear();
    OpenFileDialog(action, startFolder, extensions);
    // The dialog needs the keyboard, which hosts keep for their own window otherwise.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    // Shows the dialog at once instead of on the next tick.
    RedrawNow();
}

void IGraphicsXcb::TextEntryOpened()
{
    if (connection == nullptr || window == 0)
        return;
    // Hosts keep the keyboard for their own window; the field needs it while it is open. An
    // XEmbed host is asked as well, so that it moves its own focus to us.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    if (xembed)
        xembed->RequestFocus(window);
    UpdateTextEntryWindow();
    xcb_flush(connection);
}

void IGraphicsXcb::UpdateTooltip()
{
    const std::string& text = GetShownTooltip();
    // Rebuilt only when the text changes; the shown text is recorded even when no window is made,
    // so an empty tip or a missing font is not retried every tick.
    if (text == tooltipShown || connection == nullptr)
        return;
    tooltipWindow.reset();
    tooltipShown = text;
    const auto font = LiceFont::Get(kTooltipTextSize, false, true);
    if (text.empty() || window == 0 || !font)
        return;
    int lines = 1;
    int widest = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        // With end at npos the substring runs to the end, so the last line is measured before the
        // break.
        widest = std::max(widest, font->MeasureWidth(text.substr(start, end - start)));
        if (end == std::string::npos)
            break;
        ++lines;
        start = end + 1;
    }
    int rootX = 0;
    int rootY = 0;
    ToRoot(pointerX + kTooltipOffsetX, pointerY + kTooltipOffsetY, rootX, rootY);
    // Example: two lines, widest 100 pixels, give 108 by 36 (2 × 14 + 2 × 4), placed below and
    // right of the pointer and moved to fit the screen.
    const IRECT rect =
        XcbOverlayWindow::FitOnScreen(IRECT(rootX, rootY, rootX + widest + 2 * kTooltipPadding,
                                            rootY + lines * kTooltipTextSize + 2 * kTooltipPadding),
                                      *screen);
    tooltipWindow =
        std::make_unique<XcbOverlayWindow>(connection, *screen, rect, XCB_EVENT_MASK_EXPOSURE);
    LiceBitmap& bitmap = tooltipWindow->Bitmap();
    // The fill leaves a one-pixel border around the background drawn next.
    bitmap.Fill(kTooltipBorder);
    FillRectOnBitmap(bitmap, 1, 1, bitmap.Width() - 2, bitmap.Height() - 2, kTooltipBackground,
                     1.0f, 0);
    DrawTextInRectOnBitmap(bitmap, *font, text, kTooltipPadding, kTooltipPadding,
                           bitmap.Width() - kTooltipPadding, bitmap.Height(), LiceTextAlign::kLeft,
                           0xFF000000u, 1.0f);
    tooltipWindow->Present();
}

void IGraphicsXcb::UpdateTextEntryWindow()
{
    const TextEntry* entry = GetTextEntry();
    if (entry == nullptr || connection == nullptr || window == 0) {
        entryWindow.reset();
        entryShown.clear();
        return;
    }
    // Text, a NUL separator, then cursor, selection flag and field position: a change in any of
    // them redraws the field.
    std::string shown = entry->text;
    shown += '\0';
    shown += std::to_string(entry->cursor) + (entry->allSelected ? "s" : "") + ":" +
             std::to_string(entry->rect.L) + "," + std::to_string(entry->rect.T);
    if (entryWindow && shown == entryShown)
        return;
    entryShown = shown;
    int rootX = 0;
    int rootY = 0;
    ToRoot(entry->rect.L, entry->rect.T, rootX, rootY);
    // At least 8 by 8; example: a 100 × 20 field at (10, 10) in a window at root (200, 300)
    // becomes 210, 310 to 310, 330.
    const IRECT rect(rootX, rootY, rootX + std::max(8, entry->rect.W()),
                     rootY + std::max(8, entry->rect.H()));
    // The overlay is recreated only when its place or size changes; otherwise it is repainted in
    // place.
    if (!entryWindow || entryWindow->Rect().L != rect.L || entryWindow->Rect().T != rect.T ||
        entryWindow->Rect().W() != rect.W() || entryWindow->Rect().H() != rect.H())
        entryWindow =
            std::make_unique<XcbOverlayWindow>(connection, *screen, rect, XCB_EVENT_MASK_EXPOSURE);
    LiceBitmap& bitmap = entryWindow->Bitmap();
    // Full alpha is forced; the foreground colours the border, the text and the cursor.
    const uint32_t foreground = Argb(entry->style.textEntryForeground) | 0xFF000000u;
    bitmap.Fill(foreground);
    FillRectOnBitmap(bitmap, 1, 1, bitmap.Width() - 2, bitmap.Height() - 2,
                     Argb(entry->style.textEntryBackground) | 0xFF000000u, 1.0f, 0);
    // The style's size is capped at the field height.
    const auto font = LiceFont::Get(std::min(entry->style.size, bitmap.Height()),
                                    entry->style.weight == ITextStyle::kWeightBold, true);
    if (!font)
        return;
    // Centres the line: a 20-pixel field and a 14-pixel cell give top 3.
    const int top = (bitmap.Height() - font->CellHeight()) / 2;
    const int textWidth = font->MeasureWidth(entry->text);
    uint32_t textColour = foreground;
    // Whole-text selection is a block as wide as the text, with the text drawn over it in white.
    if (entry->allSelected && !entry->text.empty()) {
        FillRectOnBitmap(bitmap, kEntryPadding, top, textWidth, font->CellHeight(), kSelection,
                         1.0f, 0);
        textColour = 0xFFFFFFFFu;
    }
    font->DrawLine(bitmap, kEntryPadding, top, entry->text, textColour, 1.0f);
    // The cursor counts UTF-8 characters, so its byte prefix is found first and then measured.
    const int cursorX =
        kEntryPadding +
        font->MeasureWidth(
            std::string_view(entry->text).substr(0, Utf8Prefix(entry->text, entry->cursor)));
    FillRectOnBitmap(bitmap, cursorX, top, 1, font->CellHeight(), foreground, 1.0f, 0);
    entryWindow->Present();
}
