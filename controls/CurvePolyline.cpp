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

void CurvePolyline::Draw(LiceBitmap& bitmap, const double* values, int n,
                         Shade shade) const noexcept
{
    if (values == nullptr || n <= 0)
        return;
    const double width = rect.W();
    float penX = ToCoordinate(rect.L);
    float penY = ToCoordinate(rect.T + centre - scale * values[0]);
    for (int i = 0; i < n; ++i) {
        const double u = std::isfinite(values[i]) ? std::clamp(values[i], -1.0, 1.0) : 0.0;
        const float x = ToCoordinate(rect.L + (static_cast<double>(i) / n) * width);
        const float y = ToCoordinate(rect.T + centre - scale * u);
        DrawLineOnBitmap(bitmap, std::trunc(penX), std::trunc(penY), std::trunc(x), std::trunc(y),
                         Colour(shade, i, n), 1.0f, kLiceBlitUseAlpha, false);
        penX = x;
        penY = y;
    }
}
