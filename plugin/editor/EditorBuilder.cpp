/*
 * Builds the editor's whole control tree: it loads the compiled-in bitmaps and adds each knob,
 * switch, text and custom control to the graphics at fixed pixel positions. Add gives each control
 * to the graphics and, while the member page is set, files its index under s.kept->pages[page].
 * Build sets page before each group: synth-page panels, then -1 for the tabs and the bottom frame,
 * which show on every page, then the about and scope pages. Those two pages hide their own lists
 * once built. Pointers that later code needs are stored in s.kept. FinishTooltips then replaces
 * tooltips on controls bound to a parameter.
 */
#include "plugin/editor/EditorBuilder.h"

#include "controls/IVlArrowActionButton.h"
#include "controls/IVlCaptionControl.h"
#include "controls/IVlCurve.h"
#include "controls/IVlCurve2.h"
#include "controls/IVlDistoPresetMenu.h"
#include "controls/IVlFileSelector.h"
#include "controls/IVlFilterUnitMenu.h"
#include "controls/IVlFreezeButton.h"
#include "controls/IVlGlobalTransposeKnob.h"
#include "controls/IVlHostInfoText.h"
#include "controls/IVlLfoSignalTypePresetMenu.h"
#include "controls/IVlMaxLevelText.h"
#include "controls/IVlModeSwitch.h"
#include "controls/IVlNoteBaseText.h"
#include "controls/IVlNoteModePresetMenu.h"
#include "controls/IVlPlayButton.h"
#include "controls/IVlPresetMenu.h"
#include "controls/IVlPresetSwitch.h"
#include "controls/IVlResetButton.h"
#include "controls/IVlRestoreCurveButton.h"
#include "controls/IVlRestorePresetButton.h"
#include "controls/IVlScopeHollowFilledSelectionButton.h"
#include "controls/IVlScopeWaveSelectionButton.h"
#include "controls/IVlSyncButton.h"
#include "controls/IVlTabButton.h"
#include "controls/IVlUrlButton.h"
#include "controls/IVlVuEyeDrawer.h"
#include "controls/IVlWaveDrawer.h"
#include "controls/IVlWaveformPresetMenu.h"
#include "controls/IVlZoomSwitch.h"
#include "controls/IZoomTextControl.h"
#include "platform/graphics/IBitmapControl.h"
#include "platform/graphics/ICaptionControl.h"
#include "platform/graphics/IFaderControl.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ISwitchControl.h"
#include "platform/graphics/ITextControl.h"
#include "plugin/ManualLocation.h"
#include "plugin/editor/EditorArtRegistry.h"

#include <utility>

namespace {

// Every OnOff switch uses this bitmap.
constexpr int kOnOffBitmap = 10017;
// Every Fader uses this handle bitmap.
constexpr int kSliderHandleBitmap = 4002;

// The link buttons of the about page: the project's own pages. Empty addresses open nothing.
// The project has no web page to give; the manual ships with the deliverables.
constexpr const char* kWebsitePrimary = "";
constexpr const char* kWebsiteFallback = "";
// Handed to the website button through ExplainMissingAddress.
constexpr const char* kNoWebsite = "GroxWenlo has no web page. DOCS opens the manual that comes "
                                   "with the plug-in.";
// Handed to the manual button through ExplainMissingAddress.
constexpr const char* kNoManual = "The manual (GroxWenlo-Manual.html) was not found beside the "
                                  "plug-in: install it with scripts/install-plugins.sh.";

// Widest texts in the crowded rows, pixels: neighbours' centres 40, 44 or 50 pixels apart keep
// a space's width (3 pixels) between them, and a text beside a panel edge keeps inside it.
constexpr int kRow40 = 37;
// The distortion panel's three columns, 44 pixels apart.
constexpr int kRow44 = 41;
// The limiter's two title lines.
constexpr int kRow50 = 47;

// A knob with a title above it and a readout below it; readout mode -1 is a stock caption, -2
// no readout.
struct KnobRow {
    // Parameter index. The oscillator tables add the per-oscillator offset o to it.
    int id;
    // bitmap, knobX and knobY are read only by BuildOutputPanel. The oscillator tables leave them
    // 0 and place their knobs from a separate list.
    int bitmap;
    int knobX, knobY;
    const char* title;
    int titleX, titleY;
    int readoutX, readoutY;
    // Passed to IVlCaptionControl as its format. Any negative value gives a stock Caption instead.
    int mode;
    double scale;
    const char* unit;
};

} // namespace

// Keeps the setup whose graphics, plug, kept, styles and points every builder call uses.
EditorBuilder::EditorBuilder(const Setup& setup) : s(setup) {}

// Takes the raw pointer before the move, because control is empty afterwards. The returned index
// is filed only when page is set and the index is not negative, so page -1 leaves a control out of
// every page list.
template <typename T> T* EditorBuilder::Add(std::unique_ptr<T> control)
{
    T* raw = control.get();
    const int index = s.graphics->AddControl(std::move(control));
    if (page >= 0 && index >= 0)
        s.kept->pages[page].push_back(index);
    return raw;
}

// An id missing from the compiled table gives an empty reference and loads nothing. The frame
// count comes from the table, so multi-frame knobs and switches can step through their stacked
// frames.
IBitmapRef EditorBuilder::Bitmap(int id)
{
    const EditorArtResource* art = FindEditorArt(id);
    if (art == nullptr)
        return {};
    return s.graphics->LoadResourceBitmap(id, art->fileName, art->frames);
}

// A plain picture at its natural size, tied to no parameter.
IControl* EditorBuilder::Frame(int bitmap, int x, int y)
{
    return Add(std::make_unique<IBitmapControl>(s.plug, x, y, Bitmap(bitmap)));
}

