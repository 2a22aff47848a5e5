/*
 * Sizing, filling and bounds-checked pixel access for LiceBitmap; Resize is the only place width,
 * height and the pixel vector change, so the three always agree.
 */
#include "platform/lice/LiceBitmap.h"

LiceBitmap::LiceBitmap(int width, int height, uint32_t fill)
{
    Resize(width, height, fill);
}

bool LiceBitmap::Resize(int newWidth, int newHeight, uint32_t fill)
{
    if (newWidth <= 0 || newHeight <= 0) {
        width = height = 0;
        pixels.clear();
        return true;
    }
    // Multiplied in 64 bits so the product cannot overflow int; 10000 x 10000 = 100 000 000
    // exceeds kMaxPixels and is refused.
    if (int64_t{newWidth} * newHeight > kMaxPixels) {
        width = height = 0;
        pixels.clear();
        return false;
    }
    width = newWidth;
    height = newHeight;
    pixels.assign(static_cast<size_t>(width) * height, fill);
    return true;
}

void LiceBitmap::Fill(uint32_t argb)
{
    pixels.assign(pixels.size(), argb);
}

uint32_t LiceBitmap::GetPixel(int x, int y) const noexcept
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    return Row(y)[x];
}

void LiceBitmap::SetPixel(int x, int y, uint32_t argb) noexcept
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    Row(y)[x] = argb;
}
