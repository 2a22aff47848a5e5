/*
 * Tests for the editor, each run in a headless window: where its controls sit, their tooltips and
 * first texts, page switching, clicks and drags, the art table, and snapshot pictures. The helpers
 * walk the window's control list in index order. ClassName supplies the demangled class names that
 * Find and FindAt match on; PageOf maps an index to its page; ControlListing turns the whole list
 * into the text compared with a golden file. The EditorBuilderTest suite shares one instrument,
 * while the other tests each build their own. The interaction tests click or drag through
 * IGraphicsHeadless and then read parameters, host reports or drawn pixels back.
 */
#include "platform/crt/testing/Regenerate.h"
#include "plugin/editor/EditorBuilder.h"

#include "controls/IVlCaptionControl.h"
#include "controls/IVlCurve.h"
#include "controls/IVlCurve2.h"
#include "controls/IVlHostInfoText.h"
#include "controls/IVlMaxLevelText.h"
#include "controls/IVlModeSwitch.h"
#include "controls/IVlTabButton.h"
#include "controls/IVlUrlButton.h"
#include "controls/IVlVuEyeDrawer.h"
#include "controls/IVlWaveDrawer.h"
#include "engine/core/ParamId.h"
#include "platform/graphics/IBitmapCache.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/iplug/IMidiEvent.h"
#include "platform/lice/LiceDraw.h"
#include "platform/lice/PngCodec.h"
#include "plugin/GroxWenlo.h"
#include "plugin/editor/EditorArtRegistry.h"
#include "plugin/testing/RecordingHost.h"

#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using gw_test::RecordingHost;

namespace {

// Records what the instrument reports to its host.
IGraphicsHeadless& Window(GroxWenlo& plug)
{
    // A reference dynamic_cast throws std::bad_cast instead of returning null, so a test fails at
    // once if the instrument's window is not the headless kind.
    return dynamic_cast<IGraphicsHeadless&>(*plug.Graphics());
}

// Gives the readable class name of a control's dynamic type, namespaces included, so that Find and
// FindAt can match a fragment such as "IVlModeSwitch" anywhere in it.
std::string ClassName(const IControl& c)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so std::free is the deleter; on failure, status is
    // nonzero and the mangled typeid name is used instead of the null pointer.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : typeid(c).name();
}

// Controls that are not ITextControl give an empty string, so the listing shows "" for knobs,
// bitmaps and the like.
std::string FirstText(const IControl& c)
{
    if (const auto* text = dynamic_cast<const ITextControl*>(&c))
        return text->GetText();
    return {};
}

// Linear scan over the three page lists; a control listed on none of them, such as the background,
// the tabs or the badge, gets -1.
int PageOf(const GroxWenlo& plug, int index)
{
    for (int p = 0; p < 3; ++p)
        for (int i : plug.EditorParts().pages[p])
            if (i == index)
                return p;
    return -1;
}

// One line per control: page, class, rectangle, parameter, first text ("\n" written as "|").
std::string ControlListing(GroxWenlo& plug)
{
    // Lines are written in control index order, so adding, removing or reordering any control
    // shifts every later line of the golden file.
    std::ostringstream out;
    IGraphics& g = *plug.Graphics();
    for (int i = 0; i < g.NControls(); ++i) {
        const IControl& c = *g.GetControl(i);
        const IRECT& r = c.GetRECT();
        std::string text = FirstText(c);
        // Newlines in multi-line texts become '|' so that each control stays on exactly one line
        // of the golden comparison.
        for (char& ch : text)
            if (ch == '\n')
                ch = '|';
        out << i << " page " << PageOf(plug, i) << " " << ClassName(c) << " (" << r.L << ", " << r.T
            << ", " << r.R << ", " << r.B << ") param " << c.ParamIdx() << " \"" << text << "\"";
        // Caption readouts and mode switches add their formatting or stepping settings, so a
        // change to a readout's mode, scale or unit also shows up as a golden difference.
        if (const auto* readout = dynamic_cast<const IVlCaptionControl*>(&c))
            out << " mode " << readout->Mode() << " scale " << readout->Scale() << " unit \""
                << readout->Unit() << "\"";
        if (const auto* step = dynamic_cast<const IVlModeSwitch*>(&c))
            out << " steps param " << step->TargetParam() << " N " << step->Steps()
                << (step->Wraps() ? " wrap" : " clamp")
                << (step->Direction() == StepDirection::kUp ? " up" : " down");
        if (!c.GetTooltip().empty())
            out << " tooltip \"" << c.GetTooltip() << "\"";
        out << "\n";
    }
    return out.str();
}

