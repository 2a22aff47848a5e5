#pragma once

#include "platform/lice/LiceBitmap.h"

#include <cstdint>

// Blend modes of the drawing routines. The low bits choose the operation, kLiceBlitUseAlpha
// scales the weight by the source's alpha: 0 plain copy (clobber), 65536 blend by alpha,
// 65537 add, 65538 colour dodge.
enum : int {
    kLiceBlitCopy = 0,
    kLiceBlitAdd = 1,
    kLiceBlitDodge = 2,
    kLiceBlitModeMask = 0xff,
    kLiceBlitUseAlpha = 0x10000,
};

// Packs 0-255 channels into 0xAARRGGBB.
constexpr uint32_t LiceRgba(int r, int g, int b, int a)
{
    return (static_cast<uint32_t>(a & 255) << 24) | (static_cast<uint32_t>(r & 255) << 16) |
           (static_cast<uint32_t>(g & 255) << 8) | static_cast<uint32_t>(b & 255);
}

// Combines one source pixel into one destination pixel: the operation of mode (copy, add,
// dodge) weighted by alpha (0..1; with kLiceBlitUseAlpha also by the source's own alpha).
uint32_t LiceBlendPixel(uint32_t dst, uint32_t src, float alpha, int mode) noexcept;

// Copies the source area (srcX, srcY, width, height) to (dstX, dstY) with a weight (0..1) and
// a blend mode; both areas are clipped to their bitmaps. Thread: caller owns dest.
void BlitOnBitmap(LiceBitmap& dest, const LiceBitmap& src, int dstX, int dstY, int srcX, int srcY,
                  int width, int height, float alpha, int mode) noexcept;

// A straight line with both end points inclusive, clipped to the bitmap. Coordinates are
// truncated toward zero; any input is safe, including huge and non-finite values (a line with a
// non-finite end point draws nothing). Antialias draws the same one-pixel line (the editor never
// asks for it).
void DrawLineOnBitmap(LiceBitmap& dest, float x1, float y1, float x2, float y2, uint32_t argb,
                      float alpha, int mode, bool antialias) noexcept;

// A filled triangle, clipped: a pixel is covered when its centre lies inside or on an edge.
void FillTriangleOnBitmap(LiceBitmap& dest, int x1, int y1, int x2, int y2, int x3, int y3,
                          uint32_t argb, float alpha, int mode) noexcept;

// A filled rectangle (x, y) to (x + width, y + height), right and bottom exclusive, clipped. The
// colour's own alpha weighs in with kLiceBlitUseAlpha, so a fully transparent fill changes
// nothing.
void FillRectOnBitmap(LiceBitmap& dest, int x, int y, int width, int height, uint32_t argb,
                      float alpha, int mode) noexcept;
