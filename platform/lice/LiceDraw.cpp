/*
 * Blends colours into LiceBitmap pixels and rasterises blits, lines, triangles and rectangles.
 * Each routine turns its 0..1 alpha into an integer weight of 0..256 with WeightOf, scales it by
 * the source pixel's alpha through AlphaScaled when kLiceBlitUseAlpha is set, and hands each pixel
 * to BlendWeighted, except the blit's plain copy which copies whole rows. The drawing routines
 * clip in 64-bit integers or doubles before touching a pixel, so PlotPixel and Row need no checks
 * of their own.
 */
#include "platform/lice/LiceDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Weight 0..1 as 0..256; NaN and negatives give 0.
int WeightOf(float alpha) noexcept
{
    // Written as !(alpha > 0) so NaN, which fails every comparison, also gives weight 0.
    if (!(alpha > 0.0f)) {
        return 0;
    }
    if (alpha >= 1.0f) {
        return 256;
    }
    return static_cast<int>(std::lround(alpha * 256.0f));
}

int Channel(uint32_t argb, int shift) noexcept
{
    return static_cast<int>((argb >> shift) & 255u);
}

int Mix(int dst, int target, int weight) noexcept
{
    // Moves dst toward target by weight/256: dst 64, target 192, weight 128 gives 64 + 64 = 128;
    // weight 256 lands exactly on target.
    return dst + (((target - dst) * weight) >> 8);
}

int Dodge(int dst, int src) noexcept
{
    if (dst == 0) {
        return 0;
    }
    // src is at most 255, so the divisor is at least 1; dst 96 with src 128 gives 96 * 256 / 128 =
    // 192.
    return std::min(255, dst * 256 / (256 - src));
}

// weight: 0..256, already including the alpha weighting.
uint32_t BlendWeighted(uint32_t dst, uint32_t src, int weight, int mode) noexcept
{
    if (weight <= 0) {
        return dst;
    }
    const int op = mode & kLiceBlitModeMask;
    const bool useAlpha = (mode & kLiceBlitUseAlpha) != 0;
    // The same result Mix gives at weight 256, taken directly, with the source's alpha kept as is.
    if (op == kLiceBlitCopy && weight >= 256 && !useAlpha) {
        return src;
    }
    int out[4];
    // i = 0, 1, 2 read red, green and blue at shifts 16, 8 and 0, and are packed back in that
    // order below.
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        const int d = Channel(dst, shift);
        const int s = Channel(src, shift);
        int target = s;
        if (op == kLiceBlitAdd) {
            target = std::min(255, d + s);
        } else if (op == kLiceBlitDodge) {
            target = Dodge(d, s);
        }
        out[i] = Mix(d, target, weight);
    }
    const int dstAlpha = Channel(dst, 24);
    if (useAlpha) {
        // Source over: coverage adds to what is there.
        out[3] = Mix(dstAlpha, 255, weight);
    } else {
        // Without kLiceBlitUseAlpha, copy moves the alpha toward the source's, while add and dodge
        // add the two alphas, capped at 255.
        const int srcAlpha = Channel(src, 24);
        out[3] = Mix(dstAlpha, op == kLiceBlitCopy ? srcAlpha : std::min(255, dstAlpha + srcAlpha),
                     weight);
    }
    return (static_cast<uint32_t>(out[3]) << 24) | (static_cast<uint32_t>(out[0]) << 16) |
           (static_cast<uint32_t>(out[1]) << 8) | static_cast<uint32_t>(out[2]);
}

int AlphaScaled(int weight, uint32_t src, int mode) noexcept
{
    if ((mode & kLiceBlitUseAlpha) == 0) {
        return weight;
    }
    const int a = Channel(src, 24);
    // Adding a >> 7 maps 255 to 256 so an opaque source keeps the full weight; 128 gives 129 and 0
    // gives 0.
    return (weight * (a + (a >> 7))) >> 8; // 255 -> 256
}

