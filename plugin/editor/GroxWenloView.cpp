/*
 * Keeps the editor's controls in step with the instrument. The constructor builds the controls
 * through EditorBuilder onto a window, either from the given back end or a headless one when none
 * is given, and then hands the window to the plug. UpdateDisplay takes a display or parameter id
 * under the instance lock and routes it to the voice, oscillator, envelope or effect updater.
 * These updaters format readouts into captions, render curve points into displayPoints and mark
 * the drawing controls dirty. Every caption goes through SetCaption, which skips absent controls.
 * The distortion curve editor works both ways: RefreshCurveDisplay samples the stage-1 curve into
 * its columns, and ApplyDrawnCurve interpolates the columns back into both stages' curves.
 */
#include "plugin/editor/GroxWenloView.h"

#include "controls/IVlCurve.h"
#include "controls/IVlCurve2.h"
#include "controls/IVlHostInfoText.h"
#include "controls/IVlMaxLevelText.h"
#include "controls/IVlTabButton.h"
#include "controls/IVlVuEyeDrawer.h"
#include "controls/IVlWaveDrawer.h"
#include "engine/core/InterpolateCubic.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"
#include "plugin/editor/EditorBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

constexpr int kEditorWidth = 1220; // pixels
constexpr int kEditorHeight = 835; // pixels
constexpr int kEditorFps = 25;     // redraw ticks per second

// Each oscillator owns this many consecutive parameter ids, starting at 21 x oscillator, so ids 0
// to 62 belong to the three oscillators.
constexpr int kOscillatorIds = 21;
// The link and tempo-sync ids sit at offsets 14 and 15 of each oscillator's block: 14, 35 = 21 +
// 14 and 56 = 42 + 14.
constexpr int kLfoLinkIds[3] = {14, 35, 56};
constexpr int kLfoTempoSyncIds[3] = {15, 36, 57};

// Index floor(n x v + 0.5) of a normalised value held to [0, 1].
int ChoiceOf(double v, int n) noexcept
{
    // Non-finite input counts as 0, so the index stays in 0..n. For example, v = 0.49 with n = 40
    // gives floor(19.6 + 0.5) = 20, and v = 1 gives n itself.
    const double x = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    return static_cast<int>(std::floor(n * x + 0.5));
}

// "%3.1fdB" of a linear level, or the given text for no level at all.
void FormatDecibels(char* out, size_t size, double level, const char* silence)
{
    // Zero, negative and non-finite levels have no logarithm, so they print the silence text. For
    // example, level 0.5 gives 20 x log10(0.5), printed as "-6.0dB".
    if (level > 0.0 && std::isfinite(level))
        std::snprintf(out, size, "%3.1fdB", 20.0 * std::log10(level));
    else
        std::snprintf(out, size, "%s", silence);
}

void FormatBalance(char* out, size_t size, double v)
{
    // The left share is 1 - v and the right share is v, so v = 0.25 prints "75.0% / 25.0%".
    std::snprintf(out, size, "%3.1f%% / %3.1f%%", (1.0 - v) * 100.0, v * 100.0);
}

void MarkIfPresent(IControl* control)
{
    // Lets callers pass control slots that may be null.
    if (control != nullptr)
        control->MarkDirty(true);
}

} // namespace

GroxWenloView::GroxWenloView(GroxWenlo& instrument, PlugFormat format,
                             std::unique_ptr<IGraphics> (*maker)(IPlugBase*, int, int, int))
    : plug(instrument)
{
    // The window-less back end holds the description; a window back end shows the same one.
    std::unique_ptr<IGraphics> window =
        maker != nullptr
            ? maker(&plug, kEditorWidth, kEditorHeight, kEditorFps)
            : std::make_unique<IGraphicsHeadless>(&plug, kEditorWidth, kEditorHeight, kEditorFps);
    // Ownership of the window leaves with the move into AttachGui below, so graphics is only a
    // non-owning pointer.
    graphics = window.get();

    // The builder stores the controls it keeps in controls and points its curve controls at
    // displayPoints, which the update methods later fill.
    EditorBuilder::Setup setup;
    setup.graphics = graphics;
    setup.plug = &plug;
    setup.instrument = &plug;
    setup.styles = &textStyles;
    setup.kept = &controls;
    setup.points = &displayPoints;
    setup.scope = &plug.scope;
    setup.format = format;
    // The bend range is truncated to whole semitones for the builder.
    setup.bendRangeSemitones = static_cast<int>(plug.pitchEnvelope.bendRange);
    EditorBuilder builder(setup);
    // Build runs before the window is attached, and the tooltips are finished only after
    // AttachGui.
    builder.Build();
    plug.AttachGui(std::move(window));
    builder.FinishTooltips();
}

