#pragma once

#include "platform/graphics/IRECT.h"
#include "platform/graphics/xcb/XcbBlitter.h"
#include "platform/lice/LiceBitmap.h"

#include <xcb/xcb.h>

#include <memory>

// A borderless override-redirect window on the root (a popup menu level, a tooltip, the text
// entry field), drawn from a bitmap of its own size. The window manager leaves it alone.
// Thread: GUI, on the connection's thread.
class XcbOverlayWindow {
public:
    // rect: on the screen, pixels. eventMask: XCB_EVENT_MASK_* the window reports.
    XcbOverlayWindow(xcb_connection_t* connection, const xcb_screen_t& screen, const IRECT& rect,
                     uint32_t eventMask);
    ~XcbOverlayWindow();

    XcbOverlayWindow(const XcbOverlayWindow&) = delete;
    XcbOverlayWindow& operator=(const XcbOverlayWindow&) = delete;

    xcb_window_t Id() const noexcept { return window; }
    const IRECT& Rect() const noexcept { return rect; }
    LiceBitmap& Bitmap() noexcept { return bitmap; }
    // Copies the whole bitmap to the window.
    void Present();

    // Keeps rect's size on screen: moved left and up as far as needed, never past 0.
    static IRECT FitOnScreen(IRECT rect, const xcb_screen_t& screen);

private:
    xcb_connection_t* connection;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    IRECT rect;
    LiceBitmap bitmap;
    std::unique_ptr<XcbBlitter> blitter;
};
