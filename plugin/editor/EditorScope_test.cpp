// The oscilloscope page: its traces and draw modes, the buttons, freeze, zoom and the page switch.
#include "controls/IVlWaveDrawer.h"
#include "controls/ScopeRing.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/iplug/IMidiEvent.h"
#include "plugin/GroxWenlo.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

IGraphicsHeadless& Window(GroxWenlo& plug)
{
    return dynamic_cast<IGraphicsHeadless&>(*plug.Graphics());
}

void Render(GroxWenlo& plug, int blocks)
{
    std::vector<double> left(512);
    std::vector<double> right(512);
    double* outputs[2] = {left.data(), right.data()};
    for (int b = 0; b < blocks; ++b)
        plug.ProcessBlock(nullptr, outputs, 512);
}

// A display of its own over a ring filled with one frame: 1000 columns from x 100, zero lines
// at y 180 and 340, 80 pixels per unit.
class WaveDrawerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScopeFrame frame;
        frame.lfo[0] = 0.5;
        frame.lfo[1] = -0.5;
        frame.lfo[2] = 0.25;
        frame.volumeEnvelope = 3.0; // beyond the band: drawn on its edge
        frame.filterEnvelope = -0.25;
        frame.left = 0.75;
        frame.right = -0.75;
        for (int i = 0; i < ScopeRing::kSize; ++i)
            ring.Push(frame);
        drawer = dynamic_cast<IVlWaveDrawer*>(graphics.GetControl(graphics.AddControl(
            std::make_unique<IVlWaveDrawer>(nullptr, nullptr, IRECT(100, 100, 1100, 420), &ring))));
    }

    // Only the given trace on, in the given mode; returns the painted bitmap.
    const LiceBitmap& PaintAlone(int kind, int mode)
    {
        for (int k = IVlWaveDrawer::kLfo1; k <= IVlWaveDrawer::kOutput; ++k)
            drawer->SetTrace(k, k == kind);
        drawer->SetDrawMode(mode);
        graphics.GetDrawBitmap().Fill(0xFF000000u);
        drawer->MarkDirty(true);
        graphics.Tick();
        return graphics.GetDrawBitmap();
    }

    ScopeRing ring;
    IGraphicsHeadless graphics{nullptr, 1200, 450};
    IVlWaveDrawer* drawer = nullptr;
};

TEST_F(WaveDrawerTest, EachTraceDrawsItsValueInItsColourInBothBands)
{
    struct Case {
        int kind;
        int upperY, lowerY; // where a value of the frame lies in each band
    };
    const Case cases[] = {
        {IVlWaveDrawer::kLfo1, 140, 300},           {IVlWaveDrawer::kLfo2, 220, 380},
        {IVlWaveDrawer::kLfo3, 160, 320},           {IVlWaveDrawer::kVolumeEnvelope, 100, 260},
        {IVlWaveDrawer::kFilterEnvelope, 200, 360}, {IVlWaveDrawer::kOutput, 120, 400},
    };
    for (const Case& c : cases) {
        const LiceBitmap& b = PaintAlone(c.kind, IVlWaveDrawer::kLine);
        const uint32_t colour = IVlWaveDrawer::TraceColour(c.kind);
        EXPECT_EQ(b.GetPixel(600, c.upperY), colour) << "kind " << c.kind;
        EXPECT_EQ(b.GetPixel(600, c.lowerY), colour) << "kind " << c.kind;
        // A constant value draws a flat line: nothing between it and the zero line.
        EXPECT_NE(b.GetPixel(600, (c.upperY + 180) / 2), colour) << "kind " << c.kind;
        // Column 0 only places the pen.
        EXPECT_NE(b.GetPixel(100, c.upperY), colour) << "kind " << c.kind;
    }
}