// A w by h box from (x, y) in the plain label style.
ITextControl* EditorBuilder::Text(int x, int y, const std::string& text, int w, int h)
{
    return Text(IRECT(x, y, x + w, y + h), text, s.styles->label);
}

ITextControl* EditorBuilder::Text(const IRECT& r, const std::string& text, const ITextStyle& style)
{
    return Add(std::make_unique<ITextControl>(s.plug, r, style, text));
}

IKnobMultiControl* EditorBuilder::Knob(int id, int bitmap, int x, int y)
{
    return Add(std::make_unique<IKnobMultiControl>(s.plug, x, y, id, Bitmap(bitmap)));
}

IControl* EditorBuilder::Switch(int id, int bitmap, int x, int y)
{
    return Add(std::make_unique<ISwitchControl>(s.plug, x, y, id, Bitmap(bitmap)));
}

IControl* EditorBuilder::OnOff(int id, int x, int y)
{
    return Switch(id, kOnOffBitmap, x, y);
}

// Uses a fixed 60 by 16 box, the same as Readout, so both kinds line up under their knobs.
IControl* EditorBuilder::Caption(int id, int x, int y)
{
    return Add(std::make_unique<ICaptionControl>(s.plug, IRECT(x, y, x + 60, y + 16), id,
                                                 s.styles->label));
}

// Returns the same pointer, so it can wrap a builder call in place.
template <typename T> T* EditorBuilder::Fit(T* control, int width)
{
    control->SetTextStyle(control->GetTextStyle().FittedTo(width));
    return control;
}

// The font is swapped after fitting, so the fitted style's other fields carry over.
template <typename T> T* EditorBuilder::Narrow(T* control, int width)
{
    ITextStyle style = control->GetTextStyle().FittedTo(width);
    style.font = ITextStyle::kNarrowFont;
    control->SetTextStyle(style);
    return control;
}

// Fits with an ellipsis. It is used for the waveform, distortion-curve and preset names, whose
// length changes while the editor runs.
template <typename T> T* EditorBuilder::FitName(T* control, int width)
{
    control->SetTextStyle(control->GetTextStyle().FittedTo(width, ITextStyle::kFitEllipsis));
    return control;
}

// Same box as Caption, but the text is formatted by IVlCaptionControl from mode, scale and unit.
IControl* EditorBuilder::Readout(int id, int x, int y, int mode, double scale,
                                 const std::string& unit)
{
    return Add(std::make_unique<IVlCaptionControl>(s.plug, s.instrument,
                                                   IRECT(x, y, x + 60, y + 16), id, s.styles->label,
                                                   mode, scale, 0.0, unit));
}

// Moves parameter id through steps positions in direction, and wraps at the ends only when wrap is
// set. Two Steps on one id make a previous/next pair.
IControl* EditorBuilder::Step(int id, int steps, int bitmap, int x, int y, bool wrap,
                              StepDirection direction, const std::string& tooltip)
{
    IControl* c = Add(std::make_unique<IVlModeSwitch>(s.plug, s.instrument, x, y, Bitmap(bitmap),
                                                      id, steps, wrap, direction));
    c->SetTooltip(tooltip);
    return c;
}

IControl* EditorBuilder::Fader(int id, int x, int y, int length)
{
    return Add(
        std::make_unique<IFaderControl>(s.plug, x, y, length, id, Bitmap(kSliderHandleBitmap)));
}

// kind picks the filter slot. The oscillators use 0 to 5 (left 2*index, right 2*index+1), and the
// effect section uses 6 and 7.
IControl* EditorBuilder::FilterMenu(const IRECT& r, int kind, const std::string& tooltip)
{
    IControl* c =
        Add(std::make_unique<IVlFilterUnitMenu>(s.plug, s.instrument, r, s.styles->label, kind));
    c->SetTooltip(tooltip);
    return c;
}

// points is the setup's display buffer for this curve. count values are read from it.
IVlCurve* EditorBuilder::Curve(const IRECT& r, const double* points, int count)
{
    return Add(std::make_unique<IVlCurve>(s.plug, r, points, count));
}

// Standalone, and any format not listed, share one logo.
int EditorBuilder::LogoBitmapFor(PlugFormat format) noexcept
{
    switch (format) {
    case PlugFormat::kVst3:
        return 10018;
    case PlugFormat::kVst2:
        return 10019;
    case PlugFormat::kStandalone:
    default:
        return 10100;
    }
}

void EditorBuilder::Build()
{
    // Runs before the first Bitmap load, so the registry already holds the table. Later builds
    // reuse the single registration.
    RegisterEditorArt();
    IGraphics& g = *s.graphics;

    // The background goes first while the list is empty, so no stored index moves.
    g.InsertControlFirst(std::make_unique<IBitmapControl>(s.plug, 0, 0, Bitmap(10010),
                                                          IBlend(IBlend::kBlendClobber, 1.0f)));

    // The main panel frame joins the synth page, so it hides with that page.
    page = EditorControls::kSynthPage;
    // (1220 - 1140) / 2 = 40 centres the 1140-pixel frame across the 1220-pixel window.
    Frame(10011, (1220 - 1140) / 2, 18);

    // The tabs show on every page, so they join no page list.
    page = -1;
    const int tabBitmaps[3] = {10016, 10015, 10014};
    const int tabX[3] = {482, 567, 652};
    // Tab p goes at tabX[p] with its own bitmap. Only tab 0 starts selected, and each tab is kept
    // in tabs[p].
    for (int p = 0; p < 3; ++p) {
        auto tab = std::make_unique<IVlTabButton>(s.plug, s.instrument, tabX[p], 793,
                                                  Bitmap(tabBitmaps[p]), p);
        tab->SetValue(p == 0 ? 1.0 : 0.0);
        s.kept->tabs[p] = Add(std::move(tab));
    }

    page = EditorControls::kSynthPage;
    BuildPitchEnvelopePanel();
    for (int k = 0; k < 3; ++k)
        BuildOscillatorPanel(k);
    BuildVolumeEnvelopePanel();
    BuildFilterEnvelopePanel();
    BuildUnisonPanel();
    BuildFmPanel();
    BuildTransposePanel();
    BuildSubOscillatorPanel();
    BuildPitchBendPanel();
    BuildFilterFxPanel();
    BuildModulationFxPanel();
    BuildDistortionPanel();
    BuildEqualizerPanel();
    BuildTempoDelayPanel();
    BuildOutputPanel();
    BuildPresetBrowser();
    BuildInfoDisplay();
    Frame(10001, 80, 627);

    // The frame at the bottom shows on every page.
    page = -1;
    Frame(10020, 70, 792);

    // Each of these pages hides its own list when it is done, so the synth page is the only one
    // showing after Build.
    page = EditorControls::kAboutPage;
    BuildAboutPage();
    page = EditorControls::kScopePage;
    BuildScopePage();
    // Reset, so controls added after Build join no page.
    page = -1;
}

