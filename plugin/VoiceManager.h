#pragma once

#include "engine/core/OnePoleSmoother.h"
#include "engine/voice/Note.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class MidiReceiver;

namespace Vorelan {
class PitchEnvelope;
class WaveformProvider;
struct ProgramValues;
} // namespace Vorelan

// What the voice allocator reads and writes of its instrument. All pointers are owned by the
// instrument; hostTempo may be null.
struct VoiceManagerLinks {
    const Vorelan::ProgramValues* program = nullptr;       // the current program block
    const Vorelan::PitchEnvelope* pitchEnvelope = nullptr; // holds the bend range, semitones
    double* pitchBendRecord = nullptr; // five doubles; field 0 = smoothed bend factor
    const Vorelan::WaveformProvider* waves = nullptr;
    const std::atomic<double>* hostTempo = nullptr; // beats per minute
};

// The pool of 64 voices and the pitch bend. A note on starts the lowest idle voice (never
// stealing), a note off releases every active voice of its key, and pitch bends are parked in
// eight slots and applied in the sample they are delivered in; once per run of samples between
// events RenderRun applies the due bends, smooths the bend factor that all voices read over the
// run and renders every active voice over it.
//
// Lifecycle: constructed with the instrument; Attach and RegisterWith once during construction;
// SetSampleRate, EnsureBlockBuffers and ResetPendingEvents from the sample-rate reset; the
// callbacks and Tick from the render; the pushes from the parameter application.
// Thread: everything under the instance lock; the callbacks, Tick and MixActiveVoices on the
// audio thread.
class VoiceManager {
public:
    static constexpr int kVoiceCount = 64;
    static constexpr int kPendingSlots = 8;
    static constexpr int32_t kPitchBendType = 14; // the MIDI status kind of a bend
    static constexpr size_t kTextSize = 64;       // bytes for the base-frequency caption
    static constexpr int kRunFrames = 256;        // samples a voice renders at once, at most

    struct PendingEvent {
        bool free = true;
        int32_t delay = 0;  // samples still to wait; 0, as bends arrive at their own offset
        int32_t type = 0;   // kPitchBendType when taken
        double value = 0.0; // bend, -1..1
    };

    VoiceManager();
    VoiceManager(const VoiceManager&) = delete;
    VoiceManager& operator=(const VoiceManager&) = delete;

    // Wires the allocator and every voice to the instrument. Thread: construction.
    void Attach(const VoiceManagerLinks& newLinks);
    // Registers NoteOn, NoteOff and QueuePitchBend with the receiver. Allocates.
    // Thread: construction, before the first render.
    void RegisterWith(MidiReceiver& receiver);

    // Receiver callbacks; context is the VoiceManager. Thread: audio, inside the render.
    static void NoteOn(void* context, int32_t key, int32_t velocity, int32_t offset) noexcept;
    static void NoteOff(void* context, int32_t key, int32_t velocity) noexcept;
    static void QueuePitchBend(void* context, int32_t offset, double bend) noexcept;

    // The same operations on the object. A negative offset counts as 0.
    void StartNote(int32_t key, int32_t velocity, int32_t offset) noexcept;
    void ReleaseKey(int32_t key) noexcept;
    // Parks a bend (-1..1) for the current sample: the receiver has already delivered it at its
    // own offset. With all slots taken the oldest is dropped and the newest applied last.
    void ParkPitchBend(double bend) noexcept;

    // Thread: audio, once per sample after MidiReceiver::AdvanceOneSample. RenderRun(1).
    void Tick() noexcept;
    // frames samples in a row in which no event comes due, after MidiReceiver::AdvanceRun
    // delivered the first one's events: the same as that many Ticks, with each voice rendering
    // the whole run at once. Nothing for frames < 1 but the due bends.
    // Thread: audio, inside the render.
    void RenderRun(int frames) noexcept;

    // Thread: audio, once per block after the sample loop: Note::MixOscillators of every active
    // voice, in index order.
    void MixActiveVoices(Vorelan::StereoBuffer& main, double* sub, double* volumeSignal,
                         double* filterSignal, double* scope, int frames) noexcept;

