/*
 * Hands each calling thread a pointer to chunk bytes that stays valid and unchanged until that
 * thread asks again for the same kind. Hand looks up the thread's Holder through HolderOf, lets go
 * of the buffer the thread held for that kind, and then picks a buffer in order of preference: one
 * already holding identical bytes, then one no thread holds, then a new one. Buffer::holders
 * counts the threads pointing at a buffer, and only a buffer at zero is rewritten. Every step runs
 * under the store's lock.
 */
#include "platform/iplug/vst2/VstHostChunks.h"

#include <algorithm>
#include <cstring>

const uint8_t* VstHostChunks::Hand(bool program, const uint8_t* bytes, int size)
{
    if (bytes == nullptr || size <= 0)
        return nullptr;
    // size is positive here, so the conversion keeps its value.
    const auto length = static_cast<size_t>(size);
    std::lock_guard guard(lock);
    // When kMaxHolders threads are already tracked, this lookup may take over the least recently
    // seen thread's slot.
    Holder& holder = HolderOf(std::this_thread::get_id());
    holder.lastUse = ++handOuts;
    Buffer*& held = holder.held[program ? 0 : 1];
    // Letting go before the search lets the thread's own previous buffer count as free. A thread
    // that keeps asking with new bytes therefore rewrites the same buffer instead of taking
    // another.
    LetGo(held); // this thread is done with the chunk it was handed last time

    auto same = [&](const std::unique_ptr<Buffer>& b) {
        return b->bytes.size() == length && std::memcmp(b->bytes.data(), bytes, length) == 0;
    };
    // Identical bytes are matched first, so threads share one buffer before any free buffer is
    // rewritten.
    auto it = std::find_if(buffers.begin(), buffers.end(), same);
    if (it == buffers.end()) {
        it = std::find_if(buffers.begin(), buffers.end(),
                          [](const std::unique_ptr<Buffer>& b) { return b->holders == 0; });
        if (it == buffers.end()) {
            // Each Buffer sits behind a unique_ptr, so growing the vector never moves one. The
            // pointers in Holder::held stay valid.
            buffers.push_back(std::make_unique<Buffer>());
            it = buffers.end() - 1;
        }
        (*it)->bytes.assign(bytes, bytes + length); // held by no thread: nobody reads it
    }
    held = it->get();
    ++held->holders;
    return held->bytes.data();
}

int VstHostChunks::BufferCount() const
{
    std::lock_guard guard(lock);
    return static_cast<int>(buffers.size());
}

VstHostChunks::Holder& VstHostChunks::HolderOf(std::thread::id thread)
{
    for (Holder& h : holders)
        if (h.thread == thread)
            return h;
    // The evicted holder is the one with the smallest lastUse. Its buffers lose a holder and may
    // be rewritten afterwards.
    if (holders.size() >= static_cast<size_t>(kMaxHolders)) {
        auto oldest =
            std::min_element(holders.begin(), holders.end(), [](const Holder& a, const Holder& b) {
                return a.lastUse < b.lastUse;
            });
        for (Buffer*& b : oldest->held)
            LetGo(b);
        *oldest = Holder{};
        oldest->thread = thread;
        return *oldest;
    }
    holders.push_back(Holder{});
    holders.back().thread = thread;
    return holders.back();
}

void VstHostChunks::LetGo(Buffer*& buffer) noexcept
{
    // null on a thread's first call for a kind.
    if (buffer != nullptr)
        --buffer->holders;
    buffer = nullptr;
}