// Enables tooltips. Then, for each control whose parameter index names a parameter, any tooltip
// set while building is replaced with that parameter's name. Controls without a parameter keep
// their earlier tooltip.
void EditorBuilder::FinishTooltips()
{
    IGraphics& g = *s.graphics;
    g.EnableTooltips(true);
    for (int i = 0; i < g.NControls(); ++i) {
        IControl* c = g.GetControl(i);
        if (const IParamRecord* param = s.plug->GetParam(c->ParamIdx()); param != nullptr)
            c->SetTooltip(param->GetName());
    }
}

// Four columns 56 pixels apart hold ids 89 to 92. Titles sit at y 130, captions at y 176, and
// knobs at y 139, 10 pixels right of each column.
void EditorBuilder::BuildPitchEnvelopePanel()
{
    static const char* const titles[4] = {"Amount", "Duration", "Power", "Down"};
    for (int i = 0; i < 4; ++i) {
        const int x = 653 + 56 * i;
        Text(x, 130, titles[i]);
        Caption(89 + i, x, 176);
    }
    Frame(2011, 658, 66);
    // Curve slot 0. The oscillators use slots 1 to 3, and the volume and filter envelopes use 4
    // and 5.
    s.kept->curves[0] = Curve(IRECT(668, 76, 866, 126), s.points->pitchEnvelope,
                              Vorelan::PitchEnvelope::kDisplayPoints);
    OnOff(88, 652, 56);
    for (int i = 0; i < 4; ++i)
        Knob(89 + i, 3045, 663 + 56 * i, 139);
}

