#pragma once

#include "platform/lice/LiceBitmap.h"

#include <memory>

// A loaded image and how it is cut into frames. Frames are stacked vertically unless
// framesAreHorizontal; frame k of a vertical strip starts at y = round(H x k / N). An empty
// reference (no image, sizes 0) is what a missing or corrupt resource gives; it draws nothing.
struct IBitmapRef {
    std::shared_ptr<const LiceBitmap> image; // shared with the process-wide cache
    int W = 0;                               // whole strip, pixels
    int H = 0;                               // whole strip, pixels
    int N = 1;                               // frames, at least 1
    bool framesAreHorizontal = false;

    bool Empty() const noexcept { return !image || W <= 0 || H <= 0; }
    // Size of one frame.
    int FrameWidth() const noexcept { return framesAreHorizontal ? W / N : W; }
    int FrameHeight() const noexcept { return framesAreHorizontal ? H : H / N; }
};

using IBitmap = IBitmapRef;