void GroxWenloView::UpdateDisplay(int id)
{
    // Every display update holds the instance lock, so each readout is formatted from plug values
    // that cannot change under it.
    std::lock_guard guard(plug.GetInstanceLock());
    switch (id) {
    // Display ids are matched first; only an id that matches none of them falls through to the
    // parameter routing below.
    case GroxWenlo::kCurveDisplay:
        RefreshCurveDisplay();
        return;
    case GroxWenlo::kDistortionPreview:
        RenderDistortionPreview(-1);
        return;
    case GroxWenlo::kHostInfo:
        // The host line shows the tempo; it formats itself when painted.
        if (controls.hostInfo != nullptr)
            controls.hostInfo->MarkDirty(false);
        return;
    // The level, scope and eye displays need only a repaint mark, not new text.
    case GroxWenlo::kMaxLevel:
        if (controls.maxLevel != nullptr)
            controls.maxLevel->MarkDirty(false);
        return;
    case GroxWenlo::kScope:
        if (controls.waveDrawer != nullptr)
            controls.waveDrawer->MarkDirty(false);
        return;
    case GroxWenlo::kLevelEyes:
        for (IVlVuEyeDrawer* eye : controls.eyes)
            if (eye != nullptr)
                eye->MarkDirty(false);
        return;
    default:
        break;
    }
    // Ids up to kFmAmount go to the voice updater. Every other id, negative ones included, goes to
    // the effect updater, whose switch ignores any id it does not list.
    if (id >= 0 && id <= ParamId::kFmAmount)
        UpdateVoiceDisplay(id);
    else
        UpdateEffectDisplay(id);
}

void GroxWenloView::ShowPage(int page)
{
    plug.SetCurrentPage(page);
    // Each of the three pages lists its control indices, and controls on every other page are
    // hidden. A null window or an index with no control is skipped.
    for (int p = 0; p < 3; ++p)
        for (int index : controls.pages[p])
            if (IControl* c = graphics != nullptr ? graphics->GetControl(index) : nullptr)
                c->SetHidden(p != page);
    // The page's own tab lit, whoever asked for the page (a tab, or the standalone's Help menu).
    for (int p = 0; p < 3; ++p)
        if (controls.tabs[p] != nullptr) {
            // Exactly one tab ends lit. A page number outside 0..2 unlights every tab and hides
            // every page's controls.
            controls.tabs[p]->SetValue(p == page ? 1.0 : 0.0);
            controls.tabs[p]->MarkDirty(true);
        }
}

void GroxWenloView::ShowZoom(int percent)
{
    char text[32];
    // For example, 150 becomes "150 %"; the doubled % prints a literal percent sign.
    std::snprintf(text, sizeof text, "%d %%", percent);
    SetCaption(controls.zoomText, text);
}

void GroxWenloView::ShowNotice(const std::string& text)
{
    if (controls.hostInfo != nullptr)
        controls.hostInfo->ShowNotice(text);
}

void GroxWenloView::SetCaption(ITextControl* caption, const char* text)
{
    if (caption == nullptr)
        return;
    // SetTextFromPlug compares under the caption's leaf lock and marks only a changed text.
    caption->SetTextFromPlug(text);
}

void GroxWenloView::UpdateVoiceDisplay(int index)
{
    const EditorControls& e = controls;
    char text[64];
    // The first 63 ids form three blocks of 21: the quotient picks the oscillator and the
    // remainder the parameter within it. For example, id 44 gives oscillator index 2 with k = 2.
    if (index >= 0 && index < 3 * kOscillatorIds) {
        UpdateOscillatorDisplay(index / kOscillatorIds, index % kOscillatorIds);
    } else if ((index >= 63 && index <= 67) || index == 69) {
        UpdateEnvelopeDisplay(false);
    } else if ((index >= 70 && index <= 74) || index == 76) {
        UpdateEnvelopeDisplay(true);
    } else if (index == 68 || index == 75) {
        std::snprintf(text, sizeof text, "%3.3f", plug.Slot(index));
        SetCaption(index == 68 ? e.volumeEnvelopeTexts[3] : e.filterEnvelopeTexts[3], text);
    } else if (index == 79) {
        UpdateEnvelopeDisplay(false);
        UpdateEnvelopeDisplay(true);
    } else if (index == 87) {
        // The range prints without decimals, so 12 shows as "+/- 12".
        std::snprintf(text, sizeof text, "+/- %1.0f", plug.pitchEnvelope.bendRange);
        SetCaption(e.bendRangeText, text);
    } else if (index >= 88 && index <= 92) {
        // The pitch envelope is rendered into its point buffer before curves[0] is marked, so it
        // paints the new shape.
        if (e.curves[0] != nullptr) {
            plug.pitchEnvelope.RenderDisplay(displayPoints.pitchEnvelope);
            e.curves[0]->MarkDirty(true);
        }
    } else if (index == 93) {
        // The unison readout takes its count from voice 0 only.
        std::snprintf(text, sizeof text, "%d",
                      static_cast<int>(plug.voiceManager.Voice(0).unisonCount));
        SetCaption(e.unisonVoices, text);
    }
}