void PlotPixel(LiceBitmap& dest, int x, int y, uint32_t argb, int weight, int mode) noexcept
{
    // No bounds check: callers pass only coordinates already clipped to the bitmap.
    uint32_t& pixel = dest.Row(y)[x];
    pixel = BlendWeighted(pixel, argb, weight, mode);
}

} // namespace

uint32_t LiceBlendPixel(uint32_t dst, uint32_t src, float alpha, int mode) noexcept
{
    return BlendWeighted(dst, src, AlphaScaled(WeightOf(alpha), src, mode), mode);
}

void BlitOnBitmap(LiceBitmap& dest, const LiceBitmap& src, int dstX, int dstY, int srcX, int srcY,
                  int width, int height, float alpha, int mode) noexcept
{
    const int weight = WeightOf(alpha);
    if (weight == 0 || width <= 0 || height <= 0 || dest.Empty() || src.Empty()) {
        return;
    }
    // Clip in 64 bits so far-off positions cannot overflow.
    int64_t sx = srcX, sy = srcY, dx = dstX, dy = dstY, w = width, h = height;
    if (sx < 0) {
        dx -= sx, w += sx, sx = 0;
    }
    if (sy < 0) {
        dy -= sy, h += sy, sy = 0;
    }
    if (dx < 0) {
        sx -= dx, w += dx, dx = 0;
    }
    if (dy < 0) {
        sy -= dy, h += dy, dy = 0;
    }
    // w and h end as the smallest of the request and what is left of either bitmap after its
    // start; a start past either edge leaves them at or below 0.
    w = std::min({w, src.Width() - sx, dest.Width() - dx});
    h = std::min({h, src.Height() - sy, dest.Height() - dy});
    if (w <= 0 || h <= 0) {
        return;
    }
    const int op = mode & kLiceBlitModeMask;
    // A full-weight copy without alpha equals a straight copy, so whole rows are copied and
    // BlendWeighted is skipped.
    const bool plainCopy = op == kLiceBlitCopy && (mode & kLiceBlitUseAlpha) == 0 && weight >= 256;
    for (int64_t row = 0; row < h; ++row) {
        const uint32_t* in = src.Row(static_cast<int>(sy + row)) + sx;
        uint32_t* out = dest.Row(static_cast<int>(dy + row)) + dx;
        if (plainCopy) {
            std::copy(in, in + w, out);
            continue;
        }
        for (int64_t i = 0; i < w; ++i) {
            out[i] = BlendWeighted(out[i], in[i], AlphaScaled(weight, in[i], mode), mode);
        }
    }
}

void DrawLineOnBitmap(LiceBitmap& dest, float x1, float y1, float x2, float y2, uint32_t argb,
                      float alpha, int mode, bool antialias) noexcept
{
    (void)antialias;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        dest.Empty()) {
        return;
    }
    const int weight = AlphaScaled(WeightOf(alpha), argb, mode);
    if (weight == 0) {
        return;
    }
    // Doubles hold every truncated float exactly; no integer can overflow below.
    const double ax = std::trunc(static_cast<double>(x1));
    const double ay = std::trunc(static_cast<double>(y1));
    const double bx = std::trunc(static_cast<double>(x2));
    const double by = std::trunc(static_cast<double>(y2));
    const double dx = bx - ax;
    const double dy = by - ay;
    const int w = dest.Width();
    const int h = dest.Height();
    // The longer axis is stepped one pixel at a time so the line has no gaps; when dx is 0 here,
    // dy is 0 too and only a point remains.
    if (std::fabs(dx) >= std::fabs(dy)) {
        if (dx == 0.0) {
            if (ax >= 0 && ax < w && ay >= 0 && ay < h) {
                PlotPixel(dest, static_cast<int>(ax), static_cast<int>(ay), argb, weight, mode);
            }
            return;
        }
        // The stepped range is clamped to the bitmap before the loop, so a line from -2e9 to 2e9
        // visits only w columns and the int casts stay in range.
        const double from = std::max(std::min(ax, bx), 0.0);
        const double to = std::min(std::max(ax, bx), static_cast<double>(w - 1));
        if (from > to) {
            return;
        }
        for (int x = static_cast<int>(from); x <= static_cast<int>(to); ++x) {
            // Interpolated y rounded half up; for (9, 2) to (0, 6), x = 0 gives floor(2 + (-9) * 4
            // / -9 + 0.5) = 6, the end point's row.
            const double y = std::floor(ay + (x - ax) * dy / dx + 0.5);
            if (y >= 0 && y < h) {
                PlotPixel(dest, x, static_cast<int>(y), argb, weight, mode);
            }
        }
    } else {
        const double from = std::max(std::min(ay, by), 0.0);
        const double to = std::min(std::max(ay, by), static_cast<double>(h - 1));
        if (from > to) {
            return;
        }
        for (int y = static_cast<int>(from); y <= static_cast<int>(to); ++y) {
            const double x = std::floor(ax + (y - ay) * dx / dy + 0.5);
            if (x >= 0 && x < w) {
                PlotPixel(dest, static_cast<int>(x), y, argb, weight, mode);
            }
        }
    }
}