// Each oscillator repeats one layout 145 pixels lower and 21 ids higher. Oscillator 2 (index 1)
// puts its Pitch knob, id 7, at id 28 and y 83 + 145 = 228.
void EditorBuilder::BuildOscillatorPanel(int index)
{
    const int dy = 145 * index;
    const int o = 21 * index; // id offset
    const auto y = [dy](int y0) { return y0 + dy; };

    // Frames 2008, 2009 and 2010 give each oscillator its own frame bitmap.
    Frame(2008 + index, 80, y(70));
    Frame(2015, 104, y(124));
    static const char* const numbers[3] = {"01", "02", "03"};
    s.kept->oscNumber[index] =
        Text(IRECT(92, y(78), 105, y(94)), numbers[index], s.styles->oscNumber[index]);
    // Curve slots 1 to 3 follow the pitch envelope's slot 0.
    s.kept->curves[1 + index] = Curve(IRECT(90, y(80), 195, y(120)), s.points->waveform[index],
                                      EditorDisplayPoints::kWaveformPoints);
    // A name stays clear of the arrow buttons at x 86-106 and 179-199.
    FitName(Add(std::make_unique<IVlWaveformPresetMenu>(s.plug, s.instrument,
                                                        IRECT(90, y(127), 195, y(143)),
                                                        s.styles->waveName[index], index)),
            66)
        ->SetTooltip("Waveform Selection");

    // Title, then readout (mode >= 0) or stock caption (-1).
    static const KnobRow rows[] = {
        {7, 0, 0, 0, "Pitch", 197, 69, 197, 113, 2, 1.0, ""},
        {3, 0, 0, 0, "Tune", 237, 69, 237, 113, 3, 1.0, ""},
        {2, 0, 0, 0, "Phase", 197, 132, 197, 176, 3, 1.0, ""},
        {13, 0, 0, 0, "Freq.", 421, 69, 421, 113, 5, 20.0, "Hz"},
        {9, 0, 0, 0, "Cutoff", 303, 76, 303, 131, -1, 1.0, ""},
        {10, 0, 0, 0, "Reso/BW", 358, 76, 358, 131, -1, 1.0, ""},
    };
    // This loop writes titles and readouts only. The knobs for the same ids come from the knobs
    // table further down.
    for (const KnobRow& r : rows) {
        // Oscillator 3's LFO frequency title has no full stop.
        Text(r.titleX, y(r.titleY), (r.id == 13 && index == 2) ? "Freq" : r.title);
        // Cutoff and Reso/BW get stock captions. The other rows get formatted readouts.
        if (r.mode < 0)
            Caption(o + r.id, r.readoutX, y(r.readoutY));
        else if (r.id == 13) // the LFO rate's "20.000Hz" takes what the depth beside it leaves
            Narrow(Readout(o + r.id, r.readoutX, y(r.readoutY), r.mode, r.scale, r.unit), 44);
        else
            Narrow(Readout(o + r.id, r.readoutX, y(r.readoutY), r.mode, r.scale, r.unit), kRow40);
    }
    // The track frame and the fader share the corner (318, y(146)). The fader's 82-pixel length
    // matches the balance text below it.
    Frame(4001, 318, y(146));
    Fader(o + 8, 318, y(146), 82);
    // Both filter type steppers cycle 5 positions and wrap at the ends.
    Step(o + 11, 5, 5003, 261, y(143), true, StepDirection::kUp, "Select Next Filter");
    Step(o + 12, 5, 5003, 409, y(143), true, StepDirection::kUp, "Select Next Filter");
    // Kept in filterBalance[index]. Slot 3 belongs to the effect section.
    s.kept->filterBalance[index] = Text(318, y(169), "filter balance text", 82, 16);

    // The LFO depth knobs run 40 pixels apart. The bottom row holds pan, saturation and volume.
    static const KnobRow depthRows[] = {
        {17, 0, 0, 0, "Amp", 461, 69, 461, 113, -1, 1.0, ""},
        {18, 0, 0, 0, "Tune", 501, 69, 501, 113, -1, 1.0, ""},
        {19, 0, 0, 0, "Filter", 541, 69, 541, 113, -1, 1.0, ""},
        {20, 0, 0, 0, "Pan", 581, 69, 581, 113, -1, 1.0, ""},
        {6, 0, 0, 0, "Pan", 501, 132, 501, 176, 4, 1.0, ""},
        {5, 0, 0, 0, "Sat", 541, 132, 541, 176, 1, 1.0, ""},
        {4, 0, 0, 0, "Vol", 581, 132, 581, 176, 0, 1.0, ""},
    };
    for (const KnobRow& r : depthRows) {
        Text(r.titleX, y(r.titleY), r.title);
        // The amplitude depth sits beside the LFO rate and leaves it room: at most "-1.000".
        const int width = r.id == 17 ? 30 : kRow40;
        // Readouts for rows with a mode, stock captions for the rest, all narrowed to the same
        // width.
        if (r.mode >= 0)
            Narrow(Readout(o + r.id, r.readoutX, y(r.readoutY), r.mode, r.scale, r.unit), width);
        else
            Narrow(Caption(o + r.id, r.readoutX, y(r.readoutY)), width);
    }

    // Ids here run from o + 0 to o + 20, which is why o steps by 21.
    OnOff(o + 0, 78, y(56));
    const bool first = index == 0;
    // Both waveform arrows drive id o + 1 across 41 positions without wrapping. Only oscillator
    // 1's tooltips begin with Select.
    Step(o + 1, 41, 5009, 86, y(124), false, StepDirection::kDown,
         first ? "Select Previous Waveform" : "Previous Waveform");
    Step(o + 1, 41, 5005, 179, y(124), false, StepDirection::kUp,
         first ? "Select Next Waveform" : "Next Waveform");
    // Oscillators 2 and 3 have their LFO shape box one pixel lower.
    Frame(2006, 143, y(first ? 165 : 166));
    // A per-oscillator LFO shape menu, in the box under its frame.
    Add(std::make_unique<IVlLfoSignalTypePresetMenu>(
            s.plug, s.instrument, IRECT(143, y(169), 205, y(185)), s.styles->lfoShape, index))
        ->SetTooltip("LFO Signal Mode Selection");
    Text(143, y(151), "LFO Mode", 62, 16);
    Switch(o + 14, 1017, 83, y(166));
    Text(461, y(132), "Sync.");
    Knob(o + 15, 3036, 476, y(146));
    // Readout for the sync knob, o + 15, in mode 7, held to the 40-pixel row width.
    Narrow(Readout(o + 15, 461, y(176), 7), kRow40);

    // A knob's id before the offset, its bitmap and its unshifted position.
    struct Placed {
        int id, bitmap, x, y;
    };
    static const Placed knobs[] = {
        {7, 3038, 212, 83},  {3, 3041, 252, 83},  {2, 3038, 212, 146}, {13, 3035, 436, 83},
        {9, 3034, 313, 91},  {10, 3039, 368, 91}, {6, 3037, 516, 146}, {5, 3040, 556, 146},
        {4, 3042, 596, 146}, {17, 3035, 476, 83}, {18, 3035, 516, 83}, {19, 3035, 556, 83},
        {20, 3035, 596, 83},
    };
    // Only the LFO rate knob, id 13, is kept, one for each oscillator.
    for (const Placed& k : knobs) {
        IKnobMultiControl* knob = Knob(o + k.id, k.bitmap, k.x, y(k.y));
        if (k.id == 13)
            s.kept->lfoFrequencyKnobs[index] = knob;
    }
    Frame(2006, 254, y(165));
    Frame(2006, 402, y(165));
    // Oscillator 3 (index 2) gets kinds 4 and 5.
    s.kept->oscFilterMenus[2 * index] =
        FilterMenu(IRECT(254, y(169), 316, y(185)), 2 * index, "Left Filter Type Selection");
    s.kept->oscFilterMenus[2 * index + 1] =
        FilterMenu(IRECT(402, y(169), 464, y(185)), 2 * index + 1, "Right Filter Type Selection");
}

void EditorBuilder::BuildVolumeEnvelopePanel()
{
    constexpr int kLeft = 0; // the volume panel's columns
    // Curve slot 4 and ids 63 to 69: attack 63, decay 64, sustain 65, release 66, duration 67,
    // velocity 68, amount 69.
    EnvelopeCurveAndTexts(kLeft, 2014, 4, s.points->volumeEnvelope, s.kept->volumeEnvelopeTexts,
                          63);
    // The panel's right edge is 30 pixels from these titles' middles.
    Narrow(Text(326, 490, "ADSR Copy"), 52);
    // One pixel left of ADSR Copy's column, with 4 more pixels allowed.
    Narrow(Text(325, 569, "ADSR Shape"), 56);
    // The shape parameter, id 79, gets a stock caption and its knob at (340, 582).
    Caption(79, 325, 612);
    EnvelopeKnobs(kLeft, 63, 3001);
    // Copy buttons: the upper one copies volume to filter, the lower one filter to volume.
    Add(std::make_unique<IVlArrowActionButton>(s.plug, s.instrument, 332, 505, Bitmap(1001),
                                               EnvelopeCopy::kVolumeToFilter));
    Add(std::make_unique<IVlArrowActionButton>(s.plug, s.instrument, 332, 527, Bitmap(1000),
                                               EnvelopeCopy::kFilterToVolume));
    Knob(79, 3001, 340, 582);
}

