#include "plugin/GroxWenlo.h"

#include <algorithm>
#include <cmath>
#include <mutex>

// What the editor asks of the sound: curve operations, peaks, auditions, the oscilloscope, the
// page the render feeds, and reads of engine state. Each takes the instance lock or posts a
// request the render takes at its next block.

namespace {

constexpr int kLastProgramId = 139; // ids above hold no program value

} // namespace

void GroxWenlo::RequestCurveOperation(int code)
{
    if (code < 0 || code >= kNoCurveOperation)
        return;
    if (processingActive.load()) {
        curveOperationRequest.store(code);
        return;
    }
    std::lock_guard guard(GetInstanceLock());
    stage1.ApplyCurveOperationToBoth(stage2, code);
    view->RefreshCurveDisplay();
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
    MarkDisplayChanged(kMaxLevel);
}

void GroxWenlo::RestartPeaks() noexcept
{
    if (processingActive.load()) {
        peakResetRequest.store(true);
        return;
    }
    peakLeft.store(0.0);
    peakRight.store(0.0);
    MarkDisplayChanged(kMaxLevel);
}

void GroxWenlo::RequestAudition(int note, int kind) noexcept
{
    auditionKind.store(kind, std::memory_order_release);
    auditionNote.store(note, std::memory_order_release);
}

void GroxWenlo::SetScopeFreeze(bool frozen)
{
    std::lock_guard guard(GetInstanceLock());
    scopeFrozen.store(frozen);
    if (!frozen)
        for (int i = 0; i < 20; ++i)
            scope.Push(ScopeFrame::Marker());
}

void GroxWenlo::ZoomScope(bool zoomIn, double steps)
{
    if (!std::isfinite(steps))
        return;
    std::lock_guard guard(GetInstanceLock());
    const double s = 0.1 * steps;
    const int d = static_cast<int>(std::trunc(100.0 * s));
    if (zoomIn) {
        scopeZoom -= s;
        scopeZoomPercent += d;
    } else {
        scopeZoom += s;
        scopeZoomPercent -= d;
    }
    scopeZoom = std::clamp(scopeZoom, 0.1, 4.0);
    scopeZoomPercent = std::clamp(scopeZoomPercent, 10, 400);
    view->ShowZoom(scopeZoomPercent);
}

void GroxWenlo::SetCurrentPage(int page)
{
    std::lock_guard guard(GetInstanceLock());
    currentPage.store(page);
    if (page == 1)
        scope.MarkAll();
}

double GroxWenlo::FollowerLevel(bool left) const noexcept
{
    return left ? levelFollower.GetLevelLeft() : levelFollower.GetLevelRight();
}

void GroxWenlo::DecayFollowerIdle()
{
    // The standalone renders without marking processing active: decay under the lock.
    std::lock_guard guard(GetInstanceLock());
    levelFollower.DecayIdle();
}

bool GroxWenlo::NewNoteBaseText(uint64_t& shownRecord, std::string& text) const
{
    const uint64_t record = voiceManager.LastNoteRecord();
    if (record == shownRecord)
        return false;
    shownRecord = record;
    char caption[VoiceManager::kTextSize];
    VoiceManager::FormatNoteRecord(record, caption, sizeof caption);
    text = caption;
    return true;
}

double GroxWenlo::ProgramValue(int id) const noexcept
{
    if (id < 0 || id > kLastProgramId)
        return 0.0;
    // The parameter application writes the block from host and audio threads.
    std::lock_guard guard(GetInstanceLock());
    return Slot(id);
}

void GroxWenlo::StoreProgramValue(int id, double value)
{
    if (id < 0 || id > kLastProgramId)
        return;
    std::lock_guard guard(GetInstanceLock());
    StoreSlot(id, value);
}

int GroxWenlo::DistortionTypeId() const noexcept
{
    std::lock_guard guard(GetInstanceLock());
    return stage1.distortion.typeId;
}

int GroxWenlo::FilterUnitType(int filter) const noexcept
{
    std::lock_guard guard(GetInstanceLock());
    return filter == 0 ? filterUnit.GetTypeA() : filterUnit.GetTypeB();
}
