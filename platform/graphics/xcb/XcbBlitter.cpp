/*
 * Copies areas of a 32-bit draw bitmap into an X window, either through a MIT-SHM segment the
 * server attaches or through put-image requests cut into strips under the server's request size
 * limit. The constructor checks whether the screen's pixmap format and byte order take the
 * bitmap's pixels unchanged; when they do not, Put sends nothing. The shared segment is sized once
 * at construction, so a later, larger bitmap falls back to strips. The destructor releases the
 * server's attachment and this process's mapping.
 */
#include "platform/graphics/xcb/XcbBlitter.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

XcbBlitter::XcbBlitter(xcb_connection_t* newConnection, const xcb_screen_t& screen, int width,
                       int height, bool useSharedMemory)
    : connection(newConnection), depth(screen.root_depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Only a 32-bits-per-pixel format at the root depth, and only at depth 24 or 32, lets the
    // bitmap's words be sent as they are.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == depth && it.data->bits_per_pixel == 32)
            usable = depth == 24 || depth == 32;
    }
    // Our pixels are 0xAARRGGBB in memory order of the host; the server must take them as such.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        usable = false;
    // Setting GW_XCB_NO_SHM in the environment forces the strip path even when the server offers
    // the extension.
    if (usable && useSharedMemory && std::getenv("GW_XCB_NO_SHM") == nullptr)
        AttachSharedMemory(width, height);
}

XcbBlitter::~XcbBlitter()
{
    if (shmSegment != 0)
        xcb_shm_detach(connection, shmSegment);
    if (shmAddress != nullptr)
        shmdt(shmAddress);
}

void XcbBlitter::AttachSharedMemory(int width, int height)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    // Every early return leaves shmSegment at zero, which Put reads as "send in strips".
    if (extension == nullptr || extension->present == 0 || width <= 0 || height <= 0)
        return;
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    if (version == nullptr)
        return;
    std::free(version);

    // Four bytes per pixel at the full bitmap size, e.g. 200 x 120 gives 96000 bytes.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return;
    void* address = shmat(id, nullptr, 0);
    // shmat reports failure as (void*)-1, not null; the id is removed so no unattached segment
    // outlives the process.
    if (address == reinterpret_cast<void*>(-1)) { // NOLINT(performance-no-int-to-ptr)
        shmctl(id, IPC_RMID, nullptr);
        return;
    }
    const uint32_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_shm_attach_checked(connection, segment, static_cast<uint32_t>(id), 0));
    // Marked for removal now: the segment goes when both sides have detached, even if we die.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
        // A server on another machine cannot map it: put-image requests instead.
        std::free(error);
        shmdt(address);
        return;
    }
    shmSegment = segment;
    shmAddress = address;
    shmWidth = width;
    shmHeight = height;
}

void XcbBlitter::Put(xcb_window_t window, xcb_gcontext_t gc, const LiceBitmap& bitmap, IRECT area)
{
    area = area.Intersect(IRECT(0, 0, bitmap.Width(), bitmap.Height()));
    if (!usable || area.Empty())
        return;
    // A bitmap larger than the segment would write past its end, so it goes in strips.
    if (shmSegment == 0 || bitmap.Width() > shmWidth || bitmap.Height() > shmHeight) {
        PutInStrips(window, gc, bitmap, area);
        return;
    }
    // The segment holds the bitmap at its own layout; only the area's rows are refreshed.
    auto* pixels = static_cast<uint32_t*>(shmAddress);
    // Rows land at y * bitmap.Width() + area.L, the stride the put request below names as the
    // source's total width.
    for (int y = area.T; y < area.B; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * bitmap.Width() + area.L,
                    bitmap.Row(y) + area.L, static_cast<size_t>(area.W()) * 4);
    xcb_shm_put_image(connection, window, gc, static_cast<uint16_t>(bitmap.Width()),
                      static_cast<uint16_t>(bitmap.Height()), static_cast<uint16_t>(area.L),
                      static_cast<uint16_t>(area.T), static_cast<uint16_t>(area.W()),
                      static_cast<uint16_t>(area.H()), static_cast<int16_t>(area.L),
                      static_cast<int16_t>(area.T), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, shmSegment,
                      0);
    // The server reads the segment after the request: wait for it before the next change.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void XcbBlitter::PutInStrips(xcb_window_t window, xcb_gcontext_t gc, const LiceBitmap& bitmap,
                             const IRECT& area)
{
    // Maximum request length is in 4-byte units; a put-image header takes 24 bytes.
    const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(connection)) * 4;
    const size_t rowBytes = static_cast<size_t>(area.W()) * 4;
    // With a 65535-unit limit (262140 bytes) and a 200-pixel-wide area, (262140 - 64) / 800 gives
    // 327 rows per strip; the 1024-byte floor and the minimum of one row keep a tiny limit or a
    // very wide area from giving zero rows.
    const int rowsPerStrip =
        std::max(1, static_cast<int>((std::max<size_t>(maxBytes, 1024) - 64) / rowBytes));
    for (int top = area.T; top < area.B; top += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, area.B - top);
        // The scratch buffer is reused between strips and calls; the last strip may have fewer
        // rows.
        stripScratch.resize(static_cast<size_t>(area.W()) * static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            std::memcpy(stripScratch.data() + static_cast<size_t>(r) * area.W(),
                        bitmap.Row(top + r) + area.L, rowBytes);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                      static_cast<uint16_t>(area.W()), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(area.L), static_cast<int16_t>(top), 0, depth,
                      static_cast<uint32_t>(rowBytes * static_cast<size_t>(rows)),
                      reinterpret_cast<const uint8_t*>(stripScratch.data()));
    }
}
