// The editor following the instrument: value texts, curve displays, the drawable curve and its
// menu, the program and choice menus, and the oscilloscope page, on the headless back end.
#include "controls/IVlCurve2.h"
#include "controls/IVlHostInfoText.h"
#include "controls/IVlMenuBox.h"
#include "controls/IVlPlayButton.h"
#include "controls/IVlWaveDrawer.h"
#include "engine/distortion/DistortionType.h"
#include "engine/voice/OscFilterUnit.h"
#include "engine/voice/VoiceModeLists.h"
#include "platform/crt/testing/TempFolder.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/iplug/IMidiEvent.h"
#include "plugin/GroxWenlo.h"
#include "plugin/VoiceManager.h"
#include "plugin/testing/RecordingHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using gw_test::RecordingHost;

namespace {

IGraphicsHeadless& Window(GroxWenlo& plug)
{
    return dynamic_cast<IGraphicsHeadless&>(*plug.Graphics());
}

IMouseMod RightButton()
{
    IMouseMod mod;
    mod.R = true;
    return mod;
}

// Renders blocks of 512 frames; returns the sum of squares of the left output.
double Render(GroxWenlo& plug, int blocks)
{
    std::vector<double> left(512);
    std::vector<double> right(512);
    double* outputs[2] = {left.data(), right.data()};
    double energy = 0.0;
    for (int b = 0; b < blocks; ++b) {
        plug.ProcessBlock(nullptr, outputs, 512);
        for (double v : left)
            energy += v * v;
    }
    return energy;
}

std::vector<double> StageCurve(GroxWenlo& plug, int stage)
{
    const Vorelan::TransferCurve* curve = plug.Stage(stage).distortion.CurrentCurve();
    std::vector<double> points;
    for (int i = 0; curve != nullptr && i < curve->count; ++i)
        points.push_back(curve->base[i]);
    return points;
}

// The 512 curve doubles of a written state chunk.
std::vector<double> StateCurve(GroxWenlo& plug)
{
    IStateChunk chunk;
    EXPECT_TRUE(plug.WriteStateChunk(chunk));
    std::vector<double> points(GroxWenlo::kCurvePoints);
    for (int i = 0; i < GroxWenlo::kCurvePoints; ++i)
        chunk.GetDouble(points[static_cast<size_t>(i)], 4 + 8 * i);
    return points;
}

// A user edit, and the editor's tick that shows it.
void Edit(GroxWenlo& plug, int id, double value)
{
    plug.SetParamFromGui(id, value);
    plug.EditorTick();
}

} // namespace

// ---- value texts ---------------------------------------------------------------------------