    // All eight slots free; the bend target and the smoothed bend stay.
    // Thread: sample-rate reset, under the instance lock.
    void ResetPendingEvents() noexcept;
    // Stops every voice and returns the voices and the bend to the state of a fresh instance.
    // Thread: reset, under the instance lock.
    void ReturnToRest() noexcept;
    // Every voice's Note::SetSampleRate and Note::EnsureBlockBuffers. Thread: sample-rate
    // reset, under the instance lock; EnsureBlockBuffers allocates.
    void SetSampleRate(double rate);
    void EnsureBlockBuffers(int frames);

    // Pushes into every voice. Thread: parameter application, under the instance lock.
    // oscillator 1..3, anything else changes nothing. Signal type index floor(4 x + 0.5).
    void SetLfoSignalType(int oscillator, double value) noexcept;
    // ratio = rate, so the LFO runs at 20 * rate Hz.
    void SetLfoRate(int oscillator, double rate) noexcept;
    // Note frequencies from the transpose factor in program slot 162.
    void ApplyTranspose() noexcept;

    // "%4.2fHz [%s]" with the note name of key ("C%d" .. "B%d", number key / 12, so key 60 is
    // C5; empty outside 0..127), always with '.' as the decimal point. Never allocates.
    static void FormatBaseFrequencyText(double hz, int32_t key, char* out, size_t size) noexcept;

    // The last note started, for the editor's base-frequency caption: its frequency in whole
    // hundredths of a hertz and its key, packed in one word so that the audio thread hands it
    // over with one store and the editor's tick formats it. 0 before the first note.
    // Thread: any.
    uint64_t LastNoteRecord() const noexcept
    {
        return lastNoteRecord.load(std::memory_order_acquire);
    }
    static uint64_t MakeNoteRecord(double hz, int32_t key) noexcept;
    // The caption of a record, as FormatBaseFrequencyText; empty for record 0.
    static void FormatNoteRecord(uint64_t record, char* out, size_t size) noexcept;

    // Whoever changes a voice through this may change whether it sounds: the next Tick
    // re-reads which voices are active.
    Vorelan::Note& Voice(int index) noexcept
    {
        activeListStale = true;
        return voices[index];
    }
    const Vorelan::Note& Voice(int index) const noexcept { return voices[index]; }
    int ActiveVoiceCount() const noexcept;
    const PendingEvent& Pending(int slot) const noexcept { return pending[slot]; }
    double GetBendTarget() const noexcept { return bendTarget; }
    double GetSmoothedBend() const noexcept { return smoothedBend.value; }
    // Hz of the last note started (base frequency times the transpose factor); 0 before.
    double GetLastNoteFrequency() const noexcept { return lastNoteFrequency; }
    bool IsAttached() const noexcept
    {
        return links.program != nullptr && links.pitchEnvelope != nullptr &&
               links.pitchBendRecord != nullptr;
    }

private:
    void RebuildActiveList() noexcept;

    Vorelan::Note voices[kVoiceCount]; // the pool, index 0..63
    // The voices' filter passes build their lane groups here, once, not on the stack each chunk:
    // a lane set for each mix of one or two voices in a block (the n-th mix the n-th set), where
    // the filters' state stays from block to block while the same voices mix there. Declared
    // after the voices, so that it gives their state back before they go.
    std::unique_ptr<Vorelan::OscFilterUnit::PassLanes, Vorelan::OscFilterUnit::PassLanesDeleter>
        filterLanes = Vorelan::OscFilterUnit::MakePassLanes(kVoiceCount / 2);
    VoiceManagerLinks links; // null until Attach
    PendingEvent pending[kPendingSlots];
    int32_t pendingTaken = 0; // taken slots; they fill from slot 0 in arrival order
    double bendTarget = 1.0;  // frequency factor of the last applied bend
    // The factor every voice reads, smoothed over 1 ms.
    Vorelan::OnePoleSmoother smoothedBend{Vorelan::kSmoothKeep1ms, Vorelan::kSmoothTake1ms, 1.0};
    double lastNoteFrequency = 0.0;          // Hz, read by the ring modulator's key sync
    std::atomic<uint64_t> lastNoteRecord{0}; // MakeNoteRecord of the last note, 0 before

    // Indices of the active voices in index order, so that the per-sample Tick skips the idle
    // ones without reading them. A voice turns active only by a note on and idle only in its
    // block mix (where its envelopes step). A note on and every outside change mark the list
    // stale; the mix drops the voices that went idle in it.
    uint8_t activeList[kVoiceCount] = {};
    int activeListCount = 0;
    bool activeListStale = true;

    double runBend[kRunFrames] = {}; // bend factor each sample of the current run reads
};
