#pragma once

#include "platform/graphics/IRECT.h"
#include "platform/lice/LiceBitmap.h"

#include <cstdint>

// The polyline the curve displays draw: point i of n at x = L + (i / n) x width and
// y = T + centre - scale x value, every value clamped to [-1, 1] (the first pen position too, so
// no stray line reaches outside the display). Every line opaque, blended by the colour's alpha,
// not antialiased.
class CurvePolyline {
public:
    enum class Shade {
        kWhite,  // every line white
        kBright, // grey 92 at the ends to 254 in the middle
        kDim,    // grey 0 at the ends to 77 in the middle
    };

    CurvePolyline(const IRECT& rect, double scale, double centre) noexcept
        : rect(rect), scale(scale), centre(centre)
    {
    }

    // Returns the pixels the lines covered (empty when nothing was drawn).
    IRECT Draw(LiceBitmap& bitmap, const double* values, int n, Shade shade) const noexcept;

    // Grey of the line that ends at point i (from the position of the point before it).
    static uint32_t Colour(Shade shade, int i, int n) noexcept;

private:
    IRECT rect;
    double scale;  // pixels per unit value
    double centre; // y of value 0, from the top edge
};