// The first control bound to id of a class whose name contains kind, or null.
IControl* Find(GroxWenlo& plug, int id, const std::string& kind)
{
    // Returns the lowest-indexed match; the class test is a substring match, so "IVlCaption" finds
    // IVlCaptionControl.
    IGraphics& g = *plug.Graphics();
    for (int i = 0; i < g.NControls(); ++i) {
        IControl* c = g.GetControl(i);
        if (c->ParamIdx() == id && ClassName(*c).find(kind) != std::string::npos)
            return c;
    }
    return nullptr;
}

// The first control at (x, y) (its top left corner) of a class whose name contains kind.
IControl* FindAt(GroxWenlo& plug, int x, int y, const std::string& kind)
{
    // Compares only the top-left corner, so the caller's coordinates must equal the control's
    // rectangle exactly, as with the tab and about-page cases below.
    IGraphics& g = *plug.Graphics();
    for (int i = 0; i < g.NControls(); ++i) {
        IControl* c = g.GetControl(i);
        if (c->GetRECT().L == x && c->GetRECT().T == y &&
            ClassName(*c).find(kind) != std::string::npos)
            return c;
    }
    return nullptr;
}

class EditorBuilderTest : public ::testing::Test {
protected:
    // The instrument is built once per suite and destroyed after its last test, so every TEST_F
    // here sees the same editor and any parameters an earlier test has set.
    static void SetUpTestSuite() { shared = std::make_unique<GroxWenlo>(); }
    static void TearDownTestSuite() { shared.reset(); }
    static std::unique_ptr<GroxWenlo> shared; // read-only checks
};
std::unique_ptr<GroxWenlo> EditorBuilderTest::shared;

TEST_F(EditorBuilderTest, ControlListMatchesTheLayoutTables)
{
    const std::string listing = ControlListing(*shared);
    const std::string golden = "testdata/editor_controls.txt";
    // In regenerate mode the current listing becomes the new golden file, relative to the working
    // directory, and the test skips instead of comparing.
    if (crt::testing::RegenerateRequested()) {
        std::ofstream(golden) << listing;
        GTEST_SKIP() << "wrote " << golden;
    }
    std::ifstream in(golden);
    ASSERT_TRUE(in) << golden;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(listing, expected.str());

    const EditorControls& parts = shared->EditorParts();
    // The synth, scope and about pages hold 427, 14 and 10 controls; with the five controls on no
    // page, the window holds 456.
    EXPECT_EQ(parts.pages[0].size(), 427u);
    EXPECT_EQ(parts.pages[1].size(), 14u);
    EXPECT_EQ(parts.pages[2].size(), 10u);
    EXPECT_EQ(shared->Graphics()->NControls(), 427 + 14 + 10 + 5); // background, tabs, badge
}

TEST_F(EditorBuilderTest, PlacesTheControlsWhereTheTablesSay)
{
    struct Where {
        const char* what;
        IControl* control;
        IRECT rect;
    };
    const EditorControls& parts = shared->EditorParts();
    // The oscillator rows show the index-derived offset: tune knobs at y 83, 228 and 373 are 145
    // pixels apart. The tabs are 85-pixel strips side by side from x 482 to 737.
    const Where cases[] = {
        {"synth tab", parts.tabs[0], {482, 793, 567, 818}},
        {"scope tab", parts.tabs[1], {567, 793, 652, 818}},
        {"about tab", parts.tabs[2], {652, 793, 737, 818}},
        {"badge", FindAt(*shared, 70, 792, "IBitmapControl"), {70, 792, 160, 822}},
        {"panel artwork", FindAt(*shared, 40, 18, "IBitmapControl"), {40, 18, 1180, 818}},
        {"oscillator 1 tune", Find(*shared, 3, "IKnobMultiControl"), {252, 83, 282, 113}},
        {"oscillator 2 tune", Find(*shared, 24, "IKnobMultiControl"), {252, 228, 282, 258}},
        {"oscillator 3 tune", Find(*shared, 45, "IKnobMultiControl"), {252, 373, 282, 403}},
        {"oscillator 3 LFO shape frame",
         FindAt(*shared, 143, 456, "IBitmapControl"),
         {143, 456, 205, 476}},
        {"oscilloscope", parts.waveDrawer, {109, 110, 1109, 430}},
        {"curve editor", parts.curveEditor, {837, 391, 965, 519}},
        {"curve preview", parts.curvePreview, {653, 390, 773, 426}},
        {"pitch envelope display", parts.curves[0], {668, 76, 866, 126}},
        {"left eye", parts.eyes[0], {482, 194, 570, 238}},
        {"right eye", parts.eyes[1], {649, 194, 737, 238}},
        {"volume knob", Find(*shared, 137, "IKnobMultiControl"), {1084, 683, 1134, 733}},
        {"bend range knob", Find(*shared, 87, "IKnobMultiControl"), {110, 700, 145, 735}},
    };
    // ASSERT stops at the first missing control, because comparing the rectangle of a null pointer
    // would crash.
    for (const Where& w : cases) {
        ASSERT_NE(w.control, nullptr) << w.what;
        EXPECT_EQ(w.control->GetRECT(), w.rect) << w.what;
    }
}

