#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// One oscilloscope record: the final output pair, the three LFOs of the last mixed voice and the
// two envelope sums, all clipped to display range by the render. Marker frames (every value 0,
// flag set) are drawn in another colour where the recording stopped.
struct ScopeFrame {
    double reserved0 = 0.0;
    double reserved1 = 0.0;
    double left = 0.0;  // final output, averaged with the next sample
    double right = 0.0; // final output, averaged with the next sample
    double lfo[3] = {0.0, 0.0, 0.0};
    double volumeEnvelope = 0.0; // -1..1
    double filterEnvelope = 0.0; // -1..1
    bool marker = false;

    static ScopeFrame Marker() noexcept
    {
        ScopeFrame frame;
        frame.marker = true;
        return frame;
    }
};

// The ring of scope frames that the render writes and the scope display reads. Its storage is
// fixed and never reallocated; the next frame goes to slot writeCount mod size, the count
// wrapping at 65536.
//
// Thread: written by the render (audio, under the instance lock) and by the editor's page and
// freeze operations (under the same lock); the display copies it under the same lock, so that
// every column it paints is whole.
class ScopeRing {
public:
    static constexpr uint16_t kSize = 1000;

    // Every slot a zero frame, write count 0.
    void Reset() noexcept;
    // Stores at slot (write count mod size) and advances the count.
    void Push(const ScopeFrame& frame) noexcept;
    // Every slot becomes a marker frame; the write count stays.
    void MarkAll() noexcept;

    uint16_t Size() const noexcept { return kSize; }
    uint16_t WriteCount() const noexcept { return writeCount.load(std::memory_order_relaxed); }
    const ScopeFrame& Frame(int slot) const noexcept { return frames[static_cast<size_t>(slot)]; }

private:
    std::array<ScopeFrame, kSize> frames{};
    std::atomic<uint16_t> writeCount{0}; // wraps at 65536
};
