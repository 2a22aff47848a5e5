#pragma once

#include "controls/IVlInstrument.h"
#include "controls/ScopeRing.h"
#include "engine/core/DoubleArray.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/core/ParamId.h"
#include "engine/core/ProgramValues.h"
#include "engine/core/StereoBuffer.h"
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/distortion/DistortionStage.h"
#include "engine/effects/DumpExpand.h"
#include "engine/effects/EnvFollower.h"
#include "engine/effects/Equalizer.h"
#include "engine/effects/FilterUnit.h"
#include "engine/effects/HqFilterUnit.h"
#include "engine/effects/Phaser.h"
#include "engine/effects/RingModulator.h"
#include "engine/effects/Saturator.h"
#include "engine/effects/SoftKneeLimiter.h"
#include "engine/effects/TempoDelay.h"
#include "engine/modulation/PitchEnvelope.h"
#include "engine/oscillators/WaveformProvider.h"
#include "platform/crt/FileResult.h"
#include "platform/iplug/IPlugBase.h"
#include "plugin/MidiReceiver.h"
#include "plugin/VersionInfo.h"
#include "plugin/VoiceManager.h"
#include "plugin/editor/EditorControls.h"
#include "plugin/editor/EditorDisplayPoints.h"
#include "plugin/editor/EditorTextStyles.h"
#include "plugin/editor/GroxWenloView.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <string>

class IGraphics;

// The instrument: 64 voices, the sub layer, the global effect chain and the output stage, over
// the plug-in base. One object per instance; each deliverable's wrapper creates it and drives it
// through IPlugBase.
//
// This class is the sound: parameter application (GroxWenloVoiceParameters.cpp,
// GroxWenloEffectParameters.cpp), the render (GroxWenloRender.cpp), state (GroxWenloState.cpp),
// tempo sync (GroxWenloTempoSync.cpp), MIDI and reset (GroxWenloReset.cpp), program and curve
// files (GroxWenloFiles.cpp) and the editor's requests (GroxWenloRequests.cpp). Its editor side
// is GroxWenloView: a change reaches the sound on the thread it arrives on and marks its id in
// the base's lock-free record; the view brings captions, previews and greyed states up to date
// at the editor's tick. The editor operations kept here forward to the view.
//
// Lifecycle: construct (identity, units, wave tables, curves, parameters, the 128 factory
// presets, program 0 current) -> Reset (PrepareForSampleRate) -> RenderBlock per block, with
// MIDI before each -> destroy.
// Locking: the base's re-entrant instance lock guards the render, parameter application, state,
// reset and every editor-side change of engine data; requests between editor and render are
// atomics.
class GroxWenlo : public IPlugBase, public IVlInstrument {
public:
    static constexpr int kParamCount = 159;
    static constexpr int kPresetCount = 128;
    static constexpr int kCurvePoints = 512;
    static constexpr int kStateValueCount = kCurvePoints + kParamCount; // 671
    static constexpr int kStateBytes = 4 + 8 * kStateValueCount;        // 5372
    static constexpr double kOutputClip = 3.1622777;                    // +10 dB
    // Output samples smaller than this are 0: -300 dBFS, 150 dB below a 24-bit converter's
    // least step and far above the smallest normal single-precision number.
    static constexpr double kSilenceLevel = 1e-15;
    static constexpr double kBypassSkipLevel = 0.9999999777;

    // Curve operation code meaning "no operation pending".
    static constexpr int kNoCurveOperation = 8;

    // Display ids beyond the parameters (IPlugBase::MarkDisplayChanged) for what the sound
    // changes outside the parameter path; the view shows them at the editor's tick.
    enum DisplayId : int {
        kCurveDisplay = kParamCount, // stage 1's curve replaced: the curve editor and previews
        kDistortionPreview,          // a drawn curve was handed over: the preview pair
        kHostInfo,                   // the host line (it shows the tempo)
        kMaxLevel,                   // the held peaks changed
        kScope,                      // the oscilloscope ring was written
        kLevelEyes,                  // the level follower moved
    };