TEST_F(EditorBuilderTest, TooltipsNameTheParameterOrTheWidget)
{
    struct Tip {
        IControl* control;
        const char* tooltip;
    };
    // An empty expected string checks that those step switches carry no tooltip at all, rather
    // than their parameter's name.
    const Tip cases[] = {
        {Find(*shared, 3, "IKnobMultiControl"), "Osc1 Tune"},
        {Find(*shared, 85, "IVlGlobalTransposeKnob"), "Global transpose"},
        {FindAt(*shared, 90, 127, "IVlWaveformPresetMenu"), "Waveform Selection"},
        {FindAt(*shared, 86, 124, "IVlModeSwitch"), "Select Previous Waveform"},
        {FindAt(*shared, 179, 269, "IVlModeSwitch"), "Next Waveform"},
        {FindAt(*shared, 86, 414, "IVlModeSwitch"), "Previous Waveform"},
        {FindAt(*shared, 261, 143, "IVlModeSwitch"), "Select Next Filter"},
        {FindAt(*shared, 779, 408, "IVlModeSwitch"), "Distortion Curve Interpolation"},
        {FindAt(*shared, 817, 366, "IVlModeSwitch"), ""},
        {FindAt(*shared, 966, 366, "IVlModeSwitch"), ""},
        {FindAt(*shared, 655, 289, "IVlModeSwitch"), ""},
        {FindAt(*shared, 976, 387, "IVlModeSwitch"), ""},
        {FindAt(*shared, 743, 756, "IVlResetButton"), "Reset Max Signal Level"},
        {FindAt(*shared, 779, 429, "IVlRestoreCurveButton"), "Restore Original Curve"},
    };
    for (const Tip& t : cases) {
        ASSERT_NE(t.control, nullptr) << t.tooltip;
        EXPECT_EQ(t.control->GetTooltip(), t.tooltip);
    }
    // Tooltips only appear once FinishTooltips has run after attaching, so this also checks that
    // the instrument called it.
    EXPECT_TRUE(shared->Graphics()->TooltipsEnabled());
}

TEST_F(EditorBuilderTest, StartsWithTheFirstTextsOfTheKeptControls)
{
    const EditorControls& parts = shared->EditorParts();
    // These texts are set when the controls are built, before any window tick, so they show what
    // the editor displays before the first update.
    EXPECT_EQ(FirstText(*parts.maxLevel), "MAXIMUM AUDIO LEVEL: -oo dB");
    EXPECT_EQ(FirstText(*parts.hostInfo),
              "HOST SAMPLE RATE: 44100.00 Hz    TEMPO: 120.000 BPM    BLOCKSIZE: 1024 samples");
    // The value texts show program 0 from the start.
    EXPECT_EQ(FirstText(*parts.bendRangeText), "+/- 2");
    EXPECT_EQ(FirstText(*parts.zoomText), "100 %");
    EXPECT_EQ(FirstText(*parts.bitCrushText), "64.0bit");
    EXPECT_EQ(FirstText(*parts.sampleRateText), "44100Hz");
    EXPECT_EQ(FirstText(*parts.gateText), "-oodB");
    EXPECT_EQ(FirstText(*parts.noteBaseText), "0.0 Hz (-)");
    EXPECT_EQ(FirstText(*parts.oscNumber[2]), "01"); // oscillator 3's waveform number
}

TEST_F(EditorBuilderTest, BindsNoControlToTheUnplacedIds)
{
    IGraphics& g = *shared->Graphics();
    for (int i = 0; i < g.NControls(); ++i) {
        // A control bound to 77, 78 or any id of 140 or more fails the test; the check covers
        // every control in the window, not only the paged ones.
        const int id = g.GetControl(i)->ParamIdx();
        EXPECT_TRUE(id != 77 && id != 78 && id < 140) << "control " << i << " bound to " << id;
    }
}