TEST(ValueTexts, CaptionsShowTheFormattedValueOfEachChange)
{
    GroxWenlo plug;
    plug.Reset(44100.0, 1024);
    const EditorControls& e = plug.EditorParts();
    struct Case {
        int id;
        double value;
        ITextControl* caption;
        const char* text;
    };
    const Case cases[] = {
        {8, 0.3, e.filterBalance[0], "70.0% / 30.0%"},
        {50, 1.0, e.filterBalance[2], "0.0% / 100.0%"},
        {115, 0.3, e.filterBalance[3], "70.0% / 30.0%"},
        {96, 0.5, e.equalizerTexts[0], "0.0dB"},
        {98, 1.0, e.equalizerTexts[2], "24.0dB"},
        {99, 0.0, e.equalizerTexts[3], "100.0% LP"},
        {99, 0.5, e.equalizerTexts[3], "0.0% HP"},
        {110, 1.0, e.bitCrushText, "64.0bit"},
        {110, 0.5, e.bitCrushText, "16.8bit"},
        {111, 0.5, e.sampleRateText, "5512Hz"},
        {111, 1.0, e.sampleRateText, "44100Hz"},
        {112, 0.0, e.gateText, "-oodB"},
        {112, 0.5, e.gateText, "-24.1dB"},
        {69, 0.0, e.volumeEnvelopeTexts[4], "-oo dB"},
        {69, 1.0, e.volumeEnvelopeTexts[4], "0.0dB"},
        {69, 0.5, e.volumeEnvelopeTexts[4], "-6.0dB"},
        {76, 0.5, e.filterEnvelopeTexts[4], "-6.0dB"},
        {68, 0.25, e.volumeEnvelopeTexts[3], "0.250"},
        {63, 0.0, e.volumeEnvelopeTexts[0], "0.000 s"},
        {1, 1.0, e.oscNumber[0], "41"},
        {1, 0.0, e.oscNumber[0], "01"},
        {43, 0.5, e.oscNumber[2], "21"},
        {93, 1.0, e.unisonVoices, "2"},
        {93, 0.0, e.unisonVoices, "1"},
        {104, 0.0, e.interpolationText, "[no interpolation]"},
        {104, 1.0 / 3.0, e.interpolationText, "[linear interpolation]"},
        {120, 0.0, e.filterTransitionText, "Slow"},
        {120, 0.5, e.filterTransitionText, "Medium"},
        {120, 1.0, e.filterTransitionText, "Fast"},
        {124, 0.25, e.ringFormText, "Pulse"},
        {124, 1.0, e.ringFormText, "Sine3"},
    };
    for (const Case& c : cases) {
        Edit(plug, c.id, c.value);
        ASSERT_NE(c.caption, nullptr) << "id " << c.id;
        EXPECT_EQ(c.caption->GetText(), c.text) << "id " << c.id << " at " << c.value;
    }

    // The time captions show seconds: a longer attack, a longer time.
    Edit(plug, 63, 1.0);
    const std::string attack = e.volumeEnvelopeTexts[0]->GetText();
    EXPECT_NE(attack, "0.000 s");
    EXPECT_EQ(attack.substr(attack.size() - 2), " s");

    // The cutoff caption reads the filter's own frequency.
    Edit(plug, 116, 1.0);
    const std::string cutoff = e.filterCutoffText->GetText();
    EXPECT_EQ(cutoff.substr(cutoff.size() - 2), "Hz");
    Edit(plug, 116, 0.2);
    EXPECT_NE(e.filterCutoffText->GetText(), cutoff);
}

TEST(ValueTexts, AnUnchangedTextCausesNoRedraw)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    ITextControl* balance = plug.EditorParts().filterBalance[0];
    Edit(plug, 8, 0.3);
    window.Tick();
    ASSERT_FALSE(balance->IsDirty());
    Edit(plug, 8, 0.30001); // the same text to one decimal
    EXPECT_FALSE(balance->IsDirty());
    Edit(plug, 8, 0.4);
    EXPECT_TRUE(balance->IsDirty());
    EXPECT_EQ(balance->GetText(), "60.0% / 40.0%");
}

TEST(ValueTexts, ModeSwitchesGreyTheKnobsTheyMakeInactive)
{
    GroxWenlo plug;
    const EditorControls& e = plug.EditorParts();
    for (int id : {14, 15, 35, 36, 56, 57})
        Edit(plug, id, 0.0);
    Edit(plug, 133, 0.0); // limiter off
    EXPECT_TRUE(e.limiterKnob->IsGrayedOut());
    Edit(plug, 133, 1.0);
    EXPECT_FALSE(e.limiterKnob->IsGrayedOut());

    Edit(plug, 139, 0.5); // phaser follows the tempo
    EXPECT_TRUE(e.phaserRateKnob->IsGrayedOut());
    Edit(plug, 139, 0.0);
    EXPECT_FALSE(e.phaserRateKnob->IsGrayedOut());

    // A synced LFO greys its own knob; linked and synced, all three.
    Edit(plug, 36, 0.5);
    EXPECT_FALSE(e.lfoFrequencyKnobs[0]->IsGrayedOut());
    EXPECT_TRUE(e.lfoFrequencyKnobs[1]->IsGrayedOut());
    Edit(plug, 35, 1.0);
    for (IKnobMultiControl* knob : e.lfoFrequencyKnobs)
        EXPECT_TRUE(knob->IsGrayedOut());
}

