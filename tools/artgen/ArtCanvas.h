#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct ArtColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static ArtColour Hex(uint32_t rgb, float alpha = 1.0f);
    ArtColour Mix(const ArtColour& other, float t) const; // t 0 = this, 1 = other
    ArtColour Scaled(float factor) const;                 // brightness, alpha kept
    ArtColour WithAlpha(float alpha) const;
};

// A picture drawn with signed distance shapes: every shape is anti-aliased by its distance to
// the pixel centre (one pixel of soft edge), so the result is the same on every machine.
// Coordinates are pixels, origin top left, pixel (x, y) has its centre at (x + 0.5, y + 0.5).
class ArtCanvas {
public:
    using Distance = std::function<float(float x, float y)>; // < 0 inside, in pixels
    using Paint = std::function<ArtColour(float x, float y)>;

    ArtCanvas(int width, int height);

    int Width() const noexcept { return width; }
    int Height() const noexcept { return height; }

    // Blends paint over the pixels of the box (x0, y0) to (x1, y1) by the shape's coverage;
    // softness widens the edge (shadows and glows).
    void Fill(float x0, float y0, float x1, float y1, const Distance& shape, const Paint& paint,
              float softness = 1.0f);
    void Fill(float x0, float y0, float x1, float y1, const Distance& shape, ArtColour colour,
              float softness = 1.0f);

    // Source-over blend of one colour with coverage 0..1.
    void Blend(int x, int y, ArtColour colour, float coverage) noexcept;
    // Blends another canvas over this one with its top left at (x, y).
    void Draw(const ArtCanvas& other, int x, int y);

    ArtColour At(int x, int y) const noexcept { return pixels[Index(x, y)]; }
    void Set(int x, int y, ArtColour c) noexcept { pixels[Index(x, y)] = c; }

    // 8-bit RGBA rows, top to bottom (the PNG layout).
    std::vector<uint8_t> ToRgba8() const;

private:
    size_t Index(int x, int y) const noexcept
    {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }

    int width;
    int height;
    std::vector<ArtColour> pixels; // starts fully transparent
};

// Signed distance shapes, in pixels.
namespace ArtShape {
ArtCanvas::Distance Circle(float cx, float cy, float radius);
ArtCanvas::Distance Ring(float cx, float cy, float radius, float thickness);
// Arc of a ring with round ends, angles in radians clockwise from straight up.
ArtCanvas::Distance Arc(float cx, float cy, float radius, float thickness, float from, float to);
ArtCanvas::Distance Segment(float x0, float y0, float x1, float y1, float thickness);
ArtCanvas::Distance RoundRect(float x0, float y0, float x1, float y1, float radius);
// Convex polygon, corners in either winding.
ArtCanvas::Distance Polygon(std::vector<float> xy);
ArtCanvas::Distance Subtract(ArtCanvas::Distance shape, ArtCanvas::Distance hole);
} // namespace ArtShape

// Paints.
namespace ArtPaint {
ArtCanvas::Paint Vertical(float y0, ArtColour top, float y1, ArtColour bottom);
ArtCanvas::Paint Radial(float cx, float cy, float radius, ArtColour inner, ArtColour outer);
} // namespace ArtPaint