TEST_F(WaveDrawerTest, HollowAndFilledModesDrawBars)
{
    // Hollow: a dark bar from the zero line up to the value, the line on top.
    const LiceBitmap& hollow = PaintAlone(IVlWaveDrawer::kLfo1, IVlWaveDrawer::kHollow);
    EXPECT_EQ(hollow.GetPixel(600, 160), IVlWaveDrawer::HollowColour(IVlWaveDrawer::kLfo1));
    EXPECT_EQ(hollow.GetPixel(600, 140), IVlWaveDrawer::TraceColour(IVlWaveDrawer::kLfo1));
    EXPECT_EQ(hollow.GetPixel(600, 200), 0xFF000000u); // nothing below the zero line

    // Filled: a bar symmetric about the zero line, so -0.5 draws as +0.5 does.
    const uint32_t lfo2 = IVlWaveDrawer::TraceColour(IVlWaveDrawer::kLfo2);
    const LiceBitmap& filled = PaintAlone(IVlWaveDrawer::kLfo2, IVlWaveDrawer::kFilled);
    for (int y : {141, 160, 180, 200, 219})
        EXPECT_EQ(filled.GetPixel(600, y), lfo2) << y;
    EXPECT_NE(filled.GetPixel(600, 130), lfo2);
    EXPECT_NE(filled.GetPixel(600, 230), lfo2);
}

TEST_F(WaveDrawerTest, WithEveryTraceOffOnlyTheGuideLinesShow)
{
    const LiceBitmap& b = PaintAlone(0, IVlWaveDrawer::kLine);
    int lit = 0;
    for (int y = 100; y < 420; ++y)
        for (int x = 100; x < 1100; ++x)
            if (b.GetPixel(x, y) != 0xFF000000u && y != 180 && y != 340)
                ++lit;
    EXPECT_EQ(lit, 0);
    EXPECT_NE(b.GetPixel(600, 180), 0xFF000000u);
    EXPECT_NE(b.GetPixel(600, 340), 0xFF000000u);
}

TEST_F(WaveDrawerTest, MarkedFramesShowInTranslucentGrey)
{
    for (int i = 0; i < 20; ++i)
        ring.Push(ScopeFrame::Marker());
    // The newest frames are at the right.
    const LiceBitmap& b = PaintAlone(IVlWaveDrawer::kLfo1, IVlWaveDrawer::kLine);
    const uint32_t marked = b.GetPixel(1095, 180);
    EXPECT_NE(marked, 0xFF000000u);
    EXPECT_EQ((marked >> 16) & 0xFF, marked & 0xFF); // grey
    EXPECT_LT(marked & 0xFF, 63u);                   // half covered
    EXPECT_EQ(b.GetPixel(600, 140), IVlWaveDrawer::TraceColour(IVlWaveDrawer::kLfo1));
}

// ---- on the instrument's scope page -------------------------------------------------------

constexpr int kScopeTabX = 600;
constexpr int kTabY = 805;

TEST(ScopePage, ButtonsSwitchTracesAndModes)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    window.Click(kScopeTabX, kTabY);
    IVlWaveDrawer& drawer = *plug.EditorParts().waveDrawer;
    EXPECT_EQ(drawer.DrawMode(), IVlWaveDrawer::kHollow);

    // The mode button steps 2, 0, 1, its frame following.
    IControl* mode = plug.Graphics()->GetControl(plug.Graphics()->GetMouseControlIdx(210, 445));
    ASSERT_NE(mode, nullptr);
    const int modes[3] = {2, 0, 1};
    const double values[3] = {1.0, 0.0, 0.5};
    for (int i = 0; i < 3; ++i) {
        window.Click(210, 445);
        EXPECT_EQ(drawer.DrawMode(), modes[i]);
        EXPECT_DOUBLE_EQ(mode->GetValue(), values[i]);
    }

    // Trace buttons of kinds 4 and 5 turn the volume and the filter envelope on.
    EXPECT_FALSE(drawer.TraceOn(IVlWaveDrawer::kVolumeEnvelope));
    window.Click(470, 445);
    EXPECT_TRUE(drawer.TraceOn(IVlWaveDrawer::kVolumeEnvelope));
    EXPECT_FALSE(drawer.TraceOn(IVlWaveDrawer::kFilterEnvelope));
    window.Click(534, 445);
    EXPECT_TRUE(drawer.TraceOn(IVlWaveDrawer::kFilterEnvelope));
    window.Click(278, 445); // LFO 1 off
    EXPECT_FALSE(drawer.TraceOn(IVlWaveDrawer::kLfo1));
}

