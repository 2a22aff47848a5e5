/*
 * Brings the editor's captions, previews, greyed knobs and curve editor up to date after a
 * parameter or curve change, reading the program block and the sound's units under the instance
 * lock. The two entry points, UpdateVoiceParameterDisplay and UpdateEffectParameterDisplay, route
 * an id to the matching section's updater and then set that id's controls from the parameter's
 * current value. Every control is looked up in EditorControls and may be null, so each write first
 * checks for it. The distortion curve moves both ways: ApplyDrawnCurve resamples the editor's
 * columns into both stages' curves, and RefreshCurveDisplay samples stage 1's curve back into the
 * columns; each then redraws the preview pair.
 */
#include "plugin/GroxWenlo.h"

#include "controls/IVlCurve.h"
#include "controls/IVlCurve2.h"
#include "controls/IVlMaxLevelText.h"
#include "engine/core/InterpolateCubic.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ITextControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Ids 0..62 are three oscillator blocks of 21; an id's offset within its block picks what gets
// redrawn.
constexpr int kOscillatorIds = 21;
// Offset 14 of each oscillator block, and offset 15 below.
constexpr int kLfoLinkIds[3] = {14, 35, 56};
constexpr int kLfoTempoSyncIds[3] = {15, 36, 57};

// Index floor(n x v + 0.5) of a normalised value held to [0, 1].
int ChoiceOf(double v, int n) noexcept
{
    // Non-finite values count as 0. With n 40, v 0.5 gives floor(20.5) = 20, and v 1 gives 40, so
    // the result runs 0..n.
    const double x = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    return static_cast<int>(std::floor(n * x + 0.5));
}

// "%3.1fdB" of a linear level, or the given text for no level at all.
void FormatDecibels(char* out, size_t size, double level, const char* silence)
{
    // Zero, negative, NaN or infinite levels show the silence text; level 0.5 shows "-6.0dB".
    if (level > 0.0 && std::isfinite(level))
        std::snprintf(out, size, "%3.1fdB", 20.0 * std::log10(level));
    else
        std::snprintf(out, size, "%s", silence);
}

void FormatBalance(char* out, size_t size, double v)
{
    // Normalised balance 0.25 shows "75.0% / 25.0%".
    std::snprintf(out, size, "%3.1f%% / %3.1f%%", (1.0 - v) * 100.0, v * 100.0);
}

void MarkIfPresent(IControl* control)
{
    if (control != nullptr)
        control->MarkDirty(true);
}

} // namespace

void GroxWenlo::SetCaption(ITextControl* caption, const char* text)
{
    // A control absent from the current editor is null and is skipped.
    if (caption == nullptr)
        return;
    // SetTextFromPlug compares under the caption's leaf lock and marks only a changed text.
    caption->SetTextFromPlug(text);
}

void GroxWenlo::UpdateVoiceParameterDisplay(int index)
{
    // Returns before taking the lock when there is no back end or open editor.
    if (graphics == nullptr || GetGui() == nullptr)
        return;
    // The parameter application writes the slots and units read below, so they are read under the
    // same lock.
    std::lock_guard guard(GetInstanceLock());
    const EditorControls& e = editorControls;
    char text[64];
    // Oscillator is index / 21 and offset is index % 21; id 44 is oscillator 2, offset 2, its
    // start phase.
    if (index >= 0 && index < 3 * kOscillatorIds) {
        UpdateOscillatorDisplay(index / kOscillatorIds, index % kOscillatorIds);
    } else if ((index >= 63 && index <= 67) || index == 69) {
        UpdateEnvelopeDisplay(false);
    } else if ((index >= 70 && index <= 74) || index == 76) {
        UpdateEnvelopeDisplay(true);
    } else if (index == 68 || index == 75) {
        std::snprintf(text, sizeof text, "%3.3f", Slot(index));
        SetCaption(index == 68 ? e.volumeEnvelopeTexts[3] : e.filterEnvelopeTexts[3], text);
    } else if (index == 79) {
        UpdateEnvelopeDisplay(false);
        UpdateEnvelopeDisplay(true);
    } else if (index == 87) {
        std::snprintf(text, sizeof text, "+/- %1.0f", pitchEnvelope.bendRange);
        SetCaption(e.bendRangeText, text);
    } else if (index >= 88 && index <= 92) {
        if (e.curves[0] != nullptr) {
            pitchEnvelope.RenderDisplay(displayPoints.pitchEnvelope);
            e.curves[0]->MarkDirty(true);
        }
    } else if (index == 93) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(voiceManager.Voice(0).unisonCount));
        SetCaption(e.unisonVoices, text);
    }
    // Runs for every id, whether or not a branch above matched, so the id's controls follow the
    // parameter's value.
    if (const IParamRecord* param = GetParam(index))
        graphics->SetControlsFromParam(index, param->Value(), false);
}

