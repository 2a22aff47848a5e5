#pragma once

#include "platform/crt/FileResult.h"

#include <cstdint>
#include <string>

// What the editor's own controls ask of the instrument beyond the plug-in base: pages, the
// render hand-offs, the level display's data and the current program's values. The instrument
// implements it; the controls keep a pointer (not owned) that outlives them.
// Thread: GUI unless a method says otherwise.
class IVlInstrument {
public:
    virtual ~IVlInstrument() = default;

    // Shows one page of the editor and hides the other two.
    virtual void ShowSynthPage() = 0;
    virtual void ShowScopePage() = 0;
    virtual void ShowAboutPage() = 0;
    // 0 synth, 1 scope, 2 about. Thread: any.
    virtual int CurrentPage() const noexcept = 0;

    // Ring modulator key sync: frequency = multiplier x the last note's frequency.
    virtual void TempoSyncFromGui(int kind, double multiplier) = 0;
    // A curve operation on both distortion stages, now or by the next block.
    virtual void RequestCurveOperation(int code) = 0;
    // Both output peaks to 0, now or by the next block.
    virtual void RequestPeakReset() = 0;
    // Plays (kind 2) or releases (kind 1) note at the next block. Thread: any.
    virtual void RequestAudition(int note, int kind) noexcept = 0;

    // The largest output peaks since the last reset, linear. Thread: any.
    virtual double PeakLeft() const noexcept = 0;
    virtual double PeakRight() const noexcept = 0;
    // True while a host renders blocks. Thread: any.
    virtual bool IsProcessingActive() const noexcept = 0;

    // The level follower's left or right level, 0..1. Thread: any.
    virtual double FollowerLevel(bool left) const noexcept = 0;
    // One decay step of the follower while nothing renders.
    virtual void DecayFollowerIdle() = 0;

    // The base-frequency caption of the last note started, when its record differs from
    // shownRecord (which then takes it); false, text untouched, when no other note was started.
    virtual bool NewNoteBaseText(uint64_t& /*shownRecord*/, std::string& /*text*/) const
    {
        return false;
    }

    // The current program block's value of parameter id (0..139), 0 for other ids.
    virtual double ProgramValue(int id) const noexcept = 0;
    // Stores into the current program block under the instance lock (ids 0..139 only).
    virtual void StoreProgramValue(int id, double value) = 0;

    // ---- Program files (the program file selector) ----
    // The current program to a program text file, or a program text file as the current
    // program. A failure changes nothing and says why. The instance lock is held only while the
    // instrument's state is copied or changed, never during the disk work.
    virtual crt::FileResult SaveProgramFile(const std::string& path) = 0;
    virtual crt::FileResult LoadProgramFile(const std::string& path) = 0;
    // Where file dialogs start: the user data folder, made when missing; empty when unknown.
    virtual std::string UserFileFolder() = 0;
    // Shows text in the editor's info bar for a few seconds (why a file could not be saved or
    // loaded); an empty text takes an earlier one away.
    virtual void ShowFileNotice(const std::string& text) = 0;
    // The curve menu's file rows: asks for a ".csv" file and returns at once; when the dialog
    // is answered, loads the file into both distortion stages, or saves stage 1's curve to it.
    // A failure is shown in the info bar.
    virtual void ImportCurveFile() = 0;
    virtual void ExportCurveFile() = 0;

    // The curve editor's columns into both distortion stages' curves; the previews follow.
    virtual void ApplyDrawnCurve() {}
    // Distortion stage 1's curve back into the curve editor's columns; the previews follow.
    virtual void RefreshCurveDisplay() {}
    // Stops or restarts the oscilloscope's recording.
    virtual void SetScopeFreeze(bool /*frozen*/) {}
    // Zooms the oscilloscope by steps of 10 %.
    virtual void ZoomScope(bool /*zoomIn*/, double /*steps*/) {}
    // Distortion stage 1's current type, 0..41. Thread: any.
    virtual int DistortionTypeId() const noexcept { return 0; }
    // The filter unit's current type of filter 1 (0..3) or filter 2 (0..5). Thread: any.
    virtual int FilterUnitType(int /*filter*/) const noexcept { return 0; }
};