TEST_F(EditorBuilderTest, ShowsOnlyTheSynthPageAtStart)
{
    const GroxWenlo& plug = *shared;
    IGraphics& g = *plug.Graphics();
    int visible = 0;
    for (int i = 0; i < g.NControls(); ++i) {
        // Hidden must match "on page 1 or 2" exactly; the unpaged controls (page -1) count as
        // visible with the synth page.
        const bool hidden = g.GetControl(i)->IsHidden();
        visible += hidden ? 0 : 1;
        EXPECT_EQ(hidden, PageOf(plug, i) > 0) << "control " << i;
        const IControl* c = g.GetControl(i);
        const EditorControls& kept = plug.EditorParts();
        // Only knobs a mode switch makes inactive are greyed, as program 0 sets them.
        const bool greyable = c == kept.limiterKnob || c == kept.phaserRateKnob ||
                              c == kept.lfoFrequencyKnobs[0] || c == kept.lfoFrequencyKnobs[1] ||
                              c == kept.lfoFrequencyKnobs[2];
        // Any other greyed control means the build or program 0 disabled something not tied to a
        // mode switch.
        if (!greyable) {
            EXPECT_FALSE(c->IsGrayedOut()) << "control " << i;
        }
    }
    // 427 synth controls plus the five unpaged ones; the 24 on the scope and about pages stay
    // hidden.
    EXPECT_EQ(visible, 427 + 5);
    const EditorControls& parts = plug.EditorParts();
    // Frame 1 is the lit tab state: only the synth tab starts lit.
    EXPECT_EQ(parts.tabs[0]->CurrentFrame(), 1);
    EXPECT_EQ(parts.tabs[1]->CurrentFrame(), 0);
    EXPECT_EQ(parts.tabs[2]->CurrentFrame(), 0);
}

TEST(EditorBuilder, ShowsTheDeliverablesOwnLogoCentred)
{
    struct LogoCase {
        PlugFormat format;
        int id;
        IRECT rect;
    };
    // The three rectangles differ in width (125, 100 and 76 pixels), but each is centred near x
    // 610, e.g. (548 + 673) / 2 = 610.5.
    const LogoCase cases[] = {
        {PlugFormat::kVst2, 10019, {548, 690, 673, 767}},
        {PlugFormat::kVst3, 10018, {560, 690, 660, 754}},
        {PlugFormat::kStandalone, 10100, {572, 690, 648, 762}},
    };
    for (const LogoCase& c : cases) {
        EXPECT_EQ(EditorBuilder::LogoBitmapFor(c.format), c.id);
        // A fresh instrument per format, since the logo bitmap is chosen from the format when the
        // about page is built.
        GroxWenlo plug(c.format);
        // The logo is the fifth control of the about page.
        const IControl* logo = plug.Graphics()->GetControl(plug.EditorParts().pages[2][4]);
        EXPECT_EQ(logo->GetRECT(), c.rect);
    }
}

TEST_F(EditorBuilderTest, ReadoutsFormatTheParameterValues)
{
    GroxWenlo& plug = *shared;
    struct ReadoutCase {
        int id;
        double normalized;
        const char* text;
    };
    const ReadoutCase cases[] = {
        {13, 0.25, "5.000Hz"},  // "Osc1 LFO1 Freq."
        {123, 0.5, "2000.0Hz"}, // "Ring Modulation Frequency"
        {67, 1.0, "5.000s"},    // "Volume Envelope Duration"
        {80, 1.0, "2.0dB"},     // the sub layer reaches 1.259
    };
    // A synced LFO's rate follows the tempo whatever is set, so sync goes off first.
    plug.SetParamFromHost(Vorelan::ParamId::kOsc1LfoTempoSync, 0.0);
    // Each case sets one normalized value and ticks the window, so the caption refreshes its text
    // before it is read.
    for (const ReadoutCase& c : cases) {
        plug.SetParamFromHost(c.id, c.normalized);
        Window(plug).Tick();
        const auto* readout = dynamic_cast<IVlCaptionControl*>(Find(plug, c.id, "IVlCaption"));
        ASSERT_NE(readout, nullptr) << c.id;
        EXPECT_EQ(readout->GetText(), c.text) << c.id;
    }
}

