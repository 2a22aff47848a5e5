/*
 * Creates, maps and destroys an override-redirect window at a screen rectangle, and pushes its own
 * bitmap into it through a blitter built without shared memory. FitOnScreen clamps a rectangle so
 * that it stays on the screen.
 */
#include "platform/graphics/xcb/XcbOverlayWindow.h"

#include <algorithm>

XcbOverlayWindow::XcbOverlayWindow(xcb_connection_t* newConnection, const xcb_screen_t& screen,
                                   const IRECT& newRect, uint32_t eventMask)
    : connection(newConnection), rect(newRect)
{
    // An empty or inverted rect still gets a 1x1 bitmap, and the window takes the bitmap's size,
    // because the X protocol refuses windows of zero width or height.
    bitmap.Resize(std::max(1, rect.W()), std::max(1, rect.H()), 0xFFFFFFFFu);
    window = xcb_generate_id(connection);
    // The values follow the ascending order of the mask bits: back pixel 0, border pixel 0,
    // override-redirect 1, the event mask, then the colormap.
    const uint32_t values[] = {0, 0, 1, eventMask, screen.default_colormap};
    xcb_create_window(connection, screen.root_depth, window, screen.root,
                      static_cast<int16_t>(rect.L), static_cast<int16_t>(rect.T),
                      static_cast<uint16_t>(bitmap.Width()), static_cast<uint16_t>(bitmap.Height()),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                      values);
    gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, 0, nullptr);
    // The size is zero and sharing is off, so every Put goes through put-image strips.
    blitter = std::make_unique<XcbBlitter>(connection, screen, 0, 0, false);
    xcb_map_window(connection, window);
}

XcbOverlayWindow::~XcbOverlayWindow()
{
    xcb_free_gc(connection, gc);
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
}

void XcbOverlayWindow::Present()
{
    blitter->Put(window, gc, bitmap, IRECT(0, 0, bitmap.Width(), bitmap.Height()));
    xcb_flush(connection);
}

IRECT XcbOverlayWindow::FitOnScreen(IRECT r, const xcb_screen_t& screen)
{
    const int w = r.W();
    const int h = r.H();
    // Example: a 200-wide rect at L 1900 on a 1920-wide screen moves to L 1720. A rect wider than
    // the screen lands at 0 and overhangs the right edge.
    const int left = std::max(0, std::min(r.L, screen.width_in_pixels - w));
    const int top = std::max(0, std::min(r.T, screen.height_in_pixels - h));
    return {left, top, left + w, top + h};
}
