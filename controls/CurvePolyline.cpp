#include "controls/CurvePolyline.h"

#include "platform/lice/LiceDraw.h"

#include <algorithm>
#include <cmath>

namespace {

// Narrowed to single precision as the drawing routine takes it; a value beyond float range
// saturates instead of overflowing (the line routine clips what lies outside).
float ToCoordinate(double v) noexcept
{
    if (!std::isfinite(v))
        return 0.0f;
    return static_cast<float>(std::clamp(v, -1.0e7, 1.0e7));
}

} // namespace

uint32_t CurvePolyline::Colour(Shade shade, int i, int n) noexcept
{
    if (shade == Shade::kWhite)
        return 0xFFFFFFFFu;
    const double f = i >= 1 && n > 0 ? static_cast<double>(i - 1) / n : 0.0;
    const double s = std::sin(3.14159 * f);
    const int g = shade == Shade::kBright ? 92 + static_cast<int>(std::trunc(163.0 * s))
                                          : static_cast<int>(std::trunc(78.0 * s));
    const auto grey = static_cast<uint32_t>(std::clamp(g, 0, 255));
    return 0xFF000000u + grey * 0x010101u;
}

IRECT CurvePolyline::Draw(LiceBitmap& bitmap, const double* values, int n,
                          Shade shade) const noexcept
{
    if (values == nullptr || n <= 0)
        return {};
    const double width = rect.W();
    const auto yOf = [this](double v) {
        const double u = std::isfinite(v) ? std::clamp(v, -1.0, 1.0) : 0.0;
        return std::trunc(ToCoordinate(rect.T + centre - scale * u));
    };
    float penX = std::trunc(ToCoordinate(rect.L));
    float penY = yOf(values[0]);
    float top = penY;
    float bottom = penY;
    float right = penX;
    for (int i = 0; i < n; ++i) {
        const float x = std::trunc(ToCoordinate(rect.L + (static_cast<double>(i) / n) * width));
        const float y = yOf(values[i]);
        DrawLineOnBitmap(bitmap, penX, penY, x, y, Colour(shade, i, n), 1.0f, kLiceBlitUseAlpha,
                         false);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        right = std::max(right, x);
        penX = x;
        penY = y;
    }
    // End points are inclusive: one more pixel to the right and below.
    return {rect.L, static_cast<int>(top), static_cast<int>(right) + 1,
            static_cast<int>(bottom) + 1};
}
