#pragma once

#include <cstdint>

namespace Vorelan {

// A single-channel heap array of doubles with the growth rule of StereoBuffer: it only grows,
// and new storage is all zeros.
struct DoubleArray {
    double* data = nullptr; // owned, `size` doubles
    int32_t size = 0;       // doubles allocated
    int32_t capacity = 0;   // length last requested by Resize

    DoubleArray() = default;
    explicit DoubleArray(int n) { Resize(n); }
    ~DoubleArray() { Free(); }
    DoubleArray(const DoubleArray&) = delete;
    DoubleArray& operator=(const DoubleArray&) = delete;

    void Resize(int n);
    void Free() noexcept;

    double& operator[](int i) noexcept { return data[i]; }
    double operator[](int i) const noexcept { return data[i]; }
};

} // namespace Vorelan
