#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An area drawing may touch: left and top inclusive, right and bottom exclusive.
struct LiceClip {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A 32-bit raster: pixels 0xAARRGGBB with straight (not premultiplied) alpha, row-major, no
// padding between rows. The editor's draw bitmap, decoded PNG strips and glyph tests use it.
// Thread: not shared; one thread writes at a time (the GUI thread for the draw bitmap; decoded
// strips are read-only once cached).
class LiceBitmap {
public:
    LiceBitmap() = default;
    LiceBitmap(int width, int height, uint32_t fill = 0);

    // Resizes to width x height (negative or zero gives an empty bitmap) and fills every pixel.
    // A size above kMaxPixels is refused (false) and leaves the bitmap empty.
    bool Resize(int width, int height, uint32_t fill = 0);
    void Fill(uint32_t argb);

    int Width() const noexcept { return width; }
    int Height() const noexcept { return height; }
    bool Empty() const noexcept { return width <= 0 || height <= 0; }

    uint32_t* Pixels() noexcept { return pixels.data(); }
    const uint32_t* Pixels() const noexcept { return pixels.data(); }
    uint32_t* Row(int y) noexcept { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* Row(int y) const noexcept
    {
        return pixels.data() + static_cast<size_t>(y) * width;
    }

    // 0 outside the bitmap.
    uint32_t GetPixel(int x, int y) const noexcept;
    // Ignored outside the bitmap.
    void SetPixel(int x, int y, uint32_t argb) noexcept;

    bool operator==(const LiceBitmap& other) const noexcept
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }

    static constexpr int64_t kMaxPixels = int64_t{1} << 26; // 64 Mi pixels (256 MB)

private:
    int width = 0;                // pixels
    int height = 0;               // pixels
    std::vector<uint32_t> pixels; // width x height, row-major
};
