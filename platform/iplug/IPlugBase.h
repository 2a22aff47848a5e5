#pragma once

#include "platform/iplug/IChangeRecord.h"
#include "platform/iplug/IMidiEvent.h"
#include "platform/iplug/IParamRecord.h"
#include "platform/iplug/IPlugEditor.h"
#include "platform/iplug/IPlugHost.h"
#include "platform/iplug/IStateChunk.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Which deliverable carries the instance; the numbers are the format codes of the identity.
enum class PlugFormat : int { kVst2 = 0, kVst3 = 1, kStandalone = 5 };

// The instrument's identity as the wrappers report it to their hosts.
struct IPlugConfig {
    std::string effectName;        // shown by hosts as the plug-in's name
    std::string productName;       // may be empty
    std::string makerName;         // vendor
    int32_t uniqueId = 0;          // four characters, first one in the high byte
    int32_t makerId = 0;           // four characters, first one in the high byte
    int32_t version = 0;           // 0xMMMMmmpp: major, minor, patch
    int paramCount = 0;            // records created untyped at construction
    int presetCount = 0;           // preset slots, named "empty" until filled
    std::string channelIO = "0-2"; // space-separated "inputs-outputs" pairs
    bool usesStateChunks = true;   // state saved as one chunk, not as parameter lists
    bool isInstrument = true;      // synthesiser: no audio input needed
    bool receivesMidi = true;      // takes MIDI events
    int latency = 0;               // frames
    PlugFormat format = PlugFormat::kStandalone;
    double sampleRate = 44100.0; // Hz, until the wrapper's first reset
    int blockSize = 1024;        // frames, until the wrapper's first reset
};

// The plug-in base: parameters, presets, state chunks, the instance lock, host information and
// the hooks the instrument overrides. The instrument derives from it; each format's wrapper owns
// one instrument and drives it through this interface.
//
// Lifecycle: construct (records untyped, presets empty) -> declare parameters, store presets,
// attach the editor -> Reset (sample rate and block length; at least once before audio) ->
// ActivationChanged(true) -> ProcessBlock per host block, with MIDI before each -> Reset again
// whenever rate or block length change -> ActivationChanged(false) -> destroy (the editor with
// its controls is freed by this base).
//
// Locking: one re-entrant instance lock. ProcessBlock holds it around the render; parameter
// changes, state and preset routines, Reset and AttachGui take it; parameter application may
// re-enter it from any of them. Preset names and flags also sit behind a small leaf lock, never
// held while taking the instance lock, so an editor can paint them without waiting for a render.
class IPlugBase {
public:
    static constexpr int kMaxChannels = 8;           // per direction
    static constexpr int kMaxPresetNameLength = 255; // bytes; the name field holds 256
    static constexpr double kDefaultTempo = 120.0;   // beats per minute before any host tempo

    explicit IPlugBase(const IPlugConfig& config);
    virtual ~IPlugBase();

    IPlugBase(const IPlugBase&) = delete;
    IPlugBase& operator=(const IPlugBase&) = delete;

    // ---- Hooks the instrument overrides --------------------------------------------------

    // Sample rate or block length may have changed; resize and re-rate everything.
    // Thread: host (or standalone set-up), under the instance lock, called by Reset.
    virtual void PrepareForSampleRate() {}

    // The value of parameter index changed, whoever changed it: the sound follows here. Its
    // display follows later in UpdateDisplay. Thread: GUI, host or audio, under the instance
    // lock (re-entrant); on the audio thread it must neither allocate nor wait.
    virtual void ApplyParameterChange(int index) { (void)index; }

    // The display of id (a parameter's captions, previews, greyed states; or an instrument's own
    // display id) is out of date. Thread: GUI, from EditorTick, without the instance lock.
    virtual void UpdateDisplay(int id) { (void)id; }

    // Renders frames (<= GetBlockSize()) into the outputs; inputs are never needed.
    // Thread: audio, under the instance lock, only after the first Reset. The default writes
    // silence.
    virtual void RenderBlock(double** inputs, double** outputs, int frames);