    // Makes the back end the editor lives in (a window for the deliverables); null: the
    // window-less one.
    using GraphicsMaker = std::unique_ptr<IGraphics> (*)(IPlugBase* plug, int width, int height,
                                                         int fps);

    explicit GroxWenlo(PlugFormat format = PlugFormat::kStandalone,
                       GraphicsMaker graphicsMaker = nullptr);
    ~GroxWenlo() override;

    static IPlugConfig Identity(PlugFormat format);

    // ---- framework hooks ----
    void PrepareForSampleRate() override;
    void ApplyParameterChange(int index) override;
    void UpdateDisplay(int id) override;
    void RenderBlock(double** inputs, double** outputs, int frames) override;
    void ActivationChanged(bool active) override;
    void HandleMidiMessage(const IMidiEvent& event) override;
    bool WriteStateChunk(IStateChunk& chunk) override;
    int ReadStateChunk(const IStateChunk& chunk, int pos) override;
    bool CompareStateChunk(const IStateChunk& chunk, int pos) override;
    void NotifyHostIdentified() override;

    // The global effect chain: input is the voice sum (read only), the result is in the effect
    // bus. Returns true when that result is known to be exact silence: silent input through
    // units at rest, which then only move on what runs without input. Thread: audio, inside
    // the render.
    virtual bool ProcessEffectChain(const Vorelan::StereoBuffer& input, int frames) noexcept;

    // Parameter application halves; ids outside their range do nothing.
    // Thread: any, under the instance lock.
    void ApplyVoiceParameter(int index);
    void ApplyEffectParameter(int index);

    // Tempo-synchronised LFO and phaser rates and the delay's beat length follow the host tempo.
    // Thread: audio (render) or host (activation); takes the instance lock through parameters.
    void RefreshTempoSync();

    // Ring modulator key sync: frequency = multiplier x last note frequency (at most 4000 Hz).
    // Thread: GUI; takes the instance lock and goes through SetParamFromGui, so the host hears
    // of it.
    void TempoSyncFromGui(int kind, double multiplier) override;

    // Applies a curve operation to both stages now (under the lock), or posts it to the render
    // while processing is active. Thread: GUI.
    void RequestCurveOperation(int code) override;

    // Both peaks to 0, now or by the render. Thread: GUI.
    void RequestPeakReset() override;

    // Posts an audition for the next block: kind 2 plays key 48 (after a note off), kind 1 only
    // releases it. Thread: GUI.
    void RequestAudition(int note, int kind) noexcept override;

    // ---- The editor (Thread: GUI) ----
    // One page shown, the other two hidden; its tab lit, the other tabs unselected. Showing the
    // scope blanks its ring.
    void ShowSynthPage() override { view->ShowPage(EditorControls::kSynthPage); }
    void ShowScopePage() override { view->ShowPage(EditorControls::kScopePage); }
    void ShowAboutPage() override { view->ShowPage(EditorControls::kAboutPage); }
    double FollowerLevel(bool left) const noexcept override;
    void DecayFollowerIdle() override;
    double ProgramValue(int id) const noexcept override;
    // Formats the voice allocator's record of the last note; takes no lock.
    bool NewNoteBaseText(uint64_t& shownRecord, std::string& text) const override;
    void StoreProgramValue(int id, double value) override;
    // The editor window (owned by the base) and the controls it keeps.
    GroxWenloView& View() noexcept { return *view; }
    IGraphics* Graphics() const noexcept { return view->Graphics(); }
    const EditorControls& EditorParts() const noexcept { return view->Controls(); }

    // The oscilloscope. Thread: GUI; takes the instance lock.
    void SetScopeFreeze(bool frozen) override;
    void ZoomScope(bool zoomIn, double steps) override;

