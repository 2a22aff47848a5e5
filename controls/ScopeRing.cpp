/*
 * Push writes the frame before storing the advanced count with release order. Reset and MarkAll
 * overwrite all 1000 slots.
 */
#include "controls/ScopeRing.h"

void ScopeRing::Reset() noexcept
{
    frames.fill(ScopeFrame{});
    writeCount.store(0, std::memory_order_relaxed);
}

void ScopeRing::Push(const ScopeFrame& frame) noexcept
{
    const uint16_t count = writeCount.load(std::memory_order_relaxed);
    frames[count % kSize] = frame;
    writeCount.store(static_cast<uint16_t>(count + 1), std::memory_order_release);
}

void ScopeRing::MarkAll() noexcept
{
    frames.fill(ScopeFrame::Marker());
}