void GroxWenloView::UpdateOscillatorDisplay(int oscillator, int k)
{
    const EditorControls& e = controls;
    const int b = kOscillatorIds * oscillator;
    // Oscillator previews are curves[1..3]; curves[0] is the pitch envelope, and curves[4] and
    // curves[5] are the volume and filter envelopes.
    IVlCurve* display = e.curves[1 + oscillator];
    char text[64];
    switch (k) {
    case 1: // waveform: its number, then the preview
        // If either the number caption or the preview is missing, neither is updated.
        if (e.oscNumber[oscillator] == nullptr || display == nullptr)
            return;
        // The slot maps to indices 0..40, shown from 1 and zero-padded to two digits. For example,
        // slot 0.5 gives floor(20.5) + 1, printed as "21".
        std::snprintf(text, sizeof text, "%2.2d", ChoiceOf(plug.Slot(b + 1), 40) + 1);
        SetCaption(e.oscNumber[oscillator], text);
        // A waveform change goes on into the start-phase case so that its preview is redrawn too.
        [[fallthrough]];
    case 2: // start phase
        if (display != nullptr) {
            // The start phase is passed centred, so a slot value of 0.5 becomes 0.
            plug.waves->RenderPreview(plug.Slot(b + 1), plug.Slot(b + 2) - 0.5,
                                      displayPoints.waveform[oscillator]);
            display->MarkDirty(true);
        }
        return;
    case 8:
        // Slot 8 of each block is the filter balance; for example, 0.25 reads "75.0% / 25.0%".
        FormatBalance(text, sizeof text, plug.Slot(b + 8));
        SetCaption(e.filterBalance[oscillator], text);
        return;
    case 11:
    case 12:
        // Each oscillator has two menus, at 2 x oscillator and the next index, for k 11 and 12.
        // For example, oscillator index 1 with k 12 marks menu 3.
        MarkIfPresent(e.oscFilterMenus[2 * oscillator + (k - 11)]);
        return;
    case 14:
    case 15:
        // A link or tempo-sync change on any oscillator regrays all three frequency knobs.
        RefreshLfoSyncIndicators();
        return;
    default:
        return;
    }
}

void GroxWenloView::UpdateEnvelopeDisplay(bool filter)
{
    const EditorControls& e = controls;
    Vorelan::AdsrEnvelope& envelope = filter ? filterEnvelopeDisplay : volumeEnvelopeDisplay;
    const int first = filter ? ParamId::kFilterAttack : ParamId::kEnvAttack;
    // The display envelope reads the five consecutive slots from first, plus the shared shape
    // slot, each time it is updated.
    envelope.SetAttack(plug.Slot(first));
    envelope.SetDecay(plug.Slot(first + 1));
    envelope.SetSustain(plug.Slot(first + 2));
    envelope.SetRelease(plug.Slot(first + 3));
    envelope.SetTimeScale(plug.Slot(first + 4));
    envelope.SetCurve(plug.Slot(ParamId::kAdsrShape));
    ITextControl* const* texts = filter ? e.filterEnvelopeTexts : e.volumeEnvelopeTexts;
    const double amount = plug.Slot(filter ? 76 : 69);
    // Until a sample rate is known, times are converted at 44100 Hz, which also avoids dividing by
    // zero.
    const double rate = envelope.GetSampleRate() > 0.0 ? envelope.GetSampleRate() : 44100.0;
    const double samples[3] = {envelope.GetAttackSamples(), envelope.GetDecaySamples(),
                               envelope.GetReleaseSamples()};
    char text[64];
    for (int i = 0; i < 3; ++i) {
        // Attack, decay and release go to captions 0..2 in seconds; for example, 22050 samples at
        // 44100 Hz print "0.500 s". Caption 3 is left to ids 68 and 75.
        std::snprintf(text, sizeof text, "%3.3f s", samples[i] / rate);
        SetCaption(texts[i], text);
    }
    // Caption 4 shows the amount in decibels, or "-oo dB" when the amount is zero or below.
    FormatDecibels(text, sizeof text, amount, "-oo dB");
    SetCaption(texts[4], text);
    // The filter envelope draws on curves[5] and the volume envelope on curves[4].
    IVlCurve* display = e.curves[filter ? 5 : 4];
    if (display != nullptr) {
        envelope.RenderDisplay(filter ? displayPoints.filterEnvelope : displayPoints.volumeEnvelope,
                               amount);
        display->MarkDirty(true);
    }
}

