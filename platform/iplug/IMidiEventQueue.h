#pragma once

#include "platform/iplug/IMidiEvent.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// MIDI events waiting for the render, ordered by sample offset. The storage is allocated up front
// and only re-sized by the reset, so inserting and consuming never allocate: when every place is
// taken and nothing consumed can be reclaimed, the event due last gives way to a nearer one (or
// the new event is dropped when none queued is due later), so events far in the future can never
// keep nearer ones out.
//
// Lifecycle per block: events are inserted before (or, for the standalone program, between)
// renders; the render reads Front() and Remove()s what is due, sample by sample; at the end of the
// block Flush(frames) drops what was consumed and moves the offsets of the rest on by the block
// length, so an event beyond the block comes due in a later one.
//
// Not synchronised: insertion must never overlap the render. The instrument calls everything
// under its instance lock or on the audio thread between renders.
class IMidiEventQueue {
public:
    static constexpr int kInitialCapacity = 1024; // events; also the least room a reset leaves
    static constexpr int kCapacityStep = 512;     // a reset's room is a multiple of this
    static constexpr int kMaxCapacity = 65536;    // events; bounds a reset with an absurd block

    explicit IMidiEventQueue(int capacity = kInitialCapacity);

    // Places the event after every queued event whose offset is equal or smaller, so events with
    // equal offsets keep their order of arrival. When the queue is full, the last queued event
    // is dropped to make room if it is due later than the new one; otherwise the new event is
    // dropped and the result is false.
    // Thread: audio (before the render, or inside it), or another thread holding the instance
    // lock, so that it never overlaps the render.
    bool Insert(const IMidiEvent& event) noexcept;

    bool Empty() const noexcept { return mFront >= mBack; }
    int ToDo() const noexcept { return mBack - mFront; } // events not yet consumed
    int Capacity() const noexcept { return static_cast<int>(mEvents.size()); }

    // The first unconsumed event; only valid while !Empty().
    const IMidiEvent& Front() const noexcept { return mEvents[static_cast<size_t>(mFront)]; }
    // The i-th unconsumed event, 0 being the front; only valid for 0 <= i < ToDo().
    const IMidiEvent& At(int i) const noexcept
    {
        return mEvents[static_cast<size_t>(mFront) + static_cast<size_t>(i)];
    }
    // Marks the front event consumed; nothing when empty.
    // Thread: audio, inside the render (as are Front and Flush).
    void Remove() noexcept;

    // End of block: drops consumed events and subtracts blockFrames from the offsets of the rest.
    // An offset cannot fall below 0, so an event left behind is due at once in the next block.
    void Flush(int blockFrames) noexcept;

    // Moves the unconsumed events to the front of the storage without changing their offsets.
    void Compact() noexcept;

    // Reset: compacts, then sets the room to blockFrames rounded up to a multiple of
    // kCapacityStep, never below kInitialCapacity nor below the events held, at most
    // kMaxCapacity. If the allocation fails the old storage stays. Allocates.
    // Thread: any, under the instance lock, never inside the render.
    void Resize(int blockFrames);

    // Drops every event, keeping the storage.
    void Clear() noexcept;

private:
    std::vector<IMidiEvent> mEvents; // fixed room; [mFront, mBack) holds the queued events
    int mFront = 0;                  // index of the first unconsumed event
    int mBack = 0;                   // one past the last queued event
};