    // Host activation (VST3) or power (VST 2.4); the standalone program never calls it.
    // Thread: host; called without the instance lock.
    virtual void ActivationChanged(bool active) { (void)active; }

    // One MIDI message for the coming block. Thread: audio (plug-ins) or the standalone MIDI
    // thread; under the instance lock when it arrives through ProcessMidiMessage.
    virtual void HandleMidiMessage(const IMidiEvent& event) { (void)event; }

    // Appends the whole state; true when the chunk is not empty afterwards.
    // Thread: GUI or host; takes the instance lock.
    virtual bool WriteStateChunk(IStateChunk& chunk) { return SerializeParams(chunk); }

    // Reads a state from pos; returns the position after it, or -1 when refused.
    // Thread: GUI or host; takes the instance lock.
    virtual int ReadStateChunk(const IStateChunk& chunk, int pos)
    {
        return UnserializeParams(chunk, pos);
    }

    // True when the state at pos equals the current one. Thread: GUI or host.
    virtual bool CompareStateChunk(const IStateChunk& chunk, int pos)
    {
        return CompareParamState(chunk, pos);
    }

    // The wrapper has identified its host (HostId is set). Thread: host.
    virtual void NotifyHostIdentified() {}

    // ---- Identity and parameters ---------------------------------------------------------

    const IPlugConfig& GetConfig() const noexcept { return config; }
    int NParams() const noexcept { return static_cast<int>(params.size()); }
    int NInputs() const noexcept { return inputCount; }
    int NOutputs() const noexcept { return outputCount; }

    // The record of parameter index, or null outside 0..NParams()-1. Thread: any.
    IParamRecord* GetParam(int index) noexcept;
    const IParamRecord* GetParam(int index) const noexcept;

    // A user edit (editor control, or the instrument itself): sets the normalised value (clamped
    // to 0..1, NaN as 0), tells the host, runs ApplyParameterChange and marks the parameter's
    // display out of date. An index outside the list is ignored.
    // Thread: GUI, host or audio; takes the instance lock, re-entrant from ApplyParameterChange.
    void SetParamFromGui(int index, double normalized);

    // Host automation: sets the value, runs ApplyParameterChange and marks the display out of
    // date (the bound controls follow at the editor's tick); the host is not told back. Nothing
    // when the value equals the current one at single precision.
    // Thread: host or audio; takes the instance lock.
    void SetParamFromHost(int index, double normalized);

    // Tells the host the parameter's current normalised value: inside an edit gesture as one of
    // its changes (the gesture's begin going first), otherwise as a gesture of its own.
    // Thread: any (see IPlugHost).
    void ReportParamToHost(int index);
    void ReportAllParamsToHost();
    // Asks the host to re-read names and values. Thread: GUI or host.
    void RefreshHostDisplay();
    // Marks every parameter's display out of date: the editor's bound controls take the values
    // at its next tick. Thread: any; lock-free.
    void RedrawParamControls();

    // ---- Edit gestures -------------------------------------------------------------------

    // A press on a control bound to index (or the first step of a wheel burst) opens a gesture
    // and its release closes it. The host hears the begin at the first change reported inside
    // the gesture and the end when it closes, so a press that changes nothing tells it nothing.
    // Gestures on one parameter nest; only the outermost counts. An index outside the list is
    // ignored. Thread: GUI.
    void BeginParamGesture(int index);
    void EndParamGesture(int index);
    bool InParamGesture(int index) const noexcept;

    // ---- Display refresh -----------------------------------------------------------------

    // Ids whose display is out of date: 0..NParams()-1 are the parameters, marked by every
    // change of value; the instrument may mark ids from NParams() up to DisplayIdCount() - 1
    // for displays of its own. Thread: any; lock-free.
    void MarkDisplayChanged(int id) noexcept { displayChanges.Mark(id); }
    int DisplayIdCount() const noexcept { return displayChanges.Count(); }
    static constexpr int kExtraDisplayIds = 64;

