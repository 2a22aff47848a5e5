#pragma once

#include "platform/graphics/IRECT.h"
#include "platform/lice/LiceBitmap.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

// Copies an area of a 32-bit bitmap into a window: through a shared-memory segment where the
// server offers MIT-SHM and accepts the segment, else with put-image requests in strips that fit
// the server's request size. Only 24- and 32-bit depths stored as 32 bits a pixel are drawn
// (every current X server's TrueColor format); Usable() is false otherwise.
// Thread: GUI, on the connection's thread.
class XcbBlitter {
public:
    // useSharedMemory: try MIT-SHM for bitmaps of up to width x height pixels.
    XcbBlitter(xcb_connection_t* connection, const xcb_screen_t& screen, int width, int height,
               bool useSharedMemory);
    ~XcbBlitter();

    XcbBlitter(const XcbBlitter&) = delete;
    XcbBlitter& operator=(const XcbBlitter&) = delete;

    bool Usable() const noexcept { return usable; }
    bool UsesSharedMemory() const noexcept { return shmSegment != 0; }
    uint8_t Depth() const noexcept { return depth; }

    // Copies area (clipped to the bitmap) of bitmap to the same place in window through gc.
    void Put(xcb_window_t window, xcb_gcontext_t gc, const LiceBitmap& bitmap, IRECT area);

private:
    void AttachSharedMemory(int width, int height);
    void PutInStrips(xcb_window_t window, xcb_gcontext_t gc, const LiceBitmap& bitmap,
                     const IRECT& area);

    xcb_connection_t* connection;
    uint8_t depth = 0;                  // the screen's root depth
    bool usable = false;                // a 32-bit-per-pixel format for that depth
    uint32_t shmSegment = 0;            // server's segment id, 0 when none
    void* shmAddress = nullptr;         // our mapping of the segment
    int shmWidth = 0;                   // pixels a row in the segment
    int shmHeight = 0;                  // rows in the segment
    std::vector<uint32_t> stripScratch; // packed rows of one put-image strip
};