TEST_F(EditorBuilderTest, KnobAtTheTopOfItsRangeDrawsItsLastFrame)
{
    GroxWenlo& plug = *shared;
    // Set takes a plain (not normalized) value; per the readout case above, 1.259 is this
    // parameter's top, so the knob's normalized value should be exactly 1.0.
    plug.GetParam(80)->Set(1.259);
    plug.RedrawParamControls();
    plug.EditorTick();
    const auto* knob = dynamic_cast<IKnobMultiControl*>(Find(plug, 80, "IKnobMultiControl"));
    ASSERT_NE(knob, nullptr);
    EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0);
    // Frame 127 of the strip is what lands in the knob's rectangle (over the artwork).
    IGraphicsHeadless& window = Window(plug);
    window.Tick();
    const IBitmapRef& strip = knob->GetBitmap();
    const IRECT r = knob->GetRECT();
    int matching = 0;
    for (int y = 0; y < r.H(); ++y)
        for (int x = 0; x < r.W(); ++x) {
            // The strip stacks frames vertically, so frame k begins at row k * H; 127 is the last
            // of 128 frames.
            const uint32_t source = strip.image->GetPixel(x, 127 * r.H() + y);
            // Only opaque strip pixels are compared, because translucent ones blend with the
            // artwork beneath and cannot match exactly.
            if (source >> 24 == 255)
                matching += window.GetDrawBitmap().GetPixel(r.L + x, r.T + y) == source;
        }
    // More than a third of the knob's pixels must match frame 127, which tolerates edges while
    // ruling out a lower frame.
    EXPECT_GT(matching, r.W() * r.H() / 3);
}

TEST(EditorInteraction, DraggingAKnobChangesItsParameterAndTellsTheHost)
{
    GroxWenlo plug;
    RecordingHost host;
    plug.SetHost(&host);
    IGraphicsHeadless& window = Window(plug);
    const double before = plug.GetParam(4)->GetNormalized();
    // Oscillator 1's volume knob at (596, 146): 30 pixels up.
    window.Drag(611, 161, 611, 131, 3);
    const double after = plug.GetParam(4)->GetNormalized();
    // The expected change is 30 pixels / 30 / 4 = 0.25 of the range, clamped at 1.0 when the knob
    // starts near its top.
    EXPECT_NEAR(after, std::min(1.0, before + 30.0 / 30.0 / 4.0), 1e-9);
    ASSERT_FALSE(host.reports.empty());
    // The last report must be this knob's parameter with the value the instrument now holds.
    EXPECT_EQ(host.reports.back().first, 4);
    EXPECT_NEAR(host.reports.back().second, after, 1e-12);
    // Detaching before the RecordingHost goes out of scope keeps the instrument from reporting to
    // a destroyed object.
    plug.SetHost(nullptr);
}

TEST(EditorInteraction, ATabClickHidesOnePageAndShowsAnother)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    const EditorControls& parts = plug.EditorParts();
    const auto pageVisible = [&](int page) {
        for (int i : parts.pages[page])
            if (plug.Graphics()->GetControl(i)->IsHidden())
                return false;
        return true;
    };
    const auto pageHidden = [&](int page) {
        for (int i : parts.pages[page])
            if (!plug.Graphics()->GetControl(i)->IsHidden())
                return false;
        return true;
    };
    // The tabs span y 793 to 818 and split x into 482-567, 567-652 and 652-737, so x 600 hits
    // scope, 690 about, and 520 synth.
    window.Click(600, 805); // scope tab
    EXPECT_EQ(plug.CurrentPage(), 1);
    EXPECT_TRUE(pageVisible(1));
    EXPECT_TRUE(pageHidden(0));
    EXPECT_TRUE(pageHidden(2));
    EXPECT_EQ(parts.tabs[0]->CurrentFrame(), 0);
    EXPECT_EQ(parts.tabs[1]->CurrentFrame(), 1);

    window.Click(690, 805); // about tab
    EXPECT_EQ(plug.CurrentPage(), 2);
    EXPECT_TRUE(pageVisible(2));
    EXPECT_TRUE(pageHidden(1));
    EXPECT_EQ(parts.tabs[1]->CurrentFrame(), 0);
    EXPECT_EQ(parts.tabs[2]->CurrentFrame(), 1);

    window.Click(520, 805); // back to the synth page
    EXPECT_EQ(plug.CurrentPage(), 0);
    EXPECT_TRUE(pageVisible(0));
    EXPECT_TRUE(pageHidden(2));
}