TEST(ValueTexts, PreviewsFollowTheirParametersAndTheCurveViewSwitches)
{
    GroxWenlo plug;
    const EditorControls& e = plug.EditorParts();
    const EditorDisplayPoints& points = plug.DisplayPoints();

    // The shaper's parameters show its view in both curve controls, distortion ones switch back.
    Edit(plug, 107, 1.0);
    EXPECT_EQ(e.curveEditor->DrawMode(), 1);
    EXPECT_EQ(e.curvePreview->DrawMode(), 1);
    EXPECT_NE(e.shapeText->GetText(), "Sine");
    Edit(plug, 101, 0.7);
    EXPECT_EQ(e.curveEditor->DrawMode(), 0);
    EXPECT_EQ(e.curvePreview->DrawMode(), 0);

    // The waveform display shows another shape for another waveform.
    const std::vector<double> before(points.waveform[1], points.waveform[1] + 105);
    Edit(plug, 22, 0.5);
    EXPECT_NE(std::vector<double>(points.waveform[1], points.waveform[1] + 105), before);

    // The volume envelope display starts at 0 and rises with a longer attack.
    Edit(plug, 69, 1.0);
    Edit(plug, 63, 0.0);
    const double early = points.volumeEnvelope[3];
    Edit(plug, 63, 1.0);
    EXPECT_NE(points.volumeEnvelope[3], early);
}

// ---- the drawable curve ----------------------------------------------------------------

namespace {

constexpr int kCurveL = 837;
constexpr int kCurveT = 391;
constexpr int kCurveB = 519;

// Draws a straight stroke across the whole curve editor at screen row y, one column per move
// (a faster move fills ahead of the pointer and leaves the columns behind the press).
void Stroke(IGraphicsHeadless& window, int y)
{
    window.Drag(kCurveL, y, kCurveL + 127, y, 127);
}

} // namespace

TEST(CurveEditor, AStrokeReachesBothStagesTheStateAndTheSound)
{
    GroxWenlo plug;
    plug.Reset(44100.0, 512);
    IGraphicsHeadless& window = Window(plug);
    Edit(plug, 100, 1.0); // distortion on
    Edit(plug, 101, 1.0); // full amount
    plug.ProcessMidiMessage(IMidiEvent{0, 0x90, 48, 127});
    const double identityEnergy = Render(plug, 4);

    // A stroke a quarter of the height above the middle: curve value +0.5 everywhere.
    Stroke(window, kCurveT + 32);
    window.Tick(); // nothing renders: the paint hands the columns over
    for (int stage = 0; stage < 2; ++stage) {
        const std::vector<double> curve = StageCurve(plug, stage);
        ASSERT_EQ(curve.size(), 512u);
        for (size_t i = 0; i < curve.size(); ++i)
            ASSERT_NEAR(curve[i], 0.5, 1e-9) << "stage " << stage << " point " << i;
    }
    for (double v : StateCurve(plug))
        ASSERT_NEAR(v, 0.5, 1e-9);

    // The render plays the flat curve: a constant, so the sound changes.
    plug.ProcessMidiMessage(IMidiEvent{0, 0x90, 48, 127});
    const double drawnEnergy = Render(plug, 4);
    EXPECT_GT(std::abs(drawnEnergy - identityEnergy), 1e-3 * identityEnergy);

    // While a host processes, the render hands the stroke over, not the paint.
    plug.ActivationChanged(true);
    Stroke(window, kCurveB - 32); // value -0.5
    window.Tick();
    EXPECT_NEAR(StageCurve(plug, 1)[100], 0.5, 1e-9);
    Render(plug, 1);
    EXPECT_NEAR(StageCurve(plug, 1)[100], -0.5, 1e-9);
    EXPECT_NEAR(StageCurve(plug, 0)[100], -0.5, 1e-9);
}