void EditorBuilder::BuildFilterEnvelopePanel()
{
    // The volume panel's layout 315 pixels to the right, without copy buttons and shape knob.
    constexpr int kLeft = 315;
    // Curve slot 5 and ids 70 to 76, right after the volume envelope's 63 to 69.
    EnvelopeCurveAndTexts(kLeft, 2007, 5, s.points->filterEnvelope, s.kept->filterEnvelopeTexts,
                          70);
    EnvelopeKnobs(kLeft, 70, 3000);
}

// texts must have room for five pointers: attack, decay and release times, then the velocity and
// amount values. Sustain and duration get parameter readouts instead.
void EditorBuilder::EnvelopeCurveAndTexts(int dx, int frameBitmap, int curve, const double* points,
                                          ITextControl** texts, int attackId)
{
    Frame(frameBitmap, 74 + dx, 504);
    s.kept->curves[curve] =
        Curve(IRECT(86 + dx, 516, 202 + dx, 557), points, Vorelan::AdsrEnvelope::kDisplayPoints);
    // 41 is the curve box's height, 557 - 516.
    s.kept->curves[curve]->SetScaleAndCentre(41.0, 41.0);
    texts[0] = Text(70 + dx, 612, "0.0 s");
    texts[1] = Text(118 + dx, 612, "0.0 s");
    texts[2] = Text(214 + dx, 612, "0.0 s");
    texts[3] = Text(262 + dx, 548, "0.0");
    texts[4] = Text(262 + dx, 612, "0.0");
    // attackId + 2 is sustain and attackId + 4 is duration, matching the knob order in
    // EnvelopeKnobs.
    Readout(attackId + 2, 166 + dx, 612, 1);           // sustain
    Readout(attackId + 4, 214 + dx, 548, 5, 5.0, "s"); // duration
    Text(70 + dx, 569, "Attack");
    Text(118 + dx, 569, "Decay");
    Text(166 + dx, 569, "Sustain");
    Text(214 + dx, 569, "Release");
    Text(214 + dx, 505, "Duration");
    Text(262 + dx, 505, "Velocity");
    Text(262 + dx, 569, "Amount");
}

// Knob columns are 48 pixels apart from x 85, each 15 pixels right of its title column. Both
// envelopes use the same ids-from-attackId order.
void EditorBuilder::EnvelopeKnobs(int dx, int attackId, int knobBitmap)
{
    // Attack, decay, sustain, release in a row; duration and velocity above release and amount.
    Knob(attackId, knobBitmap, 85 + dx, 582);
    Knob(attackId + 1, knobBitmap, 133 + dx, 582);
    Knob(attackId + 2, knobBitmap, 181 + dx, 582);
    Knob(attackId + 3, knobBitmap, 229 + dx, 582);
    Knob(attackId + 4, knobBitmap, 229 + dx, 518);
    Knob(attackId + 5, knobBitmap, 277 + dx, 518);
    Knob(attackId + 6, knobBitmap, 277 + dx, 582);
}

// The voice count is plain text kept in unisonVoices. Detune, id 94, gets a stock caption.
void EditorBuilder::BuildUnisonPanel()
{
    Text(735, 579, "Unison\nVoices");
    s.kept->unisonVoices = Text(735, 649, "voices");
    Text(785, 579, "Unison\nDetune");
    Caption(94, 785, 649);
    Knob(93, 3049, 745, 609);
    Knob(94, 3051, 795, 609);
}

void EditorBuilder::BuildFmPanel()
{
    Text(685, 579, "FM\ncarrier");
    Caption(95, 685, 649);
    Knob(95, 3020, 695, 609);
}

void EditorBuilder::BuildTransposePanel()
{
    Frame(2003, 501, 726);
    Add(std::make_unique<IVlNoteModePresetMenu>(s.plug, s.instrument, IRECT(504, 729, 639, 745),
                                                s.styles->label))
        ->SetTooltip("Note/Kick Mode Selection");
    Text(523, 627, "Global Transpose", 90, 16);
    Text(523, 694, "Note Base Freq.", 90, 16);
    Add(std::make_unique<IVlGlobalTransposeKnob>(s.plug, 543, 644, 85, Bitmap(3022)));
    // Starts with fixed text and is kept in noteBaseText.
    s.kept->noteBaseText = Add(std::make_unique<IVlNoteBaseText>(
        s.plug, s.instrument, IRECT(523, 709, 523 + 90, 709 + 16), s.styles->label, "0.0 Hz (-)"));
}

void EditorBuilder::BuildSubOscillatorPanel()
{
    Text(170, 684, "Click");
    Caption(84, 170, 733);
    Knob(84, 3003, 182, 698);
    Text(220, 684, "Sub-Osc");
    Readout(80, 220, 733, 0);
    Knob(80, 3002, 232, 698);
    // Three target switches, ids 83, 82 and 81, 55 pixels apart.
    Switch(83, 1008, 397, 725);
    Switch(82, 1004, 342, 725);
    Switch(81, 1031, 287, 725);
    Text(IRECT(347, 711, 467, 727), "Sub-Osc Target:", s.styles->labelLeft);
}

