/*
 * Builds an editor page in the headless back end from generated PNG resources (a shaded background
 * and a 64-frame knob strip), drags the first knob, writes the draw bitmap to a snapshot PNG and
 * checks that reading it back gives identical pixels. It also checks that the parameter moved and
 * that the caption bound to the same parameter followed. Resources are registered before
 * LoadResourceBitmap reads them, and every control is added before AttachGui hands the editor to
 * the instrument.
 */
#include "platform/graphics/IBitmapControl.h"
#include "platform/graphics/ICaptionControl.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/graphics/testing/GraphicsTestKit.h"
#include "platform/lice/LiceDraw.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace graphics_test;

namespace {

constexpr int kBackgroundId = 93001;
constexpr int kKnobId = 93002;

// A knob strip: a disc with a pointer turning through 270 degrees over 64 frames.
LiceBitmap KnobStrip(int size, int frames)
{
    // The strip is size wide and size * frames tall, starting transparent; frame f fills rows f *
    // size up to (f + 1) * size, the vertical layout LoadResourceBitmap cuts into frames.
    LiceBitmap strip(size, size * frames, 0x00000000u);
    const double r = size / 2.0 - 1.0;
    for (int f = 0; f < frames; ++f) {
        LiceBitmap frame(size, size, 0x00000000u);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
                // Pixel-centre test against radius size / 2 - 1: for size 40, r = 19, so a pixel
                // belongs to the disc when its centre lies within 19 pixels of (20, 20).
                if (dx * dx + dy * dy <= r * r) {
                    frame.SetPixel(x, y, 0xff3a4450u);
                }
            }
        }
        // Frame 0 points at -135 degrees and the last at +135; with 64 frames each step is 270 /
        // 63, about 4.29 degrees. frames must be at least 2, or this divides by zero.
        const double angle = (-135.0 + 270.0 * f / (frames - 1)) * M_PI / 180.0;
        // x uses sin and y uses minus cos, so angle 0 points straight up and positive angles turn
        // clockwise in y-down pixel coordinates.
        DrawLineOnBitmap(frame, size / 2.0f, size / 2.0f,
                         static_cast<float>(size / 2.0 + std::sin(angle) * (r - 2)),
                         static_cast<float>(size / 2.0 - std::cos(angle) * (r - 2)), 0xffffc040u,
                         1.0f, kLiceBlitCopy, false);
        BlitOnBitmap(strip, frame, 0, f * size, 0, 0, size, size, 1.0f, kLiceBlitCopy);
    }
    return strip;
}

TEST(IGraphicsHeadless, SnapshotOfAnEditorPageReadsBackIdentical)
{
    LiceBitmap background(1220, 835);
    for (int y = 0; y < background.Height(); ++y) {
        for (int x = 0; x < background.Width(); ++x) {
            // The grey level runs from 24 on the top row to 24 + 24 * 834 / 835 = 47 on the bottom
            // row (integer division).
            const int g = 24 + y * 24 / 835;
            // Multiplying by 0x010101 puts g into red, green and blue alike, on top of opaque
            // alpha.
            background.SetPixel(x, y, 0xff000000u + static_cast<uint32_t>(g) * 0x010101u);
        }
    }
    RegisterPng(kBackgroundId, EncodePng(background), "background.png");
    RegisterPng(kKnobId, EncodePng(KnobStrip(40, 64)), "knob.png");

    TestPlug plug;
    auto owned = std::make_unique<IGraphicsHeadless>(&plug, 1220, 835);
    IGraphicsHeadless& g = *owned;
    // The list is still empty here, so InsertControlFirst shifts no stored index and the
    // background becomes control 0.
    g.InsertControlFirst(std::make_unique<IBitmapControl>(
        &plug, 0, 0, g.LoadResourceBitmap(kBackgroundId, "background.png", 1),
        IBlend(IBlend::kBlendClobber)));
    const IBitmapRef knob = g.LoadResourceBitmap(kKnobId, "knob.png", 64);
    const ITextStyle label(13, {255, 255, 255, 255}, "Arial", ITextStyle::kWeightNormal,
                           ITextStyle::kAlignCenter, 0, ITextStyle::kQualityNonAntiAliased);
    ITextStyle left = label;
    left.align = ITextStyle::kAlignNear;
    ITextStyle oscNumber = left;
    oscNumber.colour = {177, 0, 64, 64};
    ITextStyle zoom = label;
    zoom.size = 14;
    for (int i = 0; i < 3; ++i) {
        const int x = 40 + i * 90;
        // Each pass adds three controls, so knob i sits at index 1 + 3i, its title at 2 + 3i and
        // its caption at 3 + 3i; index 3 is therefore the caption sharing the first knob's
        // parameter.
        g.AddControl(new IKnobMultiControl(&plug, x, 60, i, knob));
        g.AddControl(new ITextControl(&plug, {x - 10, 30, x + 50, 46}, label,
                                      i == 0 ? "FM\ncarrier" : (i == 1 ? "Mix" : "Mode")));
        g.AddControl(new ICaptionControl(&plug, {x - 20, 104, x + 60, 120}, i, label));
    }
    auto* greyed = new IKnobMultiControl(&plug, 310, 60, 1, knob);
    g.AddControl(greyed);
    // Greyed after it is added; it shares parameter 1 with the second knob and still draws, only
    // faint.
    greyed->SetGrayedOut(true);
    g.AddControl(new ITextControl(&plug, {20, 150, 300, 166}, left, "Sub-Osc Target: Osc 1"));
    g.AddControl(new ITextControl(&plug, {20, 170, 60, 186}, oscNumber, "01"));
    g.AddControl(new ITextControl(&plug, {100, 190, 210, 220}, zoom, "100 %"));
    // The plug now owns the editor, so the test reaches it again through GetGui instead of keeping
    // the moved-from pointer.
    plug.AttachGui(std::move(owned));
    IGraphicsHeadless& graphics = static_cast<IGraphicsHeadless&>(*plug.GetGui());
    // Every control starts dirty, so this first tick paints the whole page before the drag.
    graphics.Tick();
    graphics.Drag(60, 80, 60, 60); // first knob up by 20 pixels: +1/8
    graphics.Tick();

    const std::string path = SnapshotPath("editor_page.png");
    // The round trip through a file compares every pixel, alpha included, against the live draw
    // bitmap.
    ASSERT_TRUE(graphics.WritePng(path));
    LiceBitmap back;
    std::string error;
    ASSERT_TRUE(ReadPngFile(path, back, error)) << error;
    EXPECT_EQ(back, graphics.GetDrawBitmap());
    // The expected value is the start value 0.049 plus the 0.125 that the 20-pixel upward drag
    // added.
    EXPECT_NEAR(plug.GetParam(kCutoff)->GetNormalized(), 0.049 + 0.125, 0.001);
    // The caption bound to the same parameter followed the knob.
    auto* caption = static_cast<ICaptionControl*>(graphics.GetControl(3));
    EXPECT_EQ(caption->CaptionText(), plug.GetParam(kCutoff)->GetDisplayText() + " Hz");
    EXPECT_NEAR(caption->GetValue(), plug.GetParam(kCutoff)->GetNormalized(), 1e-12);
}

} // namespace