void FillTriangleOnBitmap(LiceBitmap& dest, int x1, int y1, int x2, int y2, int x3, int y3,
                          uint32_t argb, float alpha, int mode) noexcept
{
    const int weight = AlphaScaled(WeightOf(alpha), argb, mode);
    if (weight == 0 || dest.Empty()) {
        return;
    }
    // Edge functions on doubled coordinates so pixel centres (x + 0.5) are whole numbers.
    const double px[3] = {2.0 * x1, 2.0 * x2, 2.0 * x3};
    const double py[3] = {2.0 * y1, 2.0 * y2, 2.0 * y3};
    // A multiple of the signed area; its sign gives the winding, and 0 means the points are
    // collinear and nothing is filled.
    const double area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    if (area == 0.0) {
        return;
    }
    const double sign = area > 0 ? 1.0 : -1.0;
    const int left = std::max(0, std::min({x1, x2, x3}));
    const int right = std::min(dest.Width() - 1, std::max({x1, x2, x3}));
    const int top = std::max(0, std::min({y1, y2, y3}));
    const int bottom = std::min(dest.Height() - 1, std::max({y1, y2, y3}));
    for (int y = top; y <= bottom; ++y) {
        const double cy = 2.0 * y + 1.0;
        uint32_t* row = dest.Row(y);
        for (int x = left; x <= right; ++x) {
            const double cx = 2.0 * x + 1.0;
            bool inside = true;
            for (int e = 0; e < 3 && inside; ++e) {
                const int n = (e + 1) % 3;
                const double edge = (px[n] - px[e]) * (cy - py[e]) - (py[n] - py[e]) * (cx - px[e]);
                // Multiplying by sign makes the test the same for either winding, and >= 0 counts
                // centres lying on an edge as inside.
                inside = edge * sign >= 0.0;
            }
            if (inside) {
                row[x] = BlendWeighted(row[x], argb, weight, mode);
            }
        }
    }
}

void FillRectOnBitmap(LiceBitmap& dest, int x, int y, int width, int height, uint32_t argb,
                      float alpha, int mode) noexcept
{
    const int weight = AlphaScaled(WeightOf(alpha), argb, mode);
    if (weight == 0 || width <= 0 || height <= 0 || dest.Empty()) {
        return;
    }
    // Edges in 64 bits: x + width cannot overflow, and a start past the bitmap leaves left >=
    // right so no column is drawn.
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(dest.Width(), int64_t{x} + width);
    const int64_t bottom = std::min<int64_t>(dest.Height(), int64_t{y} + height);
    for (int64_t row = top; row < bottom; ++row) {
        uint32_t* out = dest.Row(static_cast<int>(row));
        for (int64_t col = left; col < right; ++col) {
            out[col] = BlendWeighted(out[col], argb, weight, mode);
        }
    }
}