TEST(CurveEditor, ClicksAndDragsWriteTheColumnsTheyHit)
{
    // Untouched columns hold the identity, screen sense.
    const IVlCurve2 fresh(nullptr, nullptr, IRECT(0, 0, 128, 128), nullptr, nullptr, 0);
    EXPECT_DOUBLE_EQ(fresh.Column(0), 1.0);
    EXPECT_DOUBLE_EQ(fresh.Column(64), 0.0);
    EXPECT_DOUBLE_EQ(fresh.Column(127), 1.0 - 2.0 * 127 / 128);

    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    IVlCurve2& editor = *plug.EditorParts().curveEditor;
    ASSERT_EQ(editor.Columns(), 128);
    const double untouched = editor.Column(21);
    window.Click(kCurveL + 20, (kCurveT + kCurveB) / 2); // the middle writes 0 into one column
    EXPECT_DOUBLE_EQ(editor.Column(20), 0.0);
    EXPECT_DOUBLE_EQ(editor.Column(21), untouched);
    window.Click(kCurveL + 30, kCurveT); // the top edge writes -1
    EXPECT_DOUBLE_EQ(editor.Column(30), -1.0);

    // A drag right by 5 from column 10 fills 11-15 and blends column 9.
    const double nine = editor.Column(9);
    window.Drag(kCurveL + 5, kCurveT, kCurveL + 10, kCurveT + 64);
    EXPECT_DOUBLE_EQ(editor.Column(10), 0.0);
    EXPECT_DOUBLE_EQ(editor.Column(15), 0.0);
    EXPECT_DOUBLE_EQ(editor.Column(9), 0.3 * nine);

    // Far outside, in both directions and in one event: nothing breaks, the edges hold.
    window.Drag(kCurveL + 64, kCurveT + 64, kCurveL + 100000, kCurveT + 100000);
    window.Drag(kCurveL + 64, kCurveT + 64, kCurveL - 100000, kCurveT - 100000);
    window.Drag(kCurveL + 120, kCurveT + 64, kCurveL + 2, kCurveB + 5000);
    for (int c = 0; c < editor.Columns(); ++c)
        ASSERT_TRUE(editor.Column(c) >= -1.0 && editor.Column(c) <= 1.0) << c;
    EXPECT_DOUBLE_EQ(editor.Column(1), 1.0); // the leftward fill reached column 1 at the bottom
    window.Tick();

    // The preview beside it draws but takes no strokes.
    IVlCurve2& preview = *plug.EditorParts().curvePreview;
    const double before = preview.Column(10);
    window.Click(preview.GetRECT().L + 10, preview.GetRECT().T);
    EXPECT_EQ(preview.Column(10), before);
    EXPECT_FALSE(editor.IsCurveChanged());
}

