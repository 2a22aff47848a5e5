/*
 * Draws antialiased art into a float RGBA canvas and exports it as 8-bit RGBA bytes. Shapes in
 * ArtShape are signed distance functions (negative inside, zero on the edge, positive outside),
 * and paints in ArtPaint map a point to a colour. Fill samples both at each pixel centre within a
 * box, turns the distance into coverage and hands it to Blend. Draw composites one canvas onto
 * another through the same Blend, and ArtColour supplies the hex parsing and mixing the paints
 * use.
 */
#include "tools/artgen/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kPi = 3.14159265358979f;

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

// Splits 0xRRGGBB into channels in 0..1; a top byte of 0x80 gives r = 128 / 255 ≈ 0.502.
ArtColour ArtColour::Hex(uint32_t rgb, float alpha)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
}

// Linear in all four channels: t = 0 gives this colour and t = 1 gives other. t is not clamped, so
// values outside 0..1 extrapolate.
ArtColour ArtColour::Mix(const ArtColour& other, float t) const
{
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
            a + (other.a - a) * t};
}

ArtColour ArtColour::Scaled(float factor) const
{
    // Brightens or darkens the colour channels, clamping each to 0..1, and leaves alpha as it is.
    return {Clamp01(r * factor), Clamp01(g * factor), Clamp01(b * factor), a};
}

ArtColour ArtColour::WithAlpha(float alpha) const
{
    return {r, g, b, alpha};
}

// Sizes below 1 become 1, so pixels is never empty. Every pixel starts as transparent black.
ArtCanvas::ArtCanvas(int width, int height)
    : width(std::max(width, 1)), height(std::max(height, 1)),
      pixels(static_cast<size_t>(this->width) * static_cast<size_t>(this->height),
             ArtColour{0.0f, 0.0f, 0.0f, 0.0f})
{
}

// Source-over on straight, not premultiplied, colour: outA = sa + da(1 − sa), and each channel is
// the alpha-weighted average. On a transparent pixel, opaque colour at coverage 0.5 stores that
// colour with alpha 0.5, and painting it again gives 0.5 + 0.5 × 0.5 = 0.75.
void ArtCanvas::Blend(int x, int y, ArtColour colour, float coverage) noexcept
{
    // Dropping off-canvas pixels clips every Fill and Draw.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const float sa = Clamp01(colour.a * coverage);
    if (sa <= 0.0f)
        return;
    ArtColour& d = pixels[Index(x, y)];
    const float outA = sa + d.a * (1.0f - sa);
    if (outA <= 0.0f)
        return;
    const float keep = d.a * (1.0f - sa);
    d.r = (colour.r * sa + d.r * keep) / outA;
    d.g = (colour.g * sa + d.g * keep) / outA;
    d.b = (colour.b * sa + d.b * keep) / outA;
    d.a = outA;
}

void ArtCanvas::Fill(float x0, float y0, float x1, float y1, const Distance& shape,
                     const Paint& paint, float softness)
{
    // The box is widened one pixel each way, then clipped to the canvas, to reach the antialiased
    // rim.
    const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int top = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int right = std::min(width, static_cast<int>(std::ceil(x1)) + 1);
    const int bottom = std::min(height, static_cast<int>(std::ceil(y1)) + 1);
    // The floor keeps a zero softness from dividing by zero.
    const float soft = std::max(softness, 0.01f);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // With softness 1, distance −0.5 gives coverage 1, a pixel centre on the edge gives
            // 0.5, and +0.5 gives 0.
            const float coverage = Clamp01(0.5f - shape(px, py) / soft);
            if (coverage > 0.0f)
                Blend(x, y, paint(px, py), coverage);
        }
}

void ArtCanvas::Fill(float x0, float y0, float x1, float y1, const Distance& shape,
                     ArtColour colour, float softness)
{
    Fill(
        x0, y0, x1, y1, shape, [colour](float, float) { return colour; }, softness);
}

void ArtCanvas::Draw(const ArtCanvas& other, int x, int y)
{
    // Places other's top-left at (x, y) using other's own alpha; Blend clips whatever falls
    // outside.
    for (int j = 0; j < other.height; ++j)
        for (int i = 0; i < other.width; ++i)
            Blend(x + i, y + j, other.pixels[other.Index(i, j)], 1.0f);
}

std::vector<uint8_t> ArtCanvas::ToRgba8() const
{
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * 4);
    for (const ArtColour& c : pixels) {
        const float a = Clamp01(c.a);
        // Fully transparent pixels carry no colour, so equal pictures give equal bytes.
        const bool clear = a * 255.0f < 0.5f;
        for (float v : {c.r, c.g, c.b})
            out.push_back(clear ? 0 : static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)));
        // For clear pixels this rounds to 0, so they come out as four zero bytes.
        out.push_back(static_cast<uint8_t>(std::lround(a * 255.0f)));
    }
    return out;
}

