#pragma once

#include "engine/core/DoubleArray.h"
#include "engine/core/StereoBuffer.h"

#include <cstdint>

namespace Vorelan {

// A waveshaping table over the input range -1..1: point i stands for the input
// 2i / (count - 1) - 1. `base` holds the edited points; lookups read `active`, a working copy
// refreshed from base at the start of every block, so an edit never shows half-done inside a
// block.
//
// Thread: no lock of its own; the owner's rules apply (see Distortion).
class TransferCurve {
public:
    static constexpr uint16_t kDefaultCount = 512;

    TransferCurve(); // 512 points, cubic, identity ramp in base and active
    TransferCurve(const TransferCurve&) = delete;
    TransferCurve& operator=(const TransferCurve&) = delete;

    // Grows both arrays to n points when needed (never shrinks, new storage zeroed) and sets
    // count = n, span = n - 1. Allocates only when growing.
    void Resize(uint16_t n);

    // base[i] = active[i] = 2i / (count - 1) - 1.
    void ResetToIdentity() noexcept;

    // Copies count points of base into active.
    void RebuildActive() noexcept;

    // The value of `array` (active, in practice) at input x. x is clamped to -1..1 and a NaN
    // input reads as 0, so the index always stays inside the array.
    double Lookup(double x, const DoubleArray& array) const noexcept;

    // Refreshes active, then replaces `frames` samples of both channels by Lookup(x, active).
    // Does nothing when frames is not within the block's length.
    void ProcessBlock(StereoBuffer& block, int frames) noexcept;

    // ProcessBlock without the refresh, for an owner whose base changes only where it calls
    // RebuildActive itself: a block then pays no copy of the points.
    void ShapeBlock(StereoBuffer& block, int frames) noexcept;

    uint16_t count = 0;    // number of points; 512 in every use
    double span = 0.0;     // count - 1
    int interpolation = 3; // 0 step, 1 linear, 2 cosine, 3 (and above) cubic; below 0 as step
    DoubleArray base;      // the curve's points, count doubles
    DoubleArray active;    // working copy that lookups read, count doubles
};

} // namespace Vorelan