void GroxWenlo::UpdateOscillatorDisplay(int oscillator, int k)
{
    const EditorControls& e = editorControls;
    // First id of this oscillator's block; its preview is curve 1, 2 or 3.
    const int b = kOscillatorIds * oscillator;
    IVlCurve* display = e.curves[1 + oscillator];
    char text[64];
    switch (k) {
    case 1: // waveform: its number, then the preview
        if (e.oscNumber[oscillator] == nullptr || display == nullptr)
            return;
        // Slot 0.5 picks waveform choice 20 and shows "21"; the zero padding makes choice 0 show
        // "01".
        std::snprintf(text, sizeof text, "%2.2d", ChoiceOf(Slot(b + 1), 40) + 1);
        SetCaption(e.oscNumber[oscillator], text);
        // A waveform change also needs the preview redrawn, exactly as a start-phase change does.
        [[fallthrough]];
    case 2: // start phase
        if (display != nullptr) {
            waves->RenderPreview(Slot(b + 1), Slot(b + 2) - 0.5,
                                 displayPoints.waveform[oscillator]);
            display->MarkDirty(true);
        }
        return;
    case 8:
        FormatBalance(text, sizeof text, Slot(b + 8));
        SetCaption(e.filterBalance[oscillator], text);
        return;
    case 11:
    case 12:
        // Offsets 11 and 12 mark menus 2 x oscillator and 2 x oscillator + 1.
        MarkIfPresent(e.oscFilterMenus[2 * oscillator + (k - 11)]);
        return;
    case 14:
    case 15:
        // Any oscillator's link or sync change can grey all three knobs, so all are rechecked.
        RefreshLfoSyncIndicators();
        return;
    default:
        return;
    }
}

void GroxWenlo::UpdateEnvelopeDisplay(bool filter)
{
    const EditorControls& e = editorControls;
    const Vorelan::AdsrEnvelope& envelope = filter ? filterEnvelopeDisplay : volumeEnvelopeDisplay;
    ITextControl* const* texts = filter ? e.filterEnvelopeTexts : e.volumeEnvelopeTexts;
    const double amount = Slot(filter ? 76 : 69);
    // An envelope with no sample rate yet is timed at 44100 Hz, keeping the division below finite.
    const double rate = envelope.GetSampleRate() > 0.0 ? envelope.GetSampleRate() : 44100.0;
    const double samples[3] = {envelope.GetAttackSamples(), envelope.GetDecaySamples(),
                               envelope.GetReleaseSamples()};
    char text[64];
    for (int i = 0; i < 3; ++i) {
        // Attack, decay and release in seconds: 22050 samples at 44100 Hz show "0.500 s".
        std::snprintf(text, sizeof text, "%3.3f s", samples[i] / rate);
        SetCaption(texts[i], text);
    }
    // The fifth caption shows the envelope amount; an amount of 0 shows "-oo dB".
    FormatDecibels(text, sizeof text, amount, "-oo dB");
    SetCaption(texts[4], text);
    IVlCurve* display = e.curves[filter ? 5 : 4];
    if (display != nullptr) {
        envelope.RenderDisplay(filter ? displayPoints.filterEnvelope : displayPoints.volumeEnvelope,
                               amount);
        display->MarkDirty(true);
    }
}