    // ---- Editor synchronisation (forwarded to the view) ----
    // Captions, previews and grey states after a change of a voice parameter (0..95) or an
    // effect parameter (96..139). Thread: GUI (the editor's tick); takes the instance lock.
    void UpdateVoiceParameterDisplay(int index) { view->UpdateDisplay(index); }
    void UpdateEffectParameterDisplay(int index) { view->UpdateDisplay(index); }
    // The curve editor's columns resampled into both stages' 512-point curves (Thread: any), and
    // back (Thread: GUI); both take the instance lock.
    void ApplyDrawnCurve() override { view->ApplyDrawnCurve(); }
    void RefreshCurveDisplay() override { view->RefreshCurveDisplay(); }
    // LFO frequency knobs greyed while their LFO follows the tempo. Thread: GUI.
    void RefreshLfoSyncIndicators() { view->UpdateDisplay(Vorelan::ParamId::kOsc1LfoTempoSync); }
    // Thread: GUI; take the instance lock (the parameter application writes them).
    int DistortionTypeId() const noexcept override;
    int FilterUnitType(int filter) const noexcept override;
    // The arrays the curve displays draw. Read under the instance lock.
    const EditorDisplayPoints& DisplayPoints() const noexcept { return view->DisplayPoints(); }
    void ResetScope() noexcept;

    // ---- Program and curve files ----
    // Thread: GUI. The file is read or written without the instance lock, which is held only
    // while the instrument's state is copied or changed: the render never waits on the disk. A
    // failure comes back with its reason and changes nothing (neither the instrument nor a file).

    // Writes the current program as a program text file (see Vorelan::SynthProgram::ToText)
    // under the current preset's name (empty when the current index lies outside the slots),
    // with the first stage's curve and oscillator 1's current waveform. Replaces the file
    // atomically.
    crt::FileResult SaveProgramFile(const std::string& path) override;

    // Loads a program text file as the current program: parameters the file does not name take
    // the constructor program's values; every parameter takes its value without telling the host
    // (the sub-oscillator amount as the real value it was saved as, the others as normalised
    // values); then links and tempo sync follow, the file's curve (when it holds one with all
    // 512 points) goes into both stages, and the current preset slot stores the result under
    // the file's name (an empty name keeps the slot's). The host hears of the changed presets.
    crt::FileResult LoadProgramFile(const std::string& path) override;

    // The drawn curve as a CSV file (Vorelan::CurveCsvFile): import into both stages, or export
    // of the first stage's curve. Both refuse a path without ".csv" or ".CSV".
    crt::FileResult LoadCurveCsv(const std::string& path);
    crt::FileResult SaveCurveCsv(const std::string& path);

    // The curve menu's import and export rows: a file dialog for ".csv" files (starting where
    // the last one ended, at first in the user data folder) that returns at once; when it is
    // answered, LoadCurveCsv or SaveCurveCsv with the chosen file, a failure shown in the info
    // bar and kept in LastCurveFileResult. A cancelled dialog does nothing and gives success; no
    // editor gives a failure. The curve displays are redrawn after an import.
    void ImportCurveFile() override;
    void ExportCurveFile() override;
    const crt::FileResult& LastCurveFileResult() const noexcept { return lastCurveFileResult; }

    // $XDG_DATA_HOME/GroxWenlo (or ~/.local/share/GroxWenlo), made when missing; empty when
    // neither variable is usable.
    std::string UserFileFolder() override;
    // The notice line of the info bar (see IVlHostInfoText::ShowNotice); nothing without an
    // editor.
    void ShowFileNotice(const std::string& text) override;

    // Clamps n values to [-1, 1] in place.
    static void ClipBuffer(double* data, int n) noexcept;

    // ---- read access for tests, tools and the editor ----
    const Vorelan::ProgramValues& CurrentProgram() const noexcept { return program; }
    const VoiceManager& Voices() const noexcept { return voiceManager; }
    const Vorelan::DistortionStage& Stage(int i) const noexcept { return i == 0 ? stage1 : stage2; }
    Vorelan::DistortionStage& Stage(int i) noexcept { return i == 0 ? stage1 : stage2; }
    const ScopeRing& Scope() const noexcept { return scope; }
    double PeakLeft() const noexcept override { return peakLeft.load(std::memory_order_relaxed); }
    double PeakRight() const noexcept override { return peakRight.load(std::memory_order_relaxed); }
    double LastNoteFrequency() const noexcept { return voiceManager.GetLastNoteFrequency(); }
    const Vorelan::EnvFollower& LevelFollower() const noexcept { return levelFollower; }
    const VersionInfo& Version() const noexcept { return version; }
    bool IsProcessingActive() const noexcept override { return processingActive.load(); }
    int CurrentPage() const noexcept override { return currentPage.load(); }
    void SetCurrentPage(int page);
    double ScopeZoom() const noexcept { return scopeZoom; }
    // Frames every work buffer holds: the largest block length of any reset so far (0 before).
    int WorkBufferFrames() const noexcept
    {
        return std::min({mainBus.frames, effectBus.frames, subBus.frames, volumeEnvelopeSignal.size,
                         filterEnvelopeSignal.size, lfoScopeFrames});
    }
    int ScopeZoomPercent() const noexcept { return scopeZoomPercent; }

