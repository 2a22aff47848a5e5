/*
 * Tests three things about the level eye. First, how a level maps to an opaque red. Second, that
 * the left and right eyes fill mirrored triangles when drawn into a headless bitmap. Third, that
 * IdleTick asks the instrument to decay the level only on page 2, and only while processing is
 * off.
 */
#include "controls/IVlVuEyeDrawer.h"

#include "controls/testing/FakeInstrument.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(IVlVuEyeDrawer, IsOpaqueBlackAtRestAndPureRedAtFullLevel)
{
    EXPECT_EQ(IVlVuEyeDrawer::ColourForLevel(0.0), 0xFF000000u);
    EXPECT_EQ(IVlVuEyeDrawer::ColourForLevel(1.0), 0xFFFF0000u);
    // A negative level uses its magnitude: trunc(0.5 × 255) = trunc(127.5) = 127 = 0x7F.
    EXPECT_EQ(IVlVuEyeDrawer::ColourForLevel(-0.5), 0xFF7F0000u);
    // Out of range never reaches the alpha byte.
    EXPECT_EQ(IVlVuEyeDrawer::ColourForLevel(3.0), 0xFFFF0000u);
    // NaN gives black rather than some red.
    EXPECT_EQ(IVlVuEyeDrawer::ColourForLevel(std::numeric_limits<double>::quiet_NaN()),
              0xFF000000u);
}

TEST(IVlVuEyeDrawer, FillsMirroredTrianglesWithTheRightAngleAtTheLowerOuterCorner)
{
    controls_testing::FakeInstrument instrument;
    instrument.levelLeft = 1.0;
    instrument.levelRight = 1.0;
    // No plug, and a 200 by 60 draw bitmap that holds both eyes side by side.
    IGraphicsHeadless graphics(nullptr, 200, 60);
    graphics.AddControl(
        std::make_unique<IVlVuEyeDrawer>(nullptr, &instrument, IRECT(10, 10, 98, 54), true));
    graphics.AddControl(
        std::make_unique<IVlVuEyeDrawer>(nullptr, &instrument, IRECT(110, 10, 198, 54), false));
    graphics.Tick();
    const LiceBitmap& b = graphics.GetDrawBitmap();
    // The left eye's rect runs from (10, 10) to (98, 54). Its lower-left corner is in the
    // triangle, and (96, 12) lies across the hypotenuse.
    EXPECT_EQ(b.GetPixel(12, 52), 0xFFFF0000u);  // left eye, lower left
    EXPECT_NE(b.GetPixel(96, 12), 0xFFFF0000u);  // left eye, upper right is outside
    // The right eye mirrors the left: its lower-right corner is inside and its upper-left is
    // outside.
    EXPECT_EQ(b.GetPixel(196, 52), 0xFFFF0000u); // right eye, lower right
    EXPECT_NE(b.GetPixel(112, 12), 0xFFFF0000u); // right eye, upper left is outside
}

TEST(IVlVuEyeDrawer, DecaysOnlyOnTheAboutPageWhileNothingRenders)
{
    controls_testing::FakeInstrument instrument;
    IVlVuEyeDrawer eye(nullptr, &instrument, IRECT(0, 0, 10, 10), true);
    // Page 0 is not the about page, so this tick must not decay.
    instrument.page = 0;
    eye.IdleTick();
    instrument.page = 2;
    // On the about page, active processing still blocks the decay, so neither tick so far counts.
    instrument.processing = true;
    eye.IdleTick();
    EXPECT_EQ(instrument.decays, 0);
    instrument.processing = false;
    eye.IdleTick();
    EXPECT_EQ(instrument.decays, 1);
}

} // namespace
