/*
 * Keeps events sorted by offset in the window [mFront, mBack) of a fixed vector. When the storage
 * is full, Insert first compacts away consumed slots, or else evicts the last event, and then
 * shifts later events up one place.
 */
#include "platform/iplug/IMidiEventQueue.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// Room stays between 1 and kMaxCapacity, so a zero or negative request still gets usable storage.
int ClampCapacity(int64_t events) noexcept
{
    return static_cast<int>(
        std::clamp<int64_t>(events, 1, static_cast<int64_t>(IMidiEventQueue::kMaxCapacity)));
}

} // namespace

IMidiEventQueue::IMidiEventQueue(int capacity)
    : mEvents(static_cast<size_t>(ClampCapacity(capacity)))
{
}

bool IMidiEventQueue::Insert(const IMidiEvent& event) noexcept
{
    if (mBack >= Capacity()) {
        if (mFront > 0) {
            Compact();
        } else {
            // With nothing consumed, a full queue makes room only when its last event is due
            // strictly later than the new one; an equal offset keeps the queued event.
            if (mBack == 0 || mEvents[static_cast<size_t>(mBack - 1)].mOffset <= event.mOffset)
                return false;
            --mBack; // the farthest event gives way
        }
    }

    IMidiEvent* const begin = mEvents.data() + mFront;
    IMidiEvent* const end = mEvents.data() + mBack;
    // Events mostly arrive in offset order, so the usual place is the end.
    IMidiEvent* at = end;
    // upper_bound finds the first event due strictly later, so a new offset-5 event goes after the
    // queued 5s. The shift stays in bounds because mBack < Capacity here.
    if (begin != end && (end - 1)->mOffset > event.mOffset)
        at = std::upper_bound(
            begin, end, event.mOffset,
            [](int32_t offset, const IMidiEvent& queued) { return offset < queued.mOffset; });
    std::move_backward(at, end, end + 1);
    *at = event;
    ++mBack;
    return true;
}

void IMidiEventQueue::Remove() noexcept
{
    if (mFront < mBack)
        ++mFront;
    // Once everything is consumed, the window returns to the start, so later inserts reuse the
    // whole storage.
    if (mFront == mBack)
        mFront = mBack = 0;
}

void IMidiEventQueue::Compact() noexcept
{
    if (mFront == 0)
        return;
    std::move(mEvents.begin() + mFront, mEvents.begin() + mBack, mEvents.begin());
    mBack -= mFront;
    mFront = 0;
}

void IMidiEventQueue::Flush(int blockFrames) noexcept
{
    Compact();
    if (blockFrames <= 0)
        return;
    for (int i = 0; i < mBack; ++i) {
        IMidiEvent& e = mEvents[static_cast<size_t>(i)];
        // With a 256-frame block, offset 300 becomes 44, while offsets 256 and 100 become 0.
        e.mOffset = e.mOffset > blockFrames ? e.mOffset - blockFrames : 0;
    }
}

void IMidiEventQueue::Resize(int blockFrames)
{
    Compact();
    const int64_t step = kCapacityStep;
    // A 1500-frame block rounds up to 1536 places, and a 100-frame block still gets 1024.
    const int64_t wanted = std::max<int64_t>({blockFrames, mBack, kInitialCapacity});
    const int room = ClampCapacity((wanted + step - 1) / step * step);
    if (room == Capacity())
        return;
    try {
        std::vector<IMidiEvent> events(static_cast<size_t>(room));
        std::copy(mEvents.begin(), mEvents.begin() + mBack, events.begin());
        mEvents.swap(events);
    } catch (const std::bad_alloc&) {
        // Keep the old storage; the queue still works at its former room.
    }
}

void IMidiEventQueue::Clear() noexcept
{
    mFront = mBack = 0;
}