void EditorBuilder::BuildPitchBendPanel()
{
    Knob(87, 3044, 110, 700);
    Text(82, 683, "Pitch-Bend Range", 92, 16);
    // With bendRangeSemitones 12, this shows "+/-12". The text is kept in bendRangeText.
    s.kept->bendRangeText = Text(98, 735, "+/-" + std::to_string(s.bendRangeSemitones));
}

void EditorBuilder::BuildFilterFxPanel()
{
    Text(650, 228, "In-Drive");
    Text(710, 220, "Cutoff");
    Text(765, 220, "Reso/BW");
    Text(825, 228, "Transition");
    Knob(114, 3018, 665, 243);
    Knob(116, 3034, 720, 233);
    Knob(117, 3039, 775, 233);
    Knob(120, 3019, 840, 243);
    OnOff(113, 652, 201);
    Frame(4000, 715, 292);
    Fader(115, 715, 292, 104);
    // Filter type steppers with 4 positions for id 118 and 6 for id 119, both wrapping.
    Step(118, 4, 5003, 655, 289, true, StepDirection::kUp);
    Step(119, 6, 5003, 830, 289, true, StepDirection::kUp);
    Caption(114, 650, 273);
    s.kept->filterCutoffText = Text(710, 273, "cutoff");
    Caption(117, 765, 273);
    s.kept->filterTransitionText = Text(825, 273, "transition");
    // Balance slot 3, after the oscillators' 0 to 2.
    s.kept->filterBalance[3] = Text(715, 313, "filter balance text", 104, 16);
    Frame(2006, 648, 309);
    Frame(2006, 823, 309);
    // Kinds 6 and 7 follow the oscillators' 0 to 5.
    s.kept->filterUnitMenus[0] =
        FilterMenu(IRECT(648, 313, 708, 329), 6, "Filter 1 Type Selection");
    s.kept->filterUnitMenus[1] =
        FilterMenu(IRECT(823, 313, 883, 329), 7, "Filter 2 Type Selection");
}

void EditorBuilder::BuildModulationFxPanel()
{
    Add(std::make_unique<IVlSyncButton>(s.plug, s.instrument, 909, 299, Bitmap(1032), 0));
    Text(963, 278, "Amount");
    Text(903, 220, "Rate");
    Text(963, 220, "Waveform");
    // Rate 123 is shown scaled by 4000 in Hz. Rate 127 below is scaled by 20.
    Readout(123, 903, 263, 6, 4000.0, "Hz");
    s.kept->ringFormText = Text(963, 263, "ring form");
    Text(1030, 220, "Rate");
    Text(1090, 220, "Feedb.");
    Text(1030, 278, "Sync.");
    Text(1090, 278, "Amount");
    Caption(125, 1090, 321);
    Readout(127, 1030, 263, 5, 20.0, "Hz");
    Caption(126, 1090, 263);
    Readout(139, 1030, 321, 7);
    OnOff(121, 908, 201);
    Knob(122, 3028, 978, 291);
    Knob(123, 3029, 918, 233);
    Knob(124, 3030, 978, 233);
    Knob(139, 3027, 1045, 291);
    Knob(125, 3028, 1105, 291);
    // Kept for later use, unlike the knobs around it.
    s.kept->phaserRateKnob = Knob(127, 3029, 1045, 233);
    Knob(126, 3029, 1105, 233);
    Caption(122, 963, 321);
}

void EditorBuilder::BuildDistortionPanel()
{
    Frame(2003, 834, 366);
    Frame(2001, 826, 380);
    Frame(2002, 643, 380);
    const EditorDisplayPoints& points = *s.points;
    // The 128 by 128 editor and the preview read separate curve and wave buffers from the shared
    // points.
    s.kept->curveEditor = Add(std::make_unique<IVlCurve2>(
        s.plug, s.instrument, IRECT(837, 391, 965, 519), points.distortionCurve, points.shaperCurve,
        EditorDisplayPoints::kCurvePoints));
    s.kept->curveEditor->SetTooltip("Distortion Curve Draw Area");
    s.kept->curvePreview = Add(std::make_unique<IVlCurve2>(
        s.plug, s.instrument, IRECT(653, 390, 773, 426), points.distortionWave, points.shaperWave,
        EditorDisplayPoints::kWavePoints));
    s.kept->curvePreview->SetTooltip("Distortion Curve Signal Preview");
    // The preview cannot be drawn on. It is only linked from the editor on the next line.
    s.kept->curvePreview->SetDrawable(false);
    s.kept->curveEditor->SetLinkedControl(s.kept->curvePreview);
    Text(837, 525, "Distortion Curve", 128, 16);
    Text(653, 432, "Curve Preview", 129, 16);
    s.kept->interpolationText = Text(653, 447, "interpolation", 129, 16);
    // Between the arrow buttons at x 817-837 and 966-986.
    FitName(Add(std::make_unique<IVlDistoPresetMenu>(s.plug, s.instrument,
                                                     IRECT(837, 369, 966, 385), s.styles->label)),
            122)
        ->SetTooltip("Distortion Curve Selection");
    Text(776, 470, "Amount");
    Caption(101, 776, 525);
    // Columns 44 pixels apart: titles keep their font when fitted, while values switch to the
    // narrow font.
    Fit(Text(639, 481, "BitCrash"), kRow44);
    s.kept->bitCrushText = Narrow(Text(639, 525, "64 bit"), kRow44);
    Fit(Text(683, 481, "SmpRate"), kRow44);
    s.kept->sampleRateText = Narrow(Text(683, 525, "44100 Hz"), kRow44);
    Fit(Text(727, 481, "Gate"), kRow44);
    s.kept->gateText = Narrow(Text(727, 525, "-oo dB"), kRow44);
    OnOff(100, 652, 347);
    Knob(101, 3005, 786, 485);
    // Previous/next pair on id 102 over 42 positions without wrapping. The arrows flank the name
    // box at 837 to 966.
    Step(102, 42, 5009, 817, 366, false, StepDirection::kDown);
    Step(102, 42, 5005, 966, 366, false, StepDirection::kUp);
    Step(104, 4, 1012, 779, 408, true, StepDirection::kUp, "Distortion Curve Interpolation");
    Switch(103, 5000, 779, 387);
    Add(std::make_unique<IVlRestoreCurveButton>(s.plug, s.instrument, 779, 429, Bitmap(1029)))
        ->SetTooltip("Restore Original Curve");
    Knob(110, 3004, 654, 495);
    Knob(111, 10008, 698, 495);
    Knob(112, 10007, 742, 495);
    Text(967, 470, "Amount");
    Knob(105, 3005, 977, 485);
    Caption(105, 967, 525);
    Switch(106, 1013, 976, 408);
    Step(108, 4, 1021, 976, 387, true, StepDirection::kUp);
    Switch(109, 1025, 976, 429);
    Text(1025, 470, "Shape");
    Knob(107, 3009, 1035, 485);
    s.kept->shapeText = Text(1025, 525, "shape");
    s.kept->shaperModeText = Text(IRECT(835, 507, 964, 523), "shaper mode", s.styles->labelRight);
}