    // The units, for tests and the editor's previews; change them only under the instance lock.
    Vorelan::FilterUnit& EffectFilter() noexcept { return filterUnit; }
    Vorelan::RingModulator& RingMod() noexcept { return ringModulator; }
    Vorelan::Phaser& PhaserUnit() noexcept { return phaser; }
    Vorelan::DumpExpand& Sweep() noexcept { return sweepFilter; }
    Vorelan::TempoDelay& Delay() noexcept { return tempoDelay; }
    Vorelan::SoftKneeLimiter& Limiter() noexcept { return limiter; }
    Vorelan::PitchEnvelope& PitchEnv() noexcept { return pitchEnvelope; }
    VoiceManager& Voices() noexcept { return voiceManager; }

private:
    // The curve file dialog (action 0 import, 1 export) and, when answered, the file.
    void AskForCurveFile(int action);
    friend class GroxWenloView; // reads the units and the program block under the instance lock

    void InitPlugInternals();
    // The parameter's current value, stored into its program slot (ids 0..139).
    double StoreParameterValue(int index) noexcept;
    void ApplyLoadedProgram(const Vorelan::ProgramValues& loaded, const double* curve);
    void ApplyOscillatorParameter(int oscillator, int k, double x);
    void PropagateLfoLink(int frequencyId, double value);
    void ApplyLinkSwitch(int linkId, double x);
    void ApplyLfoTempoSync(int oscillator, double x);
    void ApplyPhaserTempoSync(double x);
    // While syncId synchronises the unit, rateId holds the tempo's rate: a different value is
    // replaced through SetParamFromGui (true: the caller stops, the value was applied anew).
    // Thread: any, under the instance lock, from the parameter application.
    bool KeepSyncedRate(int rateId, int syncId);
    // The instrument's own change of a parameter: through SetParamFromGui when the host would see
    // a different value, otherwise set and applied without telling it.
    // Thread: any, under the instance lock.
    void ReplaceParam(int id, double normalized);
    // A synchronised rate's new value, remembered as told to the host.
    void SetSyncedRate(int rateId, double v);
    // Both held peaks restart: now, or by the render while processing.
    void RestartPeaks() noexcept;
    // Hosts keep parameter values in single precision: normalised values closer than this are
    // one value to them.
    static constexpr double kHostValueTolerance = 1e-6;
    static bool SameForHost(double a, double b) noexcept;
    struct RateReplacement {
        double foreign = std::numeric_limits<double>::quiet_NaN(); // NaN before any
        double answer = std::numeric_limits<double>::quiet_NaN();
    };
    void ApplyEnvelopeParameter(int id, double x);
    void ApplyFilterUnitParameter(int id, double x);
    void CaptureScope(double** outputs, int frames) noexcept;
    void RenderChunk(double** outputs, int frames) noexcept;
    void ReturnToRest() noexcept;
    template <typename Action> void ForEachVoice(Action action)
    {
        for (int i = 0; i < VoiceManager::kVoiceCount; ++i)
            action(voiceManager.Voice(i));
    }
    // The program block's value of parameter id 0..139 (0 for an id without a slot).
    double Slot(int id) const noexcept
    {
        const int slot = Vorelan::ProgramValues::SlotOfId(id);
        return slot >= 0 ? program[slot] : 0.0;
    }
    void StoreSlot(int id, double x) noexcept
    {
        if (const int slot = Vorelan::ProgramValues::SlotOfId(id); slot >= 0)
            program[slot] = x;
    }

