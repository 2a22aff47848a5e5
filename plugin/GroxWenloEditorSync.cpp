/*
 * Keeps the instrument in step with editor actions and the host tempo: tempo-derived rates, the
 * ring frequency taken from the last note, curve operations, peak resets, auditions, and the
 * oscilloscope's freeze, zoom and page. Methods that read or write program slots or the scope do
 * so under the instance lock. Curve operations and peak resets are handed to the render through
 * atomics while processing is active, and are done at once under the lock otherwise. Auditions
 * only publish a note and a kind for the render to pick up.
 */
#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "controls/IVlHostInfoText.h"
#include "controls/IVlMaxLevelText.h"
#include "engine/core/ChoiceIndex.h"
#include "engine/voice/VoiceModeLists.h"
#include "platform/graphics/ITextControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Entry k here pairs with entry k of the tempo sync ids below, one pair per oscillator.
constexpr int kLfoFrequencyIds[3] = {ParamId::kOscModFrequency1, ParamId::kOscModFrequency2,
                                     ParamId::kOscModFrequency3};
constexpr int kLfoTempoSyncIds[3] = {ParamId::kOsc1LfoTempoSync, ParamId::kOsc2LfoTempoSync,
                                     ParamId::kOsc3LfoTempoSync};
// The ring frequency parameter is hertz divided by this, so 1000 Hz becomes 0.25.
constexpr double kRingFullScaleHz = 4000.0;

} // namespace

void GroxWenlo::RefreshTempoSync()
{
    std::lock_guard guard(GetInstanceLock());
    for (int k = 0; k < 3; ++k) {
        const double s = Slot(kLfoTempoSyncIds[k]);
        // Written as a negation so a NaN slot is skipped too, since any comparison with NaN is
        // false.
        if (!(s > 0.0))
            continue;
        const int i = Vorelan::ChoiceIndex(s, 9);
        // Index 0 leaves that oscillator's frequency as it is.
        if (i == 0)
            continue;
        const double v = Vorelan::TempoSyncedRate(HostTempo(), i);
        // The stored slot is capped at 1.0, while SetParamFromGui receives the uncapped rate.
        StoreSlot(kLfoFrequencyIds[k], std::min(v, 1.0));
        SetParamFromGui(kLfoFrequencyIds[k], v);
    }
    // The phaser follows too: a synchronised rate that kept an earlier tempo's value would come
    // back from a saved state as the tempo's.
    ApplyPhaserTempoSync(Slot(ParamId::kPhaserTempoSync));
    // The delay takes the host tempo again on every refresh, whether or not any LFO is
    // synchronised.
    tempoDelay.SetTempo(HostTempo());
    // The host line shows the tempo; it formats itself when painted.
    if (editorControls.hostInfo != nullptr)
        editorControls.hostInfo->MarkDirty(true);
}

void GroxWenlo::TempoSyncFromGui(int kind, double multiplier)
{
    // Only kind 0 is handled; any other kind does nothing.
    if (kind != 0)
        return;
    // The render writes the last note frequency; read it under the same lock.
    std::lock_guard guard(GetInstanceLock());
    // Example: a multiplier of 2 on a last note of 440 Hz gives 880 Hz and v = 0.22; anything
    // above 4000 Hz is capped, so v never exceeds 1.
    const double hz = std::min(kRingFullScaleHz, multiplier * LastNoteFrequency());
    // A non-finite or non-positive product, such as a negative multiplier or a NaN frequency,
    // gives 0.
    const double v = std::isfinite(hz) && hz > 0.0 ? hz / kRingFullScaleHz : 0.0;
    // Through the parameter path, so the host's value follows the instrument's.
    SetParamFromGui(ParamId::kRingModulationFrequency, v);
}

void GroxWenlo::RequestCurveOperation(int code)
{
    // Codes outside the range from 0 up to kNoCurveOperation are dropped.
    if (code < 0 || code >= kNoCurveOperation)
        return;
    if (processingActive.load()) {
        // The store overwrites any code still waiting, so only the latest request is kept for the
        // render.
        curveOperationRequest.store(code);
        return;
    }
    std::lock_guard guard(GetInstanceLock());
    // The same operation goes to both stages, keeping their curves alike.
    stage1.ApplyCurveOperationToBoth(stage2, code);
    RefreshCurveDisplay();
}

void GroxWenlo::RequestPeakReset()
{
    if (processingActive.load()) {
        peakResetRequest.store(true);
        return;
    }
    std::lock_guard guard(GetInstanceLock());
    peakLeft.store(0.0);
    peakRight.store(0.0);
    // Nothing renders to mark the level line, so it is marked here.
    if (editorControls.maxLevel != nullptr)
        editorControls.maxLevel->MarkDirty(false);
}

void GroxWenlo::RequestAudition(int note, int kind) noexcept
{
    // The kind is stored before the note, both with release order, so a reader that acquires the
    // note also sees the kind written with it.
    auditionKind.store(kind, std::memory_order_release);
    auditionNote.store(note, std::memory_order_release);
}

void GroxWenlo::SetScopeFreeze(bool frozen)
{
    std::lock_guard guard(GetInstanceLock());
    scopeFrozen.store(frozen);
    // Unfreezing pushes twenty marker frames into the scope.
    if (!frozen)
        for (int i = 0; i < 20; ++i)
            scope.Push(ScopeFrame::Marker());
}

void GroxWenlo::ZoomScope(bool zoomIn, double steps)
{
    if (!std::isfinite(steps))
        return;
    std::lock_guard guard(GetInstanceLock());
    // Example: 1.5 steps give s = 0.15 and d = 15 percent.
    const double s = 0.1 * steps;
    // trunc drops the fraction, so 0.05 steps move the zoom by 0.005 but the percent by 0.
    const int d = static_cast<int>(std::trunc(100.0 * s));
    if (zoomIn) {
        scopeZoom -= s;
        scopeZoomPercent += d;
    } else {
        scopeZoom += s;
        scopeZoomPercent -= d;
    }
    // The zoom and the percent are clamped separately, to 0.1 to 4.0 and 10 to 400.
    scopeZoom = std::clamp(scopeZoom, 0.1, 4.0);
    scopeZoomPercent = std::clamp(scopeZoomPercent, 10, 400);
    if (editorControls.zoomText != nullptr) {
        char text[32];
        // A percent of 150 shows as "150 %".
        std::snprintf(text, sizeof text, "%d %%", scopeZoomPercent);
        editorControls.zoomText->SetTextFromPlug(text);
    }
}

void GroxWenlo::SetCurrentPage(int page)
{
    std::lock_guard guard(GetInstanceLock());
    currentPage.store(page);
    // Showing page 1 marks the whole scope.
    if (page == 1)
        scope.MarkAll();
}