void EditorBuilder::BuildEqualizerPanel()
{
    Frame(2005, 908, 643);
    struct Band {
        int id, bitmap, knobX, textX;
        const char* title;
        const char* value;
    };
    static const Band bands[] = {
        {96, 3014, 924, 911, "Bass", "0.0 dB"},
        {97, 3016, 974, 961, "Mid", "0.0 dB"},
        {98, 3012, 1024, 1011, "High", "0.0 dB"},
        {99, 3007, 1081, 1069, "LP/HP", "freq."},
    };
    // The four knobs share row y 608. Only the value texts are kept, in equalizerTexts[0..3].
    for (int i = 0; i < 4; ++i) {
        const Band& b = bands[i];
        Knob(b.id, b.bitmap, b.knobX, 608);
        Text(b.textX, 594, b.title);
        s.kept->equalizerTexts[i] = Text(b.textX, 647, b.value);
    }
}

void EditorBuilder::BuildTempoDelayPanel()
{
    static const char* const line1[4] = {"Tempo", "Delay", "Delay", "Delay"};
    static const char* const line2[4] = {"Delay", "Feedb.", "Dump", "Spread"};
    static const int modes[4] = {0, 0, 1, 4};
    // Ids 128 to 131 in columns 50 pixels apart from x 636. Titles take two lines at y 670 and
    // 684, and each column has its own readout mode.
    for (int k = 0; k < 4; ++k) {
        const int x = 636 + 50 * k;
        Text(x, 670, line1[k]);
        Text(x, 684, line2[k]);
        Knob(128 + k, 3048, 649 + 50 * k, 698);
        // The first one's middle is 20 pixels from the panel's left edge.
        Narrow(Readout(128 + k, x, 733, modes[k]), 38);
    }
}

void EditorBuilder::BuildOutputPanel()
{
    Switch(132, 1002, 1068, 546);
    // These rows use KnobRow's bitmap and knob position, unlike the oscillator rows.
    static const KnobRow rows[] = {
        {134, 3043, 884, 698, "Pan", 871, 684, 871, 733, 4, 1.0, ""},
        {135, 3046, 934, 698, "Sat", 921, 684, 921, 733, 1, 1.0, ""},
        {136, 3006, 984, 698, "Dry/Wet", 971, 684, 971, 733, 1, 1.0, ""},
    };
    for (const KnobRow& r : rows) {
        Knob(r.id, r.bitmap, r.knobX, r.knobY);
        Text(r.titleX, r.titleY, r.title);
        Readout(r.id, r.readoutX, r.readoutY, r.mode);
    }
    // The limiter threshold knob, id 138, is kept.
    s.kept->limiterKnob = Knob(138, 3026, 1034, 698);
    Narrow(Text(1021, 668, "Limiter"), kRow50);
    Narrow(Text(1021, 684, "Threshold"), kRow50);
    Readout(138, 1021, 733, 0);
    Switch(133, 1018, 1028, 748);
    Knob(137, 3052, 1084, 683);
    Text(1079, 666, "Volume");
    Readout(137, 1079, 733, 0);
}

void EditorBuilder::BuildPresetBrowser()
{
    Frame(2012, 664, 551);
    Add(std::make_unique<IVlPresetSwitch>(s.plug, 647, 551, Bitmap(5009),
                                          PresetDirection::kPrevious));
    Add(std::make_unique<IVlPresetSwitch>(s.plug, 846, 551, Bitmap(5005), PresetDirection::kNext));
    Add(std::make_unique<IVlRestorePresetButton>(s.plug, 868, 551, Bitmap(1029)));
    // Load and save selectors are kept so later code can reach them.
    s.kept->programLoad = Add(std::make_unique<IVlFileSelector>(
        s.plug, s.instrument, 916, 551, Bitmap(1019), IFileSelectorControl::EFileAction::kOpen));
    s.kept->programLoad->SetTooltip("Program Load Button");
    s.kept->programSave = Add(std::make_unique<IVlFileSelector>(
        s.plug, s.instrument, 964, 551, Bitmap(1030), IFileSelectorControl::EFileAction::kSave));
    s.kept->programSave->SetTooltip("Program Save Button");
    // Between the arrow buttons at x 647-667 and 846-866.
    FitName(Add(std::make_unique<IVlPresetMenu>(s.plug, s.instrument, IRECT(664, 555, 846, 571),
                                                s.styles->label)),
            170)
        ->SetTooltip("Factory Preset Selection");
    s.kept->playButton =
        Add(std::make_unique<IVlPlayButton>(s.plug, s.instrument, 1012, 551, Bitmap(1023)));
}

