/*
 * Sets and reads one bit per id, so id 129 lives in bit 1 of word 2. Marks use release and reads
 * use acquire, so a reader that sees a bit also sees what came before its mark.
 */
#include "platform/iplug/IChangeRecord.h"

#include <algorithm>

// A negative count gives zero words, and 130 ids need (130 + 63) / 64 = 3 words.
IChangeRecord::IChangeRecord(int idCount)
    : count(std::max(0, idCount)), words((count + 63) / 64),
      bitWords(std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(words)))
{
    for (int w = 0; w < words; ++w)
        bitWords[w].store(0, std::memory_order_relaxed);
}

void IChangeRecord::Mark(int id) noexcept
{
    if (id < 0 || id >= count)
        return;
    bitWords[id / 64].fetch_or(uint64_t{1} << (id % 64), std::memory_order_release);
}

void IChangeRecord::MarkAll() noexcept
{
    for (int id = 0; id < count; ++id)
        Mark(id);
}

bool IChangeRecord::IsMarked(int id) const noexcept
{
    if (id < 0 || id >= count)
        return false;
    return (bitWords[id / 64].load(std::memory_order_acquire) >> (id % 64) & 1U) != 0;
}