    // The editor's tick: for every id marked since the last tick, the bound controls of a
    // parameter take its value, then UpdateDisplay(id) runs. Thread: GUI (the editor's redraw
    // tick), without the instance lock.
    void EditorTick();

    // ---- Parameter state -----------------------------------------------------------------

    // Appends the real value of every parameter as a double, in index order; true when the chunk
    // is not empty afterwards. Thread: GUI or host; takes the instance lock.
    bool SerializeParams(IStateChunk& chunk);

    // Reads NParams() doubles from pos: first stores every value (clamped to its range; a
    // non-finite value becomes the parameter's default), then runs ApplyParameterChange for every
    // index. Returns the position after the values. When pos is negative or fewer than
    // NParams() values remain, nothing is stored or applied and the result is -1.
    // Thread: GUI or host; takes the instance lock.
    int UnserializeParams(const IStateChunk& chunk, int pos);

    // True when every stored value matches the current one after narrowing both to single
    // precision (difference below 1e-5); false for short data. Thread: GUI or host.
    bool CompareParamState(const IStateChunk& chunk, int pos);

    // ---- Presets -------------------------------------------------------------------------

    int NPresets() const noexcept { return static_cast<int>(presets.size()); }

    // Fills the first slot not yet filled with the name (cut to kMaxPresetNameLength bytes) and a
    // copy of the chunk; false, changing nothing, when every slot is filled.
    // Thread: constructing thread or host; takes the instance lock.
    bool StorePresetFromChunk(std::string_view name, const IStateChunk& chunk);

    // Reads slot index's state from position 0; on success (a result above 0) it becomes the
    // current preset and the editor's controls follow. An index outside 0..NPresets()-1 or an
    // unfilled slot is refused and changes nothing. Thread: GUI or host; takes the instance lock.
    bool RecallPreset(int index);

    // Writes the current state into the current slot and marks it filled; a non-empty name also
    // renames it. False when the current index lies outside the slots.
    // Thread: GUI or host; takes the instance lock.
    bool ModifyCurrentPreset(std::string_view name = {});

    // Copies slot index's stored state into chunk (replacing its contents); false, leaving chunk
    // alone, for an index outside the slots or an unfilled slot. Thread: GUI or host.
    bool GetPresetChunk(int index, IStateChunk& chunk) const;

    // Fills slot index with the name (cut to kMaxPresetNameLength bytes) and a copy of the chunk
    // and marks it filled, without loading it; false for an index outside the slots. The host
    // wrappers restore saved banks with it. Thread: GUI or host; takes the instance lock.
    bool SetPresetChunk(int index, std::string_view name, const IStateChunk& chunk);

    // Tells the host the preset list changed. Thread: GUI or host.
    void NotifyPresetsChanged();

    int GetCurrentPresetIndex() const noexcept { return currentPreset.load(); }
    // Thread: any (leaf lock). Empty outside the slots.
    std::string GetPresetName(int index) const;
    bool IsPresetInitialized(int index) const;
    // Renames a slot (cut to kMaxPresetNameLength bytes). Thread: GUI or host.
    void SetPresetName(int index, std::string_view name);

    // ---- Editor --------------------------------------------------------------------------

    // Takes ownership of the editor; under the instance lock pushes every parameter's normalised
    // value to its controls and prepares the drawing surface. Attaching replaces (and frees) an
    // earlier editor. Thread: constructing thread.
    void AttachGui(std::unique_ptr<IPlugEditor> editor);
    // The attached editor or null. Thread: any; it changes only during construction.
    IPlugEditor* GetGui() const noexcept { return gui.get(); }

    // ---- Host side (called by the wrappers) ----------------------------------------------

    // The host's receiver of reports, or null; not owned. Thread: host, before processing.
    void SetHost(IPlugHost* newHost) noexcept { host.store(newHost); }

