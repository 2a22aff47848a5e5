#pragma once

#include "engine/core/DoubleArray.h"

#include <cstdint>

namespace Vorelan {

// One generated waveshaping table: `length` doubles over the input range -1..1, point n at the
// input 2n / (length - 1) - 1. Built once by DistortionDataProvider, read-only afterwards.
struct CurveTable {
    explicit CurveTable(uint16_t n = 512);
    CurveTable(const CurveTable&) = delete;
    CurveTable& operator=(const CurveTable&) = delete;

    // t[n] = n * (2 / (length - 1)) - 1, the quotient taken first.
    void FillIdentity() noexcept;
    // Two-pass averaging with a clamp to -1..1: forward from (t[0] - 1) / 4, then backward
    // from (t[last] + 1) / 4. Not the same start values as the curve edit "Smooth".
    void Smooth() noexcept;
    // Every value clamped to -1..1.
    void Clip() noexcept;
    // Largest magnitude scaled to 1.
    void Normalize() noexcept;

    double& operator[](int i) noexcept { return data[i]; }
    double operator[](int i) const noexcept { return data[i]; }

    uint16_t length = 0; // number of values; 512 for every table
    DoubleArray data;    // `length` doubles, zeroed at construction
};

} // namespace Vorelan