TEST(CurveEditor, MenuRowsDoWhatTheirLabelsSay)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    IVlCurve2& editor = *plug.EditorParts().curveEditor;
    const IMenuModel& menu = editor.CurveMenu();
    const char* const labels[8] = {"Restore Curve",         "Smooth Curve",           "Add Noise",
                                   "Smooth Zero-Crossing",  "Reset (Restore Linear)", "",
                                   "Import Curve from CSV", "Export Curve to CSV"};
    ASSERT_EQ(menu.GetNItems(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(menu.GetItem(i)->text, labels[i]);

    const auto choose = [&](int row) {
        window.ScriptMenuChoice({row});
        window.Click(kCurveL + 10, kCurveT + 10, RightButton());
    };
    const auto stepped = [&] {
        std::vector<double> curve = StageCurve(plug, 0);
        EXPECT_EQ(curve, StageCurve(plug, 1)); // both stages hold one curve
        // The editor's columns show the curve (screen sense).
        EXPECT_DOUBLE_EQ(editor.Column(64), -curve[256]);
        return curve;
    };

    Edit(plug, 102, 10.0 / 41.0); // a type with a shaped table
    const std::vector<double> table = stepped();
    Stroke(window, kCurveT + 10);
    window.Tick();
    ASSERT_NE(StageCurve(plug, 0), table);

    choose(IVlCurve2::kRestoreRow);
    EXPECT_EQ(stepped(), table);

    choose(IVlCurve2::kLinearRow);
    const std::vector<double> linear = stepped();
    EXPECT_NEAR(linear.front(), -1.0, 1e-12);
    EXPECT_NEAR(linear.back(), 1.0, 1e-12);
    EXPECT_NEAR(linear[256] - linear[255], 2.0 / 511, 1e-12);

    choose(IVlCurve2::kNoiseRow);
    const std::vector<double> noisy = stepped();
    EXPECT_NE(noisy, linear);
    for (size_t i = 0; i < noisy.size(); ++i)
        ASSERT_LE(std::abs(noisy[i] - linear[i]), 0.0777 + 1e-12);

    choose(IVlCurve2::kSmoothRow);
    const std::vector<double> smooth = stepped();
    double roughBefore = 0.0;
    double roughAfter = 0.0;
    for (size_t i = 1; i + 1 < smooth.size(); ++i) {
        roughBefore += std::abs(noisy[i + 1] - 2 * noisy[i] + noisy[i - 1]);
        roughAfter += std::abs(smooth[i + 1] - 2 * smooth[i] + smooth[i - 1]);
    }
    EXPECT_LT(roughAfter, roughBefore / 2);

    choose(IVlCurve2::kZeroCrossingRow);
    const std::vector<double> tapered = stepped();
    EXPECT_LT(std::abs(tapered[258]), std::abs(smooth[258]) + 1e-12);

    // The separator changes nothing and opens no dialog.
    choose(5);
    EXPECT_EQ(StageCurve(plug, 0), tapered);
    EXPECT_TRUE(window.FileDialogs().empty());

    // Export writes the curve to the file chosen; import brings it back into both stages and
    // the editor's columns.
    crt_testing::TempFolder folder;
    const std::string csv = folder / "tapered.csv";
    window.ScriptFileChoice(csv);
    choose(IVlCurve2::kExportRow);
    ASSERT_EQ(window.FileDialogs().size(), 1U);
    choose(IVlCurve2::kLinearRow);
    ASSERT_NE(StageCurve(plug, 0), tapered);
    window.ScriptFileChoice(csv);
    choose(IVlCurve2::kImportRow);
    const std::vector<double> imported = stepped();
    for (size_t i = 0; i < imported.size(); ++i)
        ASSERT_NEAR(imported[i], tapered[i], 1e-9) << i;

    // While a host processes, an operation waits for the next block.
    plug.Reset(44100.0, 512);
    plug.ActivationChanged(true);
    choose(IVlCurve2::kRestoreRow);
    EXPECT_EQ(StageCurve(plug, 0), imported);
    Render(plug, 1);
    EXPECT_EQ(StageCurve(plug, 0), table);
    EXPECT_EQ(StageCurve(plug, 1), table);
}

TEST(CurveEditor, ResamplingAndRefreshGiveTheColumnsBack)
{
    GroxWenlo plug;
    IVlCurve2& editor = *plug.EditorParts().curveEditor;
    // All columns equal: every point is minus that value, clamped.
    for (double v : {0.25, -0.75, 1.0}) {
        for (int c = 0; c < editor.Columns(); ++c)
            editor.SetColumn(c, v);
        plug.ApplyDrawnCurve();
        for (double point : StageCurve(plug, 1))
            ASSERT_NEAR(point, -v, 1e-12);
    }
    // A drawn shape goes out and comes back column for column.
    std::vector<double> drawn;
    for (int c = 0; c < editor.Columns(); ++c) {
        drawn.push_back(std::sin(c * 0.1) * 0.9);
        editor.SetColumn(c, drawn.back());
    }
    plug.ApplyDrawnCurve();
    plug.RefreshCurveDisplay();
    for (int c = 0; c < editor.Columns(); ++c)
        EXPECT_NEAR(editor.Column(c), drawn[static_cast<size_t>(c)], 1e-12) << c;
}

// ---- menus --------------------------------------------------------------------------------

TEST(Menus, TheProgramMenuRecallsExactlyTheChosenProgram)
{
    GroxWenlo plug;
    RecordingHost host;
    plug.SetHost(&host);
    IGraphicsHeadless& window = Window(plug);
    const int boxX = 700;
    const int boxY = 560;

    // Program 47 lies in the first section (programs 15-60), entry 47 - 15.
    window.ScriptMenuChoice({14, 32});
    window.Click(boxX, boxY);
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 47);
    EXPECT_EQ(host.reports.size(), static_cast<size_t>(plug.NParams()));
    ASSERT_EQ(window.ShownMenus().size(), 1u);
    const std::vector<std::string>& top = window.ShownMenus()[0].texts;
    ASSERT_EQ(top.size(), 14u + 7u);
    EXPECT_EQ(top[0], "01: " + plug.GetPresetName(0));
    EXPECT_EQ(top[14], plug.GetPresetName(14)); // a section title holds the '#' name

    // A section title cannot be chosen; a top entry can.
    window.ScriptMenuChoice({14});
    window.Click(boxX, boxY);
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 47);
    window.ScriptMenuChoice({3});
    window.Click(boxX, boxY);
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 3);

    // The last section's last entry is the last program.
    window.ScriptMenuChoice({20, 27});
    window.Click(boxX, boxY);
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 127);

    // A right click renames the current program; the box shows it at once.
    window.ScriptTextEntry("Renamed Kick");
    window.Click(boxX, boxY, RightButton());
    EXPECT_EQ(plug.GetPresetName(127), "Renamed Kick");
    const auto* box = dynamic_cast<const IVlMenuBox*>(
        plug.Graphics()->GetControl(plug.Graphics()->GetMouseControlIdx(boxX, boxY)));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->BoxText(), "128: Renamed Kick");
    // A name longer than the field is cut whole characters short of it; the box to 32.
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "\xC3\xA9"; // two bytes each
    plug.ModifyCurrentPreset(longName);
    EXPECT_EQ(box->BoxText().size(), 5u + 2u * 27u); // "128: " and 27 more characters
    dynamic_cast<IControl*>(
        plug.Graphics()->GetControl(plug.Graphics()->GetMouseControlIdx(boxX, boxY)))
        ->TakeEnteredText(longName);
    EXPECT_EQ(plug.GetPresetName(127).size(), 254u);
}

