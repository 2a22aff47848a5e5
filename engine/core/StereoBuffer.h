#pragma once

#include <cstdint>

namespace Vorelan {

// A stereo block of doubles that every block process reads and writes. It only grows: the
// owner sizes it once (1024 frames) and again when the host's block length changes, never on
// the audio thread. `frames` is the longest block the owner accepts, not the block length.
struct StereoBuffer {
    double* left = nullptr;  // owned, `frames` doubles
    double* right = nullptr; // owned, `frames` doubles
    int32_t frames = 0;      // doubles allocated per channel
    int32_t capacity = 0;    // length last requested by Resize

    StereoBuffer() = default;
    explicit StereoBuffer(int n) { Resize(n); }
    ~StereoBuffer() { Free(); }
    StereoBuffer(const StereoBuffer&) = delete;
    StereoBuffer& operator=(const StereoBuffer&) = delete;

    // Grows both channels to at least n frames; new storage is all zeros. A smaller or equal n
    // keeps the contents.
    void Resize(int n);
    // Releases both channels; `capacity` keeps its value.
    void Free() noexcept;
    // Zeroes the first n frames of both channels (n clamped to the allocated length).
    void Clear(int n) noexcept;
};

} // namespace Vorelan