TEST(ScopePage, FreezeHoldsThePictureAndUnfreezingMarksTheGap)
{
    GroxWenlo plug;
    plug.Reset(44100.0, 512);
    IGraphicsHeadless& window = Window(plug);
    plug.SetParamFromGui(17, 1.0); // oscillator 1's LFO moves the volume
    plug.SetParamFromGui(13, 0.3);
    window.Click(kScopeTabX, kTabY);
    // Every frame blanked by the page switch, the count kept.
    for (int i = 0; i < ScopeRing::kSize; ++i)
        ASSERT_TRUE(plug.Scope().Frame(i).marker);

    plug.ProcessMidiMessage(IMidiEvent{0, 0x90, 36, 127});
    Render(plug, 40);
    window.Tick();
    EXPECT_TRUE(window.WritePng(std::string(GW_SNAPSHOT_FOLDER) + "/editor_scope_playing.png"));

    window.Click(150, 445); // freeze
    const uint16_t frozenCount = plug.Scope().WriteCount();
    const LiceBitmap before = window.GetDrawBitmap();
    Render(plug, 20);
    window.Tick();
    EXPECT_EQ(plug.Scope().WriteCount(), frozenCount);
    int changed = 0;
    for (int y = 110; y < 430; ++y)
        for (int x = 109; x < 1109; ++x)
            changed += before.GetPixel(x, y) != window.GetDrawBitmap().GetPixel(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);

    window.Click(150, 445); // unfreeze: a gap of 20 marked frames
    EXPECT_EQ(plug.Scope().WriteCount(), static_cast<uint16_t>(frozenCount + 20));
    for (int k = 0; k < 20; ++k)
        EXPECT_TRUE(plug.Scope().Frame((frozenCount + k) % ScopeRing::kSize).marker);

    // The synth page leaves the ring alone.
    Render(plug, 4);
    const uint16_t count = plug.Scope().WriteCount();
    const ScopeFrame last = plug.Scope().Frame((count + ScopeRing::kSize - 1) % ScopeRing::kSize);
    window.Click(520, kTabY);
    EXPECT_EQ(plug.Scope().WriteCount(), count);
    EXPECT_FALSE(last.marker);
    EXPECT_FALSE(plug.Scope().Frame((count + ScopeRing::kSize - 1) % ScopeRing::kSize).marker);
}

TEST(ScopePage, ZoomStaysWithinItsLimits)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    window.Click(kScopeTabX, kTabY);
    ITextControl& caption = *plug.EditorParts().zoomText;

    plug.ZoomScope(true, 5.0);
    EXPECT_DOUBLE_EQ(plug.ScopeZoom(), 0.5);
    EXPECT_EQ(caption.GetText(), "150 %");
    plug.ZoomScope(true, 10.0); // the factor stops at 0.1, the percentage goes on
    EXPECT_DOUBLE_EQ(plug.ScopeZoom(), 0.1);
    EXPECT_EQ(caption.GetText(), "250 %");

    window.Wheel(600, 250, 1); // over the display: one step in
    EXPECT_EQ(caption.GetText(), "260 %");
    window.Wheel(1030, 449, -2); // over the caption: two steps out
    EXPECT_EQ(caption.GetText(), "240 %");
    IMouseMod right;
    right.R = true;
    window.Click(1090, 447, right); // zoom in, four steps
    EXPECT_EQ(caption.GetText(), "280 %");
    window.Click(965, 447); // zoom out, one step
    EXPECT_EQ(caption.GetText(), "270 %");

    for (int i = 0; i < 50; ++i)
        plug.ZoomScope(false, 1.0);
    EXPECT_DOUBLE_EQ(plug.ScopeZoom(), 4.0);
    EXPECT_EQ(caption.GetText(), "10 %");
    for (int i = 0; i < 50; ++i)
        plug.ZoomScope(true, 1.0);
    EXPECT_NEAR(plug.ScopeZoom(), 0.1, 1e-12);
    EXPECT_EQ(caption.GetText(), "400 %");
}

} // namespace
