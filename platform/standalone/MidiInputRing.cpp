/*
 * Head and tail only count upward; they never wrap at the capacity. Their difference is the number
 * of events waiting, and each slot index is a count masked by the capacity. The acquire and
 * release pairs make an event's bytes visible before its index moves.
 */
#include "platform/standalone/MidiInputRing.h"

static_assert((MidiInputRing::kCapacity & (MidiInputRing::kCapacity - 1)) == 0,
              "the ring's index mask needs a power of two");

bool MidiInputRing::Push(const IMidiEvent& event) noexcept
{
    const size_t t = tail.load(std::memory_order_relaxed);
    // Unsigned subtraction stays correct after size_t wraps around. For example, tail 2 and head
    // SIZE_MAX-1 give 4 events waiting.
    if (t - head.load(std::memory_order_acquire) >= kCapacity)
        return false;
    events[t & (kCapacity - 1)] = event;
    tail.store(t + 1, std::memory_order_release);
    return true;
}

bool MidiInputRing::Pop(IMidiEvent& event) noexcept
{
    const size_t h = head.load(std::memory_order_relaxed);
    if (h == tail.load(std::memory_order_acquire))
        return false;
    event = events[h & (kCapacity - 1)];
    head.store(h + 1, std::memory_order_release);
    return true;
}

void MidiInputRing::Clear() noexcept
{
    // Head is moved to the tail as it was read, so an event pushed during Clear is kept.
    head.store(tail.load(std::memory_order_acquire), std::memory_order_release);
}
