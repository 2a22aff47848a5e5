#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The chunks effGetChunk hands to hosts. A host reads the bytes after the call returns, and may
// ask again from several threads at once (an autosave thread beside the main thread), so the
// bytes handed to a thread stay in place and unchanged until that same thread asks for the same
// kind again. Threads handed identical bytes share one buffer, which no call then writes; a
// buffer is rewritten only when no thread holds it any more, and none is freed before the store.
//
// Memory: one buffer per distinct chunk held at a time, at most two per thread of the last
// kMaxHolders threads that asked (the least recently seen thread beyond them lets go of its
// buffers, which then serve again).
//
// Thread: any; every call takes the store's own lock, never the instance lock.
class VstHostChunks {
public:
    static constexpr int kMaxHolders = 64; // threads whose chunks are kept

    // Copies size bytes into a buffer held for the calling thread and kind (program or bank) and
    // returns that buffer's bytes; null for size <= 0. Allocates when no buffer is free.
    const uint8_t* Hand(bool program, const uint8_t* bytes, int size);

    // Buffers made so far (held or free).
    int BufferCount() const;

private:
    struct Buffer {
        std::vector<uint8_t> bytes;
        int holders = 0; // threads whose latest chunk of a kind this is
    };
    struct Holder {
        std::thread::id thread;
        Buffer* held[2] = {}; // [0] program, [1] bank
        uint64_t lastUse = 0; // hand-out count at its thread's latest call
    };

    Holder& HolderOf(std::thread::id thread);
    static void LetGo(Buffer*& buffer) noexcept;

    mutable std::mutex lock;                      // guards everything below
    std::vector<std::unique_ptr<Buffer>> buffers; // never freed before the store
    std::vector<Holder> holders;                  // kMaxHolders at most
    uint64_t handOuts = 0;                        // calls so far
};