namespace ArtShape {

ArtCanvas::Distance Circle(float cx, float cy, float radius)
{
    return [=](float x, float y) { return Length(x - cx, y - cy) - radius; };
}

ArtCanvas::Distance Ring(float cx, float cy, float radius, float thickness)
{
    return [=](float x, float y) {
        return std::fabs(Length(x - cx, y - cy) - radius) - thickness * 0.5f;
    };
}

ArtCanvas::Distance Arc(float cx, float cy, float radius, float thickness, float from, float to)
{
    return [=](float x, float y) {
        const float dx = x - cx;
        const float dy = y - cy;
        float angle = std::atan2(dx, -dy); // clockwise from up, -pi..pi
        // Lets spans run past pi. With from = 0.75pi and to = 1.25pi, a point at −0.9pi becomes
        // 1.1pi and counts as inside.
        if (angle < from - 1e-4f && angle + 2.0f * kPi <= to)
            angle += 2.0f * kPi;
        if (angle >= from && angle <= to)
            return std::fabs(Length(dx, dy) - radius) - thickness * 0.5f;
        // Outside the span, the distance is to the nearer end point, which gives round caps.
        const float ax = cx + radius * std::sin(from);
        const float ay = cy - radius * std::cos(from);
        const float bx = cx + radius * std::sin(to);
        const float by = cy - radius * std::cos(to);
        return std::min(Length(x - ax, y - ay), Length(x - bx, y - by)) - thickness * 0.5f;
    };
}

ArtCanvas::Distance Segment(float x0, float y0, float x1, float y1, float thickness)
{
    return [=](float x, float y) {
        const float vx = x1 - x0;
        const float vy = y1 - y0;
        const float len2 = vx * vx + vy * vy;
        // t projects the point onto the segment and is clamped to its ends. A zero-length segment
        // becomes a dot at (x0, y0).
        const float t = len2 > 0.0f ? Clamp01(((x - x0) * vx + (y - y0) * vy) / len2) : 0.0f;
        return Length(x - (x0 + t * vx), y - (y0 + t * vy)) - thickness * 0.5f;
    };
}

ArtCanvas::Distance RoundRect(float x0, float y0, float x1, float y1, float radius)
{
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f;
    const float hy = (y1 - y0) * 0.5f;
    // The radius is limited to the half sizes, so radius 50 on a 20 × 10 box becomes 5, giving a
    // pill shape.
    const float r = std::min({radius, hx, hy});
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx + r;
        const float qy = std::fabs(y - cy) - hy + r;
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
               r;
    };
}

ArtCanvas::Distance Polygon(std::vector<float> xy)
{
    // Signed area decides the winding, so inside is negative either way.
    float area = 0.0f;
    const size_t n = xy.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        area += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
    }
    const float sign = area >= 0.0f ? 1.0f : -1.0f;
    return [xy = std::move(xy), n, sign](float x, float y) {
        // d is the largest signed distance to the edge lines, so it is negative only on the inner
        // side of every edge.
        float d = -1e9f;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const float ex = xy[2 * j] - xy[2 * i];
            const float ey = xy[2 * j + 1] - xy[2 * i + 1];
            const float len = std::max(Length(ex, ey), 1e-6f);
            // Outward normal for the winding.
            const float nx = sign * ey / len;
            const float ny = -sign * ex / len;
            d = std::max(d, (x - xy[2 * i]) * nx + (y - xy[2 * i + 1]) * ny);
        }
        return d;
    };
}

ArtCanvas::Distance Subtract(ArtCanvas::Distance shape, ArtCanvas::Distance hole)
{
    return [shape = std::move(shape), hole = std::move(hole)](float x, float y) {
        // A point is inside only when it is inside shape and outside hole.
        return std::max(shape(x, y), -hole(x, y));
    };
}

} // namespace ArtShape

namespace ArtPaint {

ArtCanvas::Paint Vertical(float y0, ArtColour top, float y1, ArtColour bottom)
{
    return [=](float, float y) {
        // Held at top above y0 and at bottom below y1. A zero or inverted span gives top
        // everywhere.
        const float t = y1 > y0 ? Clamp01((y - y0) / (y1 - y0)) : 0.0f;
        return top.Mix(bottom, t);
    };
}

ArtCanvas::Paint Radial(float cx, float cy, float radius, ArtColour inner, ArtColour outer)
{
    return [=](float x, float y) {
        // inner at the centre and outer from radius outward. The radius is floored so that zero
        // does not divide.
        return inner.Mix(outer, Clamp01(Length(x - cx, y - cy) / std::max(radius, 1e-3f)));
    };
}

} // namespace ArtPaint