// Renders blocks with key 36 held at full velocity.
void RenderLoud(GroxWenlo& plug, int blocks)
{
    // Resets to 44100 Hz with 512-sample blocks before the note, so every call renders one full
    // block.
    plug.Reset(44100.0, 512);
    // Status 0x90 is a MIDI note-on; key 36 at velocity 127 keeps sounding through every block
    // since no note-off follows.
    plug.ProcessMidiMessage(IMidiEvent{0, 0x90, 36, 127});
    std::vector<double> left(512);
    std::vector<double> right(512);
    double* outputs[2] = {left.data(), right.data()};
    // A null input pointer: the instrument renders from the note alone.
    for (int b = 0; b < blocks; ++b)
        plug.ProcessBlock(nullptr, outputs, 512);
}

TEST(EditorInteraction, LevelDisplaysFollowTheRendersPeaks)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    const EditorControls& parts = plug.EditorParts();
    window.Tick();
    EXPECT_EQ(parts.maxLevel->GetText(), "MAXIMUM AUDIO LEVEL: -oo dB");

    // The maximum level line on the synth page.
    RenderLoud(plug, 8);
    const double peak = std::max(plug.PeakLeft(), plug.PeakRight());
    ASSERT_GT(peak, 0.0);
    window.Tick();
    // The expected text comes from TextForPeak rather than a literal, because the peak value
    // depends on the render.
    EXPECT_EQ(parts.maxLevel->GetText(), IVlMaxLevelText::TextForPeak(peak));

    // The reset button clears the peaks and the line follows.
    window.Click(760, 765);
    window.Tick();
    EXPECT_EQ(parts.maxLevel->GetText(), "MAXIMUM AUDIO LEVEL: -oo dB");

    // The eyes on the about page: dark at rest, red while the render feeds the follower.
    window.Click(690, 805);
    window.Tick();
    // (490, 234) lies in the left eye's triangle: fx = 8/88 and fy = 40/44 give fy >= fx; at rest
    // that pixel is opaque black.
    EXPECT_EQ(window.GetDrawBitmap().GetPixel(490, 234), 0xFF000000u);
    RenderLoud(plug, 8);
    EXPECT_GT(plug.FollowerLevel(true), 0.0);
    window.Tick();
    const uint32_t eye = window.GetDrawBitmap().GetPixel(490, 234);
    EXPECT_GT((eye >> 16) & 0xFF, 0u); // lit red
    EXPECT_EQ(eye & 0x0000FFFFu, 0u);  // no green, no blue
}

TEST(EditorInteraction, ProgramSwitchesStepOneOrTenAndStopAtTheEnds)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    IMouseMod right;
    right.R = true;
    // Steps start from a known preset; a right-button click steps ten, a plain click one.
    ASSERT_TRUE(plug.RecallPreset(100));
    window.Click(850, 560, right); // next, right button: ten on
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 110);
    window.Click(650, 560); // previous
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 109);
    ASSERT_TRUE(plug.RecallPreset(120));
    // 120 + 10 would pass the end, and the index stays at 120 instead of clamping to the last
    // preset.
    window.Click(850, 560, right); // 130 is past the end: nothing
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 120);
}

// The About page's link buttons: every point is a click on one button at most, a button with
// nothing to open (WEB: the project has no web page; DOCS where no manual lies beside the
// module, as beside this test) is faded, says why and opens nothing.
TEST(EditorInteraction, AboutLinksNeverShareAClickAndExplainWhatTheyCannotOpen)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    plug.ShowAboutPage();
    window.Tick();
    IVlUrlButton* web = plug.EditorParts().aboutLinks[0];
    IVlUrlButton* docs = plug.EditorParts().aboutLinks[1];
    ASSERT_NE(web, nullptr);
    ASSERT_NE(docs, nullptr);
    // The rectangles do overlap, so the per-point loop below checks that hit testing, not the
    // rectangles, keeps the buttons apart.
    ASSERT_TRUE(web->GetRECT().Intersects(docs->GetRECT())); // the bitmaps do overlap
    int webPoints = 0;
    int docsPoints = 0;
    const IRECT both = web->GetRECT().Union(docs->GetRECT());
    for (int y = both.T; y < both.B; ++y)
        for (int x = both.L; x < both.R; ++x) {
            ASSERT_FALSE(web->IsHit(x, y) && docs->IsHit(x, y)) << x << "," << y;
            webPoints += web->IsHit(x, y) ? 1 : 0;
            docsPoints += docs->IsHit(x, y) ? 1 : 0;
        }
    // Each button answers to 95 * 100 points, the full area of one button, even though the overlap
    // is shared between them.
    EXPECT_EQ(webPoints, 95 * 100);
    EXPECT_EQ(docsPoints, 95 * 100);

    EXPECT_FALSE(web->HasAddress());
    // A blend weight below 1.0 is the faded look of a button with nothing to open.
    EXPECT_LT(web->GetBlend().weight, 1.0f);
    EXPECT_NE(web->GetTooltip().find("no web page"), std::string::npos);
    EXPECT_FALSE(docs->HasAddress());
    EXPECT_NE(docs->GetTooltip().find("GroxWenlo-Manual.html"), std::string::npos);
    window.Click(web->GetRECT().MW(), web->GetRECT().MH());
    // Ten pixels in from the docs button's right edge, clear of the web button's centre; neither
    // click may open any link.
    window.Click(docs->GetRECT().R - 10, docs->GetRECT().MH());
    EXPECT_TRUE(window.OpenedLinks().empty());
}