    PlugFormat format;
    GraphicsMaker graphicsMaker = nullptr;           // editor back end, null: headless
    double pitchBend[5] = {1.0, 1.0, 0.5, 0.0, 1.0}; // field 0: smoothed bend factor
    Vorelan::ProgramValues program;                  // the current program block

    Vorelan::StereoBuffer mainBus;             // voice sum; the chain's input, left unchanged by it
    Vorelan::StereoBuffer effectBus;           // the chain's output
    Vorelan::StereoBuffer subBus;              // sub-oscillator sum, left channel
    Vorelan::DoubleArray volumeEnvelopeSignal; // per frame, sum over voices
    Vorelan::DoubleArray filterEnvelopeSignal; // per frame, sum over voices
    Vorelan::DoubleArray lfoScopeSignal;       // 5 doubles per frame: LFOs 1-3 of the last voice
    int lfoScopeFrames = 0;                    // frames the LFO scope signal holds

    MidiReceiver midiReceiver;
    VoiceManager voiceManager;
    std::atomic<double> voiceTempo{120.0}; // host tempo as the voices read it, once per block

    Vorelan::OnePoleSmoother subGain;   // -> "Sub-Osc Amount"
    Vorelan::OnePoleSmoother balance;   // -> "Output Stereo Panning"; shared with the chain
    Vorelan::OnePoleSmoother volume;    // -> "Output Volume"
    Vorelan::OnePoleSmoother dryWet;    // -> "Output Dry/Wet Mix"
    Vorelan::OnePoleSmoother bypassAll; // -> "Bypass all effects"

    std::unique_ptr<Vorelan::WaveformProvider> waves; // large tables, on the heap
    Vorelan::PitchEnvelope pitchEnvelope;
    Vorelan::FilterUnit filterUnit;    // "Filter FX"
    Vorelan::FilterUnit subFilterUnit; // the sub layer's
    Vorelan::RingModulator ringModulator;
    Vorelan::Phaser phaser;
    Vorelan::DistortionDataProvider distortionData; // curve tables; before the stages use it
    Vorelan::DistortionStage stage1; // holds the editor's, the files' and the state's curve
    Vorelan::DistortionStage stage2; // processes audio
    Vorelan::Equalizer equalizer;
    Vorelan::DumpExpand sweepFilter;    // "EQ Low-Pass/High-Pass Filter"
    Vorelan::DumpExpand subSweepFilter; // the sub layer's
    Vorelan::TempoDelay tempoDelay;
    Vorelan::EnvFollower levelFollower;
    Vorelan::Saturator outputSaturator{0};
    Vorelan::SoftKneeLimiter limiter;
    Vorelan::HqFilterUnit bandLimiter; // dormant band limiter (mode 0): built, never processed
    VersionInfo version;
    double sweepDisplay[30] = {};

    ScopeRing scope;
    uint32_t scopeSampleCounter = 0;
    double scopeZoom = 1.0;
    int scopeZoomPercent = 100;
    std::atomic<bool> scopeFrozen{false};
    std::atomic<int> currentPage{0}; // 0 synth, 1 scope, 2 about

    std::atomic<double> peakLeft{0.0};
    std::atomic<double> peakRight{0.0};
    std::atomic<bool> peakResetRequest{false};
    std::atomic<bool> processingActive{false};
    std::atomic<int> curveOperationRequest{kNoCurveOperation};
    std::atomic<int> auditionKind{0};
    std::atomic<int> auditionNote{0};
    double lastHostTempo = 120.0;
    bool loadingState = false;   // a whole state is being applied: links and tempo sync wait
    std::string hostLine;        // format and host, as identified
    std::string curveFileFolder; // where the curve file dialogs start; GUI thread
    crt::FileResult lastCurveFileResult; // of the last answered curve file dialog; GUI thread
    // Per rate id: the last foreign value set for a synchronised rate and the tempo's rate the
    // host was told in its place (normalised).
    std::array<RateReplacement, kParamCount> rateReplacements{};

    std::unique_ptr<GroxWenloView> view; // the editor side, built with the instrument
};