    // The wrapper's ".fxp" program files (see IPlugHost): false and a failure saying why when the
    // format has none or no wrapper is attached. Thread: GUI.
    bool HasFxpProgramFiles() const noexcept;
    crt::FileResult SaveProgramAsFxp(const std::string& path);
    crt::FileResult LoadProgramFromFxp(const std::string& path);

    // Beats per minute; the last valid tempo the host reported, 120 until then. Thread: any.
    double HostTempo() const noexcept { return hostTempo.load(std::memory_order_relaxed); }
    // Called per process call; a tempo that is not a positive finite number is ignored.
    // Thread: audio or host.
    void SetHostTempo(double bpm) noexcept;

    // The host's code as the wrapper identified it, 0 when unknown. Thread: any.
    int HostId() const noexcept { return hostId.load(std::memory_order_relaxed); }
    void SetHostId(int code) noexcept { hostId.store(code, std::memory_order_relaxed); }

    // Thread: any.
    double GetSampleRate() const noexcept { return sampleRate.load(std::memory_order_relaxed); }
    int GetBlockSize() const noexcept { return blockSize.load(std::memory_order_relaxed); }

    // Takes the new rate and block length (a rate that is not a positive finite number, or a
    // length below 1, keeps the old one) and runs PrepareForSampleRate under the instance lock.
    // Thread: host or standalone set-up; allocates.
    void Reset(double newSampleRate, int newBlockSize);

    // Renders one host block under the instance lock, with denormals flushed to zero: a block
    // longer than the block length is rendered in pieces of at most that length (the instrument
    // moves its MIDI offsets on after each piece); before the first Reset the outputs are
    // silent. Pointer arrays hold NInputs() and NOutputs() channels; inputs may be null.
    // Thread: audio.
    void ProcessBlock(double** inputs, double** outputs, int frames);

    // HandleMidiMessage under the instance lock. Thread: audio or the standalone MIDI thread.
    void ProcessMidiMessage(const IMidiEvent& event);

    // ---- Lock ----------------------------------------------------------------------------

    // The instance lock, for RAII guards: std::lock_guard guard(plug.GetInstanceLock()).
    std::recursive_mutex& GetInstanceLock() const noexcept { return instanceLock; }

private:
    struct Preset {
        bool initialized = false;   // filled by a chunk or by ModifyCurrentPreset
        std::string name = "empty"; // at most kMaxPresetNameLength bytes
        IStateChunk chunk;          // the state as WriteStateChunk wrote it
    };

    static std::string CutPresetName(std::string_view name);

    // One parameter's edit gesture; written by the GUI thread, read by reporters on any thread.
    struct Gesture {
        std::atomic<int> depth{0};      // open gestures, nested
        std::atomic<bool> begun{false}; // the host has heard the begin
    };

    IPlugConfig config;                           // identity as constructed
    int inputCount = 0;                           // channels, from config.channelIO
    int outputCount = 2;                          // channels, from config.channelIO
    std::vector<IParamRecord> params;             // config.paramCount records
    std::unique_ptr<Gesture[]> gestures;          // one per parameter
    IChangeRecord displayChanges;                 // parameters, then kExtraDisplayIds more
    std::vector<Preset> presets;                  // config.presetCount slots
    std::atomic<int> currentPreset{0};            // index of the current slot
    std::unique_ptr<IPlugEditor> gui;             // attached editor, owned
    std::atomic<IPlugHost*> host{nullptr};        // wrapper's report receiver, not owned
    std::atomic<double> hostTempo{kDefaultTempo}; // beats per minute
    std::atomic<int> hostId{0};                   // host code, 0 = unknown
    std::atomic<double> sampleRate{44100.0};      // Hz
    std::atomic<int> blockSize{1024};             // largest frames per RenderBlock
    bool resetDone = false;                       // a Reset ran; guarded by the instance lock
    mutable std::recursive_mutex instanceLock;    // the re-entrant instance lock
    mutable std::mutex presetLock;                // leaf lock for preset names and flags
};