void GroxWenlo::UpdateEffectParameterDisplay(int index)
{
    if (graphics == nullptr || GetGui() == nullptr)
        return;
    std::lock_guard guard(GetInstanceLock());
    const EditorControls& e = editorControls;
    // The distortion captions and curve refresh run only when all three of these controls exist.
    const bool distortionShown =
        e.interpolationText != nullptr && e.curveEditor != nullptr && e.curvePreview != nullptr;
    char text[64];
    switch (index) {
    case 96:
    case 97:
    case 98: {
        const int band = index - 96;
        double db = 0.0;
        // Without a design or a gain parameter the band shows "0.0dB".
        if (const Dsp::SmoothedFilterDesign* design = equalizer.GetDesign(band)) {
            const int gain = design->FindParamIndex(Dsp::idGain);
            if (gain >= 0)
                db = design->GetParamInfo(gain).ToNativeValue(equalizer.GetBandGain(band));
        }
        std::snprintf(text, sizeof text, "%3.1fdB", db);
        SetCaption(e.equalizerTexts[band], text);
        break;
    }
    case 99: {
        const double x = Slot(99);
        // The branch follows the unit's position, the number follows the slot: slot 0.2 shows
        // "60.0% LP", slot 0.8 "60.0% HP".
        if (sweepFilter.GetPosition() < 0.5)
            std::snprintf(text, sizeof text, "%1.1f%% LP", (1.0 - 2.0 * x) * 100.0);
        else
            std::snprintf(text, sizeof text, "%1.1f%% HP", (x - 0.5) * 200.0);
        SetCaption(e.equalizerTexts[3], text);
        break;
    }
    case 101:
        RenderDistortionPreview(0);
        break;
    case 102:
        if (distortionShown)
            RefreshCurveDisplay();
        break;
    case 103:
    case 104: {
        if (!distortionShown)
            break;
        static const char* const names[4] = {"[no interpolation]", "[linear interpolation]",
                                             "[cosine interpolation]", "[cubic interpolation]"};
        // No curve, or a mode outside 0..3, shows the unknown caption.
        const Vorelan::TransferCurve* curve = stage1.distortion.CurrentCurve();
        const int mode = curve != nullptr ? curve->interpolation : -1;
        SetCaption(e.interpolationText,
                   mode >= 0 && mode <= 3 ? names[mode] : "[unknown interpolation]");
        RenderDistortionPreview(0);
        break;
    }
    case 107:
    case 108:
    case 105:
    case 106:
    case 109:
        // All of 105..109 redraw the shaper preview; 107 also renames the waveform, and 107 and
        // 108 the mode.
        if (index == 107) {
            const int w = stage1.dynShaper.waveform;
            SetCaption(e.shapeText, w == 1 ? "Triangle" : (w == 2 ? "Pulse" : "Sine"));
        }
        if (index == 107 || index == 108) {
            static const char* const modes[4] = {"Shaper", "Sat.Shaper", "Boost Shaper",
                                                 "Boost+Sat.Shaper"};
            const int m = stage1.dynShaper.mode;
            // A mode outside 1..3 shows "Shaper".
            SetCaption(e.shaperModeText, modes[m >= 1 && m <= 3 ? m : 0]);
        }
        stage1.dynShaper.RenderPreview(displayPoints.shaperCurve, displayPoints.shaperWave);
        MarkCurveControls(1);
        break;
    case 110:
        std::snprintf(text, sizeof text, "%2.1fbit", stage1.bitCrash.bits);
        SetCaption(e.bitCrushText, text);
        break;
    case 111: {
        const Vorelan::SmpRateConverter& reducer = stage1.smpRateConverter;
        // Kept frames are max(2, trunc(frames x factor)); 100 frames at factor 0.5 and 44100 Hz
        // keep 50 and show "22050Hz". No decimated frames show "0Hz".
        const double frames = reducer.decimated.frames;
        int hz = 0;
        if (frames > 0.0) {
            const double kept = std::max(2.0, std::trunc(frames * reducer.factor));
            hz = static_cast<int>(std::trunc(kept / frames * reducer.GetSampleRate()));
        }
        std::snprintf(text, sizeof text, "%dHz", hz);
        SetCaption(e.sampleRateText, text);
        break;
    }
    case 112:
        // A slot of 0 shows "-oodB" whatever the threshold holds.
        if (Slot(112) > 0.0)
            FormatDecibels(text, sizeof text, stage1.gateCrack.threshold, "-oodB");
        else
            std::snprintf(text, sizeof text, "-oodB");
        SetCaption(e.gateText, text);
        break;
    case 115:
        FormatBalance(text, sizeof text, Slot(115));
        SetCaption(e.filterBalance[3], text);
        break;
    case 116: {
        double hz = 0.0;
        // Filter A's cutoff, or 0.0Hz when it has no design or no frequency parameter.
        if (const Dsp::SmoothedFilterDesign* design = filterUnit.GetFilterA()) {
            const int cutoff = design->FindParamIndex(Dsp::idFrequency);
            if (cutoff >= 0)
                hz = design->GetParams()[cutoff];
        }
        std::snprintf(text, sizeof text, "%.1lfHz", hz);
        SetCaption(e.filterCutoffText, text);
        break;
    }
    case 118:
    case 119:
        // Ids 118 and 119 mark menus 0 and 1.
        MarkIfPresent(e.filterUnitMenus[index - 118]);
        break;
    case 120: {
        const int speed = filterUnit.GetTransitionSpeed();
        // Any speed other than 0 or 1 shows "Fast".
        SetCaption(e.filterTransitionText, speed == 0 ? "Slow" : (speed == 1 ? "Medium" : "Fast"));
        break;
    }
    case 124: {
        static const char* const forms[5] = {"Sine", "Pulse", "Saw", "Sine2", "Sine3"};
        const int w = ringModulator.GetWaveform();
        SetCaption(e.ringFormText, forms[w >= 1 && w <= 4 ? w : 0]);
        break;
    }
    case 133:
    case 137:
        // Only id 133 greys the limiter knob, while the limiter's mode is 0.
        if (index == 133 && e.limiterKnob != nullptr)
            e.limiterKnob->SetGrayedOut(limiter.mode == 0);
        // A new volume restarts the held peaks.
        if (processingActive.load()) {
            peakResetRequest.store(true);
        } else {
            peakLeft.store(0.0);
            peakRight.store(0.0);
            if (e.maxLevel != nullptr)
                e.maxLevel->MarkDirty(false);
        }
        break;
    case 139:
        if (e.phaserRateKnob != nullptr)
            e.phaserRateKnob->SetGrayedOut(Slot(139) > 0.0);
        break;
    default:
        break;
    }
    if (const IParamRecord* param = GetParam(index))
        graphics->SetControlsFromParam(index, param->Value(), false);
}