// However a page is asked for (its tab, or the standalone's Help > About calling the
// instrument), its tab is the one lit.
TEST(EditorInteraction, TheShownPagesTabIsLit)
{
    GroxWenlo plug;
    Window(plug);
    const EditorControls& parts = plug.EditorParts();
    // The about page appears twice, so the last pass checks switching to it from the synth page
    // rather than only from start.
    for (int page : {EditorControls::kAboutPage, EditorControls::kScopePage,
                     EditorControls::kSynthPage, EditorControls::kAboutPage}) {
        if (page == EditorControls::kAboutPage)
            plug.ShowAboutPage();
        else if (page == EditorControls::kScopePage)
            plug.ShowScopePage();
        else
            plug.ShowSynthPage();
        // The comparison tab == page relies on the page constants equalling the tab indexes: synth
        // 0, scope 1, about 2.
        for (int tab = 0; tab < 3; ++tab)
            EXPECT_EQ(parts.tabs[tab]->GetValue(), tab == page ? 1.0 : 0.0)
                << "page " << page << " tab " << tab;
    }
}

TEST(EditorInteraction, StepButtonsAndCopyArrowsSendTheirParameters)
{
    GroxWenlo plug;
    RecordingHost host;
    plug.SetHost(&host);
    IGraphicsHeadless& window = Window(plug);

    // Puts parameter 11 on its last type so that the next step must wrap.
    plug.SetParamFromGui(11, 1.0);
    // A wrapping step past the last value goes to 0.0 and must change both the live parameter and
    // the program's stored value.
    window.Click(270, 150); // oscillator 1's left filter type: wraps from the last type
    EXPECT_DOUBLE_EQ(plug.GetParam(11)->GetNormalized(), 0.0);
    EXPECT_DOUBLE_EQ(plug.ProgramValue(11), 0.0);

    host.reports.clear();
    window.Click(350, 512); // volume envelope to filter envelope
    std::vector<int> ids;
    for (const auto& report : host.reports)
        ids.push_back(report.first);
    // The copy reports exactly five parameters, in ascending order, each taking the value of the
    // source parameter seven ids lower.
    EXPECT_EQ(ids, (std::vector<int>{70, 71, 72, 73, 74}));
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(plug.ProgramValue(70 + i), plug.ProgramValue(63 + i));
    plug.SetHost(nullptr);
}

TEST(EditorArt, EveryBitmapHasItsTablesSizeAndFrames)
{
    struct Known {
        int id, frames, width, height;
    };
    // A few rows of the bitmap table, as a check on the table itself.
    const Known known[] = {{3044, 7, 35, 245},    {1010, 3, 64, 75},     {2001, 1, 151, 151},
                           {10010, 1, 1220, 835}, {10011, 1, 1140, 800}, {3052, 128, 50, 6400},
                           {10017, 2, 20, 40}};
    for (const Known& k : known) {
        const EditorArtResource* art = FindEditorArt(k.id);
        ASSERT_NE(art, nullptr) << k.id;
        EXPECT_EQ(art->frames, k.frames);
        EXPECT_EQ(art->width, k.width);
        EXPECT_EQ(art->height, k.height);
    }
    // Every one of the 107 entries must decode and match its table size, so a wrong width, height
    // or frame count fails here.
    EXPECT_EQ(EditorArtResources().size(), 107u);
    for (const EditorArtResource& art : EditorArtResources()) {
        LiceBitmap image;
        std::string error;
        ASSERT_TRUE(DecodePng(art.png, art.pngSize, image, error)) << art.fileName << error;
        EXPECT_EQ(image.Width(), art.width) << art.fileName;
        EXPECT_EQ(image.Height(), art.height) << art.fileName;
        EXPECT_EQ(art.height % art.frames, 0) << art.fileName;
    }
    // The window background is opaque everywhere; it is drawn as a plain copy.
    const EditorArtResource* background = FindEditorArt(10010);
    LiceBitmap image;
    std::string error;
    ASSERT_TRUE(DecodePng(background->png, background->pngSize, image, error));
    // An alpha byte of 255 on every pixel allows the background to be copied without blending.
    for (int i = 0; i < image.Width() * image.Height(); ++i)
        ASSERT_EQ(image.Pixels()[i] >> 24, 255u) << "pixel " << i;
}