// Answers that come later, as a window's do: nothing changes while the menu is open, and the
// choice takes effect (and reaches the host) when it is made.
TEST(Menus, ChoicesMadeLaterTakeEffectWhenMade)
{
    GroxWenlo plug;
    RecordingHost host;
    plug.SetHost(&host);
    IGraphicsHeadless& window = Window(plug);
    window.AnswerOnNextTick(true);
    const double waveform = plug.GetParam(1)->GetNormalized();
    window.ScriptMenuChoice({5});
    window.Click(140, 135); // oscillator 1's waveform box
    EXPECT_EQ(plug.GetParam(1)->GetNormalized(), waveform);
    EXPECT_TRUE(host.reports.empty());
    window.Tick();
    EXPECT_NEAR(plug.GetParam(1)->GetNormalized(), 5.0 / 40.0, 1e-12);
    ASSERT_FALSE(host.reports.empty());
    EXPECT_EQ(host.reports.front().first, 1);

    window.ScriptMenuChoice({3});
    window.Click(700, 560); // the program box
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 0);
    window.Tick();
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 3);
}

TEST(Menus, ChoiceMenusSetTheirParameter)
{
    GroxWenlo plug;
    RecordingHost host;
    plug.SetHost(&host);
    IGraphicsHeadless& window = Window(plug);
    struct Case {
        int x, y;     // a point in the box
        int entry;    // chosen popup entry
        int id;       // parameter set
        double value; // normalised value sent
        size_t entries;
    };
    const Case cases[] = {
        {140, 135, 5, 1, 5.0 / 40.0, 41},     // oscillator 1 waveform
        {170, 322, 2, 37, 0.5, 5},            // oscillator 2 LFO shape
        {280, 467, 4, 53, 1.0, 5},            // oscillator 3 left filter type
        {660, 320, 2, 118, 2.0 / 3.0, 4},     // filter unit filter 1
        {850, 320, 2, 119, 0.4, 6},           // filter unit filter 2
        {900, 377, 10, 102, 10.0 / 41.0, 42}, // distortion type
        {560, 737, 3, 86, 3.0 / 9.0, 10},     // note mode
    };
    for (const Case& c : cases) {
        host.reports.clear();
        const size_t shown = window.ShownMenus().size();
        window.ScriptMenuChoice({c.entry});
        window.Click(c.x, c.y);
        ASSERT_EQ(window.ShownMenus().size(), shown + 1) << "id " << c.id;
        EXPECT_EQ(window.ShownMenus().back().texts.size(), c.entries) << "id " << c.id;
        EXPECT_NEAR(plug.GetParam(c.id)->GetNormalized(), c.value, 1e-12) << "id " << c.id;
        ASSERT_FALSE(host.reports.empty());
        EXPECT_EQ(host.reports.front().first, c.id);
    }
    // The box texts: the distortion box counts from 00, its popup from 01.
    const auto boxAt = [&](int x, int y) {
        return dynamic_cast<const IVlMenuBox*>(
            plug.Graphics()->GetControl(plug.Graphics()->GetMouseControlIdx(x, y)));
    };
    Edit(plug, 102, 0.0);
    EXPECT_EQ(boxAt(900, 377)->BoxText(), std::string("00: ") + Vorelan::DistortionTypeName(0));
    window.ScriptMenuChoice({});
    window.Click(900, 377);
    EXPECT_EQ(window.ShownMenus().back().texts[0],
              std::string("01: ") + Vorelan::DistortionTypeName(0));
    // An oscillator filter at 0.75 shows type 3's short name and checks entry 3.
    Edit(plug, 11, 0.75);
    EXPECT_EQ(boxAt(280, 175)->BoxText(), Vorelan::OscFilterTypeShortName(3));
    window.ScriptMenuChoice({4});
    window.Click(280, 175);
    EXPECT_DOUBLE_EQ(plug.GetParam(11)->GetNormalized(), 1.0);
    Edit(plug, 119, 0.0);
    EXPECT_EQ(boxAt(850, 320)->BoxText(), "CH-HP12");
    Edit(plug, 118, 1.0);
    EXPECT_EQ(boxAt(660, 320)->BoxText(), "RBJ-BS");
    // Note modes with their frequencies, numbered.
    window.ScriptMenuChoice({});
    window.Click(560, 737);
    EXPECT_EQ(window.ShownMenus().back().texts[3], "04: " + Vorelan::NoteModeName(3));
}