void GroxWenlo::RefreshLfoSyncIndicators()
{
    bool any = false;
    // One LFO that is both linked and synced greys all three knobs; otherwise each knob greys only
    // while its own sync is on.
    for (int k = 0; k < 3; ++k)
        any = any || (Slot(kLfoLinkIds[k]) > 0.0 && Slot(kLfoTempoSyncIds[k]) > 0.0);
    for (int k = 0; k < 3; ++k)
        if (IKnobMultiControl* knob = editorControls.lfoFrequencyKnobs[k])
            knob->SetGrayedOut(any || Slot(kLfoTempoSyncIds[k]) > 0.0);
}

void GroxWenlo::RenderDistortionPreview(int drawMode)
{
    stage1.distortion.RenderPreview(displayPoints.distortionCurve, displayPoints.distortionWave);
    // A draw mode of -1 keeps each control's current mode and only redraws it.
    MarkCurveControls(drawMode);
}

void GroxWenlo::MarkCurveControls(int drawMode)
{
    for (IVlCurve2* curve : {editorControls.curveEditor, editorControls.curvePreview})
        if (curve != nullptr) {
            if (drawMode >= 0)
                curve->SetDrawMode(drawMode);
            curve->MarkDirty(true);
        }
}

void GroxWenlo::ApplyDrawnCurve()
{
    std::lock_guard guard(GetInstanceLock());
    const IVlCurve2* editor = editorControls.curveEditor;
    // Zero columns would make the column width below a division by zero.
    if (editor == nullptr || editor->Columns() < 1)
        return;
    const int n = editor->Columns();
    const double width = 1.0 / n;
    Vorelan::TransferCurve* curves[2] = {stage1.distortion.CurrentCurve(),
                                         stage2.distortion.CurrentCurve()};
    // Point i sits at t = i / 512, in column k = floor(t x n) with fraction f; with 64 columns,
    // point 100 has t x n = 12.5, so k 12 and f 0.5. The cubic uses columns k-1..k+2, held at both
    // ends.
    for (int i = 0; i < kCurvePoints; ++i) {
        const double t = static_cast<double>(i) / kCurvePoints;
        const int k = std::min(static_cast<int>(std::floor(t * n)), n - 1);
        const double f = std::fmod(t, width) / width;
        const double y = Vorelan::InterpolateCubic(
            editor->Column(std::max(k - 1, 0)), editor->Column(k),
            editor->Column(std::min(k + 1, n - 1)), editor->Column(std::min(k + 2, n - 1)), f);
        // Screen sense (down is positive) to curve sense.
        const double point = -std::clamp(y, -1.0, 1.0);
        for (Vorelan::TransferCurve* curve : curves)
            if (curve != nullptr && i < curve->count)
                curve->base[i] = point;
    }
    // Only stage 1's preview is rendered, and the draw mode stays unchanged.
    stage1.distortion.RenderPreview(displayPoints.distortionCurve, displayPoints.distortionWave);
    MarkCurveControls(-1);
}

void GroxWenlo::RefreshCurveDisplay()
{
    std::lock_guard guard(GetInstanceLock());
    IVlCurve2* editor = editorControls.curveEditor;
    const Vorelan::TransferCurve* curve = stage1.distortion.CurrentCurve();
    if (editor != nullptr) {
        const int n = editor->Columns();
        for (int j = 0; j < n; ++j) {
            double value = 0.0;
            if (curve != nullptr && curve->count > 0) {
                // Column j reads the point floor(j / n x count) without interpolation: 64 columns
                // over 512 points give column 12 point 96. With no curve, every column becomes 0.
                const double at = std::clamp(static_cast<double>(j) / n, 0.0, 1.0);
                const int point =
                    std::min(static_cast<int>(std::floor(at * curve->count)), curve->count - 1);
                value = -curve->base[point];
            }
            editor->SetColumn(j, value);
        }
    }
    // Draw mode 0 is set on both curve controls after the columns change.
    RenderDistortionPreview(0);
}