TEST(EditorArt, TheLogoIsOpenWhereTheLevelEyesAre)
{
    const EditorArtResource* logo = FindEditorArt(10004);
    LiceBitmap image;
    std::string error;
    ASSERT_TRUE(DecodePng(logo->png, logo->pngSize, image, error));
    // The logo sits at (240, 35); each eye's triangle is fully uncovered.
    for (const IRECT eye : {IRECT(482, 194, 570, 238), IRECT(649, 194, 737, 238)})
        for (int y = eye.T; y < eye.B; ++y)
            for (int x = eye.L; x < eye.R; ++x) {
                const bool left = eye.L == 482;
                // Inside the triangle whose right angle is at the lower outer corner.
                const double fx = static_cast<double>(x - eye.L) / eye.W();
                const double fy = static_cast<double>(y - eye.T) / eye.H();
                // The left eye's triangle lies below its top-left-to-bottom-right diagonal; the
                // right eye's is the mirror image.
                const bool inside = left ? fy >= fx : fy >= 1.0 - fx;
                if (inside) {
                    // Window point (x, y) is logo pixel (x - 240, y - 35); for example, the left
                    // eye's corner (482, 194) reads logo pixel (242, 159).
                    ASSERT_EQ(image.GetPixel(x - 240, y - 35) >> 24, 0u) << x << "," << y;
                }
            }
}

// Every bitmap's first, middle and last frame side by side on a grey sheet, for looking at the
// art (the four large pictures are seen on the pages).
TEST(EditorSnapshots, WritesASheetOfTheArt)
{
    LiceBitmap sheet(1220, 900, 0xFF505459u);
    int x = 4;
    int y = 4;
    int rowHeight = 0;
    for (const EditorArtResource& art : EditorArtResources()) {
        // Bitmaps wider than 400 pixels are left out; these are the large pictures seen on the
        // pages.
        if (art.width > 400)
            continue;
        LiceBitmap image;
        std::string error;
        ASSERT_TRUE(DecodePng(art.png, art.pngSize, image, error));
        const int frameHeight = art.height / art.frames;
        // For 128 frames this picks 0, 63 and 127; for a single frame all three are 0, and only
        // one is drawn.
        const int frames[3] = {0, (art.frames - 1) / 2, art.frames - 1};
        const int shown = art.frames == 1 ? 1 : (art.frames == 2 ? 2 : 3);
        const int width = shown * (art.width + 2);
        // Starts a new row when the group would run past the sheet's 1220-pixel width, moving down
        // by the tallest frame of the row plus four.
        if (x + width > sheet.Width()) {
            x = 4;
            y += rowHeight + 4;
            rowHeight = 0;
        }
        for (int k = 0; k < shown; ++k)
            BlitOnBitmap(sheet, image, x + k * (art.width + 2), y, 0,
                         frames[shown == 2 ? k * 2 : k] * frameHeight, art.width, frameHeight, 1.0f,
                         kLiceBlitUseAlpha);
        x += width + 6;
        rowHeight = std::max(rowHeight, frameHeight);
    }
    // GW_SNAPSHOT_FOLDER is a build-supplied path; the folder is created first so that writing the
    // file cannot fail for want of it.
    std::filesystem::create_directories(GW_SNAPSHOT_FOLDER);
    std::string error;
    EXPECT_TRUE(WritePngFile(std::string(GW_SNAPSHOT_FOLDER) + "/editor_art.png", sheet, error))
        << error;
}

TEST(EditorSnapshots, WritesTheThreePages)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    std::filesystem::create_directories(GW_SNAPSHOT_FOLDER);
    const std::string folder = GW_SNAPSHOT_FOLDER;
    // A tick before each write so that the window's picture shows the page just selected.
    window.Tick();
    EXPECT_TRUE(window.WritePng(folder + "/editor_synth.png"));
    window.Click(600, 805); // the scope tab
    window.Tick();
    EXPECT_TRUE(window.WritePng(folder + "/editor_scope.png"));
    window.Click(690, 805); // the about tab
    window.Tick();
    EXPECT_TRUE(window.WritePng(folder + "/editor_about.png"));
}

} // namespace