void GroxWenloView::UpdateEffectDisplay(int index)
{
    const EditorControls& e = controls;
    // The interpolation readout and curve redraws for the type, loudness and interpolation ids
    // happen only when all three of these controls exist.
    const bool distortionShown =
        e.interpolationText != nullptr && e.curveEditor != nullptr && e.curvePreview != nullptr;
    char text[64];
    switch (index) {
    case ParamId::kBassAmount:
    case ParamId::kMidAmount:
    case ParamId::kHighAmount: {
        // The band number is the id minus 96.
        const int band = index - 96;
        double db = 0.0;
        // Without a design or a gain parameter, the readout stays at 0.0dB.
        if (const Dsp::SmoothedFilterDesign* design = plug.equalizer.GetDesign(band)) {
            const int gain = design->FindParamIndex(Dsp::idGain);
            if (gain >= 0)
                db = design->GetParamInfo(gain).ToNativeValue(plug.equalizer.GetBandGain(band));
        }
        std::snprintf(text, sizeof text, "%3.1fdB", db);
        SetCaption(e.equalizerTexts[band], text);
        break;
    }
    case ParamId::kDumpExpand: {
        const double x = plug.Slot(ParamId::kDumpExpand);
        // The low-pass or high-pass side is chosen from the sweep filter's own position, and the
        // percentage from the slot. For example, x = 0.25 on the low side prints "50.0% LP", and x
        // = 0.75 on the high side prints "50.0% HP".
        if (plug.sweepFilter.GetPosition() < 0.5)
            std::snprintf(text, sizeof text, "%1.1f%% LP", (1.0 - 2.0 * x) * 100.0);
        else
            std::snprintf(text, sizeof text, "%1.1f%% HP", (x - 0.5) * 200.0);
        SetCaption(e.equalizerTexts[3], text);
        break;
    }
    case ParamId::kDistortion:
        // Draw mode 0 is set on both curve controls along with the redraw; the -1 passed from
        // UpdateDisplay leaves their mode as it is.
        RenderDistortionPreview(0);
        break;
    case ParamId::kDistortionType:
        // A type change can select another curve, so the editor columns are resampled along with
        // the preview.
        if (distortionShown)
            RefreshCurveDisplay();
        break;
    case ParamId::kDistortionLoudness:
    case ParamId::kDistortionInterpMode: {
        if (!distortionShown)
            break;
        static const char* const names[4] = {"[no interpolation]", "[linear interpolation]",
                                             "[cosine interpolation]", "[cubic interpolation]"};
        const Vorelan::TransferCurve* curve = plug.stage1.distortion.CurrentCurve();
        // A missing curve, or a mode outside 0..3, shows the unknown text instead of indexing
        // names.
        const int mode = curve != nullptr ? curve->interpolation : -1;
        SetCaption(e.interpolationText,
                   mode >= 0 && mode <= 3 ? names[mode] : "[unknown interpolation]");
        RenderDistortionPreview(0);
        break;
    }
    case ParamId::kDynShaperType:
    case ParamId::kDynShaperMode:
    case ParamId::kDynShaper:
    case ParamId::kDynShaperInvert:
    case ParamId::kDynShaperPosNegBoth:
        // Within this group, id 107 also reprints the shape name and ids 107 and 108 the mode
        // name, while every id re-renders both shaper previews.
        if (index == 107) {
            const int w = plug.stage1.dynShaper.waveform;
            SetCaption(e.shapeText, w == 1 ? "Triangle" : (w == 2 ? "Pulse" : "Sine"));
        }
        if (index == 107 || index == 108) {
            static const char* const modes[4] = {"Shaper", "Sat.Shaper", "Boost Shaper",
                                                 "Boost+Sat.Shaper"};
            const int m = plug.stage1.dynShaper.mode;
            // Modes outside 1..3 fall back to the first name.
            SetCaption(e.shaperModeText, modes[m >= 1 && m <= 3 ? m : 0]);
        }
        plug.stage1.dynShaper.RenderPreview(displayPoints.shaperCurve, displayPoints.shaperWave);
        // Shaper previews set draw mode 1 on both curve controls.
        MarkCurveControls(1);
        break;
    case ParamId::kQuantization:
        // Bits print to one decimal; for example, 7.5 shows as "7.5bit".
        std::snprintf(text, sizeof text, "%2.1fbit", plug.stage1.bitCrash.bits);
        SetCaption(e.bitCrushText, text);
        break;
    case ParamId::kSampleRate: {
        const Vorelan::SmpRateConverter& reducer = plug.stage1.smpRateConverter;
        const double frames = reducer.decimated.frames;
        // With no decimated frames, the readout stays at 0Hz.
        int hz = 0;
        if (frames > 0.0) {
            // The kept count is frames x factor, truncated, but never below 2, and the shown rate
            // is the source rate scaled by kept over frames. For example, 100 frames with factor
            // 0.5 at 44100 Hz keeps 50 and prints "22050Hz".
            const double kept = std::max(2.0, std::trunc(frames * reducer.factor));
            hz = static_cast<int>(std::trunc(kept / frames * reducer.GetSampleRate()));
        }
        std::snprintf(text, sizeof text, "%dHz", hz);
        SetCaption(e.sampleRateText, text);
        break;
    }
    case ParamId::kGate:
        // A gate slot of zero or below reads as silence, whatever the threshold is.
        if (plug.Slot(ParamId::kGate) > 0.0)
            FormatDecibels(text, sizeof text, plug.stage1.gateCrack.threshold, "-oodB");
        else
            std::snprintf(text, sizeof text, "-oodB");
        SetCaption(e.gateText, text);
        break;
    case ParamId::kFilterType:
        FormatBalance(text, sizeof text, plug.Slot(ParamId::kFilterType));
        SetCaption(e.filterBalance[3], text);
        break;
    case ParamId::kFilterCutoff: {
        double hz = 0.0;
        // The cutoff comes from filter A's design; with no design or no frequency parameter, it
        // shows "0.0Hz".
        if (const Dsp::SmoothedFilterDesign* design = plug.filterUnit.GetFilterA()) {
            const int cutoff = design->FindParamIndex(Dsp::idFrequency);
            if (cutoff >= 0)
                hz = design->GetParams()[cutoff];
        }
        std::snprintf(text, sizeof text, "%.1lfHz", hz);
        SetCaption(e.filterCutoffText, text);
        break;
    }
    case ParamId::kFilterMode1:
    case ParamId::kFilterMode2:
        // The two mode ids map to menus 0 and 1 by subtracting 118.
        MarkIfPresent(e.filterUnitMenus[index - 118]);
        break;
    case ParamId::kFilterTransition: {
        const int speed = plug.filterUnit.GetTransitionSpeed();
        // Any speed other than 0 or 1 reads as Fast.
        SetCaption(e.filterTransitionText, speed == 0 ? "Slow" : (speed == 1 ? "Medium" : "Fast"));
        break;
    }
    case ParamId::kRingModulationWaveForm: {
        static const char* const forms[5] = {"Sine", "Pulse", "Saw", "Sine2", "Sine3"};
        const int w = plug.ringModulator.GetWaveform();
        // Waveforms outside 1..4 show the first name, Sine.
        SetCaption(e.ringFormText, forms[w >= 1 && w <= 4 ? w : 0]);
        break;
    }
    case ParamId::kLimiterMode:
        // The knob is grayed out while the limiter mode is 0.
        if (e.limiterKnob != nullptr)
            e.limiterKnob->SetGrayedOut(plug.limiter.mode == 0);
        break;
    case ParamId::kPhaserTempoSync:
        if (e.phaserRateKnob != nullptr)
            e.phaserRateKnob->SetGrayedOut(plug.Slot(ParamId::kPhaserTempoSync) > 0.0);
        break;
    default:
        break;
    }
}