void EditorBuilder::BuildInfoDisplay()
{
    // 610 - 810 / 2 = 205 centres the 810-pixel frame on x 610.
    Frame(2013, 610 - 810 / 2, 745);
    s.kept->hostInfo = Add(
        std::make_unique<IVlHostInfoText>(s.plug, IRECT(225, 759, 705, 775), s.styles->labelLeft));
    // Filled once with fixed values so the text is not empty before any update.
    s.kept->hostInfo->UpdateText(44100.0, 120.0, 1024);
    s.kept->maxLevel =
        Add(std::make_unique<IVlMaxLevelText>(s.plug, s.instrument, IRECT(811, 759, 1031, 775),
                                              s.styles->labelLeft, "MAXIMUM AUDIO LEVEL: -oo dB"));
    Add(std::make_unique<IVlResetButton>(s.plug, s.instrument, 743, 756, Bitmap(1028)))
        ->SetTooltip("Reset Max Signal Level");
}

void EditorBuilder::BuildAboutPage()
{
    Frame(10003, 193, 475);
    // Two meters; the bool is true for the left one and false for the right.
    s.kept->eyes[0] = Add(
        std::make_unique<IVlVuEyeDrawer>(s.plug, s.instrument, IRECT(482, 194, 570, 238), true));
    s.kept->eyes[1] = Add(
        std::make_unique<IVlVuEyeDrawer>(s.plug, s.instrument, IRECT(649, 194, 737, 238), false));
    Frame(10005, 460, 620);
    const int logo = LogoBitmapFor(s.format);
    const EditorArtResource* art = FindEditorArt(logo);
    // Centres the logo on x 610 using its table width. A missing row gives width 0, so the left
    // edge falls at 610.
    Frame(logo, 610 - (art != nullptr ? art->width : 0) / 2, 690);
    Frame(10004, 240, 35);
    // The manual's address comes from ManualLocation::Find, with an empty fallback.
    IVlUrlButton* manual = Add(std::make_unique<IVlUrlButton>(
        s.plug, 1030, 673, Bitmap(10009), ManualLocation::Find(), std::string()));
    IVlUrlButton* website = Add(std::make_unique<IVlUrlButton>(s.plug, 940, 680, Bitmap(10006),
                                                               kWebsitePrimary, kWebsiteFallback));
    // The two bitmaps share a strip 10 pixels wide: each button takes its half of it.
    const int split = (manual->GetRECT().L + website->GetRECT().R) / 2;
    // The hit areas are split at the middle between the manual's left edge and the website's right
    // edge. If those were 1030 and 1040, the split would be at 1035.
    manual->SetHitArea(IRECT(split, manual->GetRECT().T, manual->GetRECT().R, manual->GetRECT().B));
    website->SetHitArea(
        IRECT(website->GetRECT().L, website->GetRECT().T, split, website->GetRECT().B));
    manual->ExplainMissingAddress(kNoManual);
    website->ExplainMissingAddress(kNoWebsite);
    s.kept->aboutLinks[0] = website;
    s.kept->aboutLinks[1] = manual;
    // Smooth like the page's other text around them.
    ITextStyle caption = s.styles->label;
    // Only this copy of the label style changes; the shared style stays as it was.
    caption.quality = ITextStyle::kQualityAntiAliased;
    Text(IRECT(940, 675, 1040, 691), "Website", caption);
    Text(IRECT(1030, 675, 1130, 691), "Manual", caption);
    // Runs after every add on this page, so the links and captions are hidden too.
    for (int index : s.kept->pages[EditorControls::kAboutPage])
        s.graphics->GetControl(index)->SetHidden(true);
}

void EditorBuilder::BuildScopePage()
{
    Frame(2016, 90, 90);
    Frame(2017, 974, 432);
    s.kept->waveDrawer = Add(
        std::make_unique<IVlWaveDrawer>(s.plug, s.instrument, IRECT(109, 110, 1109, 430), s.scope));
    s.kept->freezeButton =
        Add(std::make_unique<IVlFreezeButton>(s.plug, s.instrument, 109, 430, Bitmap(1009)));
    Add(std::make_unique<IVlZoomSwitch>(s.plug, s.instrument, 954, 435, Bitmap(5002),
                                        ZoomDirection::kOut));
    Add(std::make_unique<IVlZoomSwitch>(s.plug, s.instrument, 1079, 435, Bitmap(5008),
                                        ZoomDirection::kIn));
    s.kept->zoomText = Add(std::make_unique<IZoomTextControl>(
        s.plug, s.instrument, IRECT(980, 441, 1080, 457), s.styles->zoom));
    // Kinds 1 to 6 sit 64 pixels apart from x 262, so kind 6 lands at 582. Each one drives the
    // kept wave drawer.
    static const int selectionBitmaps[6] = {1014, 1015, 1016, 1034, 1005, 1022};
    for (int kind = 1; kind <= 6; ++kind)
        Add(std::make_unique<IVlScopeWaveSelectionButton>(s.plug, 262 + 64 * (kind - 1), 435,
                                                          Bitmap(selectionBitmaps[kind - 1]),
                                                          s.kept->waveDrawer, kind));
    Add(std::make_unique<IVlScopeHollowFilledSelectionButton>(s.plug, 198, 435, Bitmap(1010),
                                                              s.kept->waveDrawer));
    // Hides the whole scope page, including the wave drawer and its buttons.
    for (int index : s.kept->pages[EditorControls::kScopePage])
        s.graphics->GetControl(index)->SetHidden(true);
}
