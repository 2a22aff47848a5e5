#include "controls/CurvePolyline.h"

#include "controls/IVlCurve.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Shade = CurvePolyline::Shade;

uint32_t Grey(int g)
{
    return 0xFF000000u + static_cast<uint32_t>(g) * 0x010101u;
}

TEST(CurvePolyline, ShadesRunFromTheEndsToTheMiddle)
{
    struct Case {
        Shade shade;
        int i, n;
        uint32_t colour;
    };
    const Case cases[] = {
        {Shade::kBright, 0, 128, Grey(92)},   {Shade::kBright, 1, 128, Grey(92)},
        {Shade::kBright, 65, 128, Grey(254)}, {Shade::kDim, 0, 128, Grey(0)},
        {Shade::kDim, 65, 128, Grey(77)},     {Shade::kWhite, 7, 128, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurvePolyline::Colour(c.shade, c.i, c.n), c.colour) << c.i;
}

TEST(CurvePolyline, EnvelopeDisplaysPutZeroOnTheBottomEdgeAndClampEveryPoint)
{
    IGraphicsHeadless graphics(nullptr, 200, 120);
    std::vector<double> values(116, 0.0);
    values[0] = 3.0; // beyond the band, also as the first pen position
    values[60] = 1.0;
    values[80] = std::numeric_limits<double>::quiet_NaN();
    auto* display = dynamic_cast<IVlCurve*>(graphics.GetControl(graphics.AddControl(
        std::make_unique<IVlCurve>(nullptr, IRECT(20, 30, 136, 71), values.data(), 116))));
    display->SetScaleAndCentre(41.0, 41.0);
    graphics.Tick();
    const LiceBitmap& b = graphics.GetDrawBitmap();
    EXPECT_EQ(b.GetPixel(20, 30), 0xFFFFFFFFu);  // 3 drawn on the top edge
    EXPECT_EQ(b.GetPixel(40, 71), 0xFFFFFFFFu);  // 0 on the row below the rectangle
    EXPECT_EQ(b.GetPixel(80, 30), 0xFFFFFFFFu);  // 1 on the top edge
    EXPECT_EQ(b.GetPixel(100, 71), 0xFFFFFFFFu); // NaN drawn as 0
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_NE(b.GetPixel(x, y), 0xFFFFFFFFu) << "stray line at " << x << ", " << y;
    // The redraw loop knows where it drew, the row below included.
    EXPECT_GE(display->GetDrawRECT().B, 72);
}

} // namespace