void GroxWenloView::RefreshLfoSyncIndicators()
{
    bool any = false;
    // A knob is grayed when its own oscillator is tempo-synced, or when any oscillator is both
    // linked and synced, which grays all three.
    for (int k = 0; k < 3; ++k)
        any = any || (plug.Slot(kLfoLinkIds[k]) > 0.0 && plug.Slot(kLfoTempoSyncIds[k]) > 0.0);
    for (int k = 0; k < 3; ++k)
        if (IKnobMultiControl* knob = controls.lfoFrequencyKnobs[k])
            knob->SetGrayedOut(any || plug.Slot(kLfoTempoSyncIds[k]) > 0.0);
}

void GroxWenloView::RenderDistortionPreview(int drawMode)
{
    // Only the stage-1 distortion feeds the preview, though ApplyDrawnCurve writes both stages.
    plug.stage1.distortion.RenderPreview(displayPoints.distortionCurve,
                                         displayPoints.distortionWave);
    MarkCurveControls(drawMode);
}

void GroxWenloView::MarkCurveControls(int drawMode)
{
    for (IVlCurve2* curve : {controls.curveEditor, controls.curvePreview})
        if (curve != nullptr) {
            // A negative mode keeps each control's current mode and only asks for a repaint.
            if (drawMode >= 0)
                curve->SetDrawMode(drawMode);
            curve->MarkDirty(true);
        }
}

