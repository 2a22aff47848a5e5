#pragma once

#include "platform/iplug/IMidiEvent.h"
#include "platform/iplug/IMidiEventQueue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// MIDI intake and sample-accurate delivery. Intake keeps note off, note on, control change and
// pitch bend and queues them by offset; the render then calls AdvanceOneSample once per sample
// (or AdvanceRun once per run of samples between events), which hands every event due in that
// sample to the registered listeners. A count per key pairs note offs with note ons: every note on
// reaches the listeners (a key that still sounds restarts), and the key is released by the note
// off that matches its last note on, not by an earlier one.
//
// Lifecycle: constructed with the instrument, listeners registered by its constructor; per block
// the render calls AdvanceOneSample for each frame (or AdvanceRun for each run) and then
// Flush(frames); the reset calls Resize(blockFrames).
class MidiReceiver {
public:
    // Listener callbacks: an untyped context (the listening object) and a plain function.
    using NoteOnCallback = void (*)(void* context, int32_t key, int32_t velocity, int32_t offset);
    using NoteOffCallback = void (*)(void* context, int32_t key, int32_t velocity);
    using PitchBendCallback = void (*)(void* context, int32_t offset, double bend);
    using ControlChangeCallback = void (*)(void* context, int32_t offset, int32_t controller,
                                           double value);

    static constexpr int kKeyCount = 128;

    MidiReceiver() = default;
    MidiReceiver(const MidiReceiver&) = delete;
    MidiReceiver& operator=(const MidiReceiver&) = delete;

    // Queues a note off, note on, control change or pitch bend of any channel; drops every other
    // kind, and any message with a data byte of 128 or more (not valid MIDI; a key that large
    // would lie outside the key counts). A negative offset counts as 0. False when the message was
    // dropped, also when the queue is full and holds nothing due later (see IMidiEventQueue).
    // Thread: audio, before the render of the block the event belongs to (plug-ins) or inside
    // the render (auditions); or the MIDI input thread holding the instance lock (standalone).
    // Never overlapping the render from another thread.
    bool Receive(const IMidiEvent& event) noexcept;

    // Delivers every queued event whose offset is not beyond the current sample, then moves the
    // sample counter on by one. Allocation-free.
    // Thread: audio, inside the render, under the instance lock.
    void AdvanceOneSample() noexcept;

    // Delivers every queued event whose offset is not beyond the current sample, as
    // AdvanceOneSample does, then moves the sample counter on over that sample and the samples
    // after it in which no queued event comes due, maxFrames at most. Returns how many samples
    // it moved on (0 when maxFrames < 1, which delivers nothing): the next call is where the
    // next event is due. Allocation-free.
    // Thread: audio, inside the render, under the instance lock.
    int AdvanceRun(int maxFrames) noexcept;

    // End of the block: drops delivered events, moves the offsets of the rest on by the block
    // length and sets the sample counter to 0.
    // Thread: audio, inside the render, under the instance lock.
    void Flush(int blockFrames) noexcept;

    // Sets the queue's room for a block length (see IMidiEventQueue::Resize). Keeps the key
    // flags, the counter and the queued events (ClearQueue drops them). Allocates.
    // Thread: any, under the instance lock, never inside the render.
    void Resize(int blockFrames);

    // Registration; a pair already registered is not added twice. Each set is walked in the order
    // of (context, callback). Allocates; register before rendering starts.
    // Thread: the constructing thread, before the first render.
    void AddNoteOnListener(void* context, NoteOnCallback callback);
    void AddNoteOffListener(void* context, NoteOffCallback callback);
    void AddPitchBendListener(void* context, PitchBendCallback callback);
    void AddControlChangeListener(void* context, ControlChangeCallback callback);

    // Forgets every held key, as in a fresh receiver (the reset, which silences every voice).
    // Thread: under the instance lock, never inside the render.
    void ClearKeys() noexcept { keyCounts.fill(0); }
    // Drops every queued event, as in a fresh receiver: after a reset nothing sent before it is
    // delivered. Thread: under the instance lock, never inside the render.
    void ClearQueue() noexcept
    {
        queue.Clear();
        sampleCounter = 0;
    }

    // Thread: audio or under the instance lock.
    bool IsKeyHeld(int key) const noexcept
    {
        return key >= 0 && key < kKeyCount && keyCounts[static_cast<size_t>(key)] != 0;
    }
    int32_t SampleCounter() const noexcept { return sampleCounter; }
    const IMidiEventQueue& Queue() const noexcept { return queue; }

private:
    // A set of (context, callback) pairs kept sorted, without duplicates.
    template <typename Callback> class ListenerSet {
    public:
        using Entry = std::pair<void*, Callback>;

        void Add(void* context, Callback callback)
        {
            const Entry entry{context, callback};
            auto at = entries.begin();
            while (at != entries.end() && Less(*at, entry))
                ++at;
            if (at != entries.end() && !Less(entry, *at))
                return;
            entries.insert(at, entry);
        }

        template <typename... Args> void Call(Args... args) const noexcept
        {
            for (const Entry& e : entries)
                e.second(e.first, args...);
        }

    private:
        static bool Less(const Entry& a, const Entry& b) noexcept
        {
            if (a.first != b.first)
                return std::less<void*>()(a.first, b.first);
            return std::less<Callback>()(a.second, b.second);
        }

        std::vector<Entry> entries; // sorted by context, then callback
    };

    IMidiEventQueue queue; // events not yet delivered
    void Deliver(const IMidiEvent& event) noexcept;
    void DeliverNoteRelease(const IMidiEvent& event) noexcept;

    std::array<uint8_t, kKeyCount> keyCounts{}; // note ons per key not yet matched by a note off
    int32_t sampleCounter = 0;                  // sample index within the current block
    ListenerSet<NoteOnCallback> noteOnListeners;
    ListenerSet<NoteOffCallback> noteOffListeners;
    ListenerSet<PitchBendCallback> pitchBendListeners;
    ListenerSet<ControlChangeCallback> controlChangeListeners;
};
