#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// Which ids changed since the reader last looked: one bit per id, set by any thread without a
// lock or an allocation, taken by one reader (the editor's tick) word by word. A change marked
// while the reader takes the record is seen at that take or the next one, never lost.
class IChangeRecord {
public:
    // Room for ids 0..count-1; allocates. Thread: constructing thread.
    explicit IChangeRecord(int count);

    int Count() const noexcept { return count; }

    // Ids outside the record are ignored. Thread: any; lock-free, never allocates.
    void Mark(int id) noexcept;
    void MarkAll() noexcept;
    bool IsMarked(int id) const noexcept;

    // Clears the record and calls action(id) for every id that was marked, in ascending order.
    // Thread: the one reader.
    template <typename Action> void Take(Action&& action)
    {
        for (int w = 0; w < words; ++w) {
            uint64_t bits = bitWords[w].exchange(0, std::memory_order_acq_rel);
            while (bits != 0) {
                const int bit = __builtin_ctzll(bits);
                bits &= bits - 1;
                action(64 * w + bit);
            }
        }
    }

private:
    int count = 0;
    int words = 0;
    std::unique_ptr<std::atomic<uint64_t>[]> bitWords;
};