void GroxWenloView::ApplyDrawnCurve()
{
    std::lock_guard guard(plug.GetInstanceLock());
    const IVlCurve2* editor = controls.curveEditor;
    // An editor with no columns leaves the curves as they are.
    if (editor == nullptr || editor->Columns() < 1)
        return;
    const int n = editor->Columns();
    const double width = 1.0 / n;
    Vorelan::TransferCurve* curves[2] = {plug.stage1.distortion.CurrentCurve(),
                                         plug.stage2.distortion.CurrentCurve()};
    for (int i = 0; i < GroxWenlo::kCurvePoints; ++i) {
        // Point i sits at t = i / kCurvePoints, within [0, 1). Column k covers t from k/n, and f
        // is where t falls inside that column, from 0 to 1.
        const double t = static_cast<double>(i) / GroxWenlo::kCurvePoints;
        // k is capped at n - 1 in case floor rounds up to n near the top.
        const int k = std::min(static_cast<int>(std::floor(t * n)), n - 1);
        const double f = std::fmod(t, width) / width;
        // The curve passes through columns k-1..k+2, with indices held to the ends. For example, n
        // = 4 and 8 points give, for i = 3, t = 0.375, k = 1 and f = 0.5.
        const double y = Vorelan::InterpolateCubic(
            editor->Column(std::max(k - 1, 0)), editor->Column(k),
            editor->Column(std::min(k + 1, n - 1)), editor->Column(std::min(k + 2, n - 1)), f);
        // Screen sense (down is positive) to curve sense.
        const double point = -std::clamp(y, -1.0, 1.0);
        for (Vorelan::TransferCurve* curve : curves)
            if (curve != nullptr && i < curve->count)
                curve->base[i] = point;
    }
    // The preview is only marked as changed here, not rendered.
    plug.MarkDisplayChanged(GroxWenlo::kDistortionPreview);
}

bool GroxWenloView::TakeCurveChanged() noexcept
{
    // With no editor, this returns false without asking.
    return controls.curveEditor != nullptr && controls.curveEditor->TakeCurveChanged();
}

void GroxWenloView::RefreshCurveDisplay()
{
    std::lock_guard guard(plug.GetInstanceLock());
    IVlCurve2* editor = controls.curveEditor;
    const Vorelan::TransferCurve* curve = plug.stage1.distortion.CurrentCurve();
    if (editor != nullptr) {
        const int n = editor->Columns();
        for (int j = 0; j < n; ++j) {
            // With no curve, or a curve with no points, every column is set to 0.
            double value = 0.0;
            if (curve != nullptr && curve->count > 0) {
                // Column j reads curve point floor(j / n x count), capped at count - 1. For
                // example, n = 4, count = 256 and j = 3 read point 192; the sign is flipped back
                // to screen sense.
                const double at = std::clamp(static_cast<double>(j) / n, 0.0, 1.0);
                const int point =
                    std::min(static_cast<int>(std::floor(at * curve->count)), curve->count - 1);
                value = -curve->base[point];
            }
            editor->SetColumn(j, value);
        }
    }
    // The preview is redrawn with draw mode 0 even when there is no editor.
    RenderDistortionPreview(0);
}