TEST(EditorSnapshots, WritesTheSynthPageAfterAFewEdits)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    window.Tick();
    const std::pair<int, double> edits[] = {
        {1, 0.3},   {21, 1.0},  {22, 0.6},  {23, 0.8},  {43, 0.9},  {8, 0.3},  {63, 0.4},
        {64, 0.6},  {65, 0.5},  {70, 0.1},  {76, 0.5},  {89, 0.8},  {90, 0.6}, {100, 1.0},
        {101, 0.6}, {102, 0.2}, {110, 0.6}, {111, 0.7}, {112, 0.4}, {96, 0.8}, {99, 0.2},
    };
    for (const auto& [id, value] : edits)
        Edit(plug, id, value);
    // A wave drawn into the distortion curve.
    window.Drag(kCurveL, kCurveT + 100, kCurveL + 40, kCurveT + 30, 40);
    window.Drag(kCurveL + 40, kCurveT + 30, kCurveL + 127, kCurveT + 90, 87);
    window.Tick();
    EXPECT_TRUE(window.WritePng(std::string(GW_SNAPSHOT_FOLDER) + "/editor_synth_edited.png"));
}

TEST(ValueTexts, TheHostLineFollowsATempoChange)
{
    GroxWenlo plug;
    plug.Reset(44100.0, 512);
    IGraphicsHeadless& window = Window(plug);
    window.Tick();
    plug.SetHostTempo(140.0);
    Render(plug, 1); // the render notices the new tempo; the line follows at the editor's tick
    window.Tick();
    EXPECT_NE(plug.EditorParts().hostInfo->GetText().find("TEMPO: 140.000 BPM"), std::string::npos);
}

// The render only records a note; the editor's tick writes its caption, for MIDI notes and the
// PLAY button alike, and again for each different note.
TEST(ValueTexts, NoteBaseFrequencyFollowsEachNoteOn)
{
    GroxWenlo plug;
    plug.Reset(48000.0, 512);
    IGraphicsHeadless& window = Window(plug);
    window.Tick();
    const ITextControl& readout = *plug.EditorParts().noteBaseText;
    EXPECT_EQ(readout.GetText(), "0.0 Hz (-)");
    const auto expected = [&plug](int key) {
        char text[VoiceManager::kTextSize];
        VoiceManager::FormatBaseFrequencyText(plug.LastNoteFrequency(), key, text, sizeof text);
        return std::string(text);
    };

    plug.ProcessMidiMessage(IMidiEvent{0, 0x90, 60, 100});
    Render(plug, 1);
    EXPECT_EQ(readout.GetText(), "0.0 Hz (-)"); // nothing formatted on the audio thread
    window.Tick();
    EXPECT_EQ(readout.GetText(), expected(60));
    EXPECT_NE(readout.GetText().find("Hz [C5]"), std::string::npos);
    EXPECT_GT(plug.LastNoteFrequency(), 0.0);

    window.Click(plug.EditorParts().playButton->GetRECT().MW(),
                 plug.EditorParts().playButton->GetRECT().MH());
    Render(plug, 1);
    window.Tick();
    EXPECT_EQ(readout.GetText(), expected(IVlPlayButton::kAuditionNote));
    EXPECT_NE(readout.GetText().find("Hz [C4]"), std::string::npos);
}
