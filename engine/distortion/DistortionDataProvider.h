#pragma once

#include "engine/distortion/CurveTable.h"

#include <memory>

namespace Vorelan {

// The fixed set of waveshaping tables that the waveshapers' type curves, the factory programs'
// drawn curves and the saturators start from: 82 tables of 512 doubles, numbered 0..81, built
// once at construction from formulas, two seeded random groups and two stored curves.
// Consumers read 0-9, 13-21, 23-25, 27-32, 34, 38, 41-49, 60 and 77 (distortion types) and
// 79 and 81 (saturator types); the other numbers stay all zeros.
//
// The random groups draw from a generator of the provider's own, seeded 1600, so every
// provider in the process builds identical tables whatever other threads draw meanwhile.
//
// Thread: built on the thread that creates the instrument; read-only afterwards, from any
// thread, without a lock.
struct DistortionDataProvider {
    static constexpr int kTableCount = 82;
    static constexpr int kTableLength = 512;
    static constexpr unsigned kSeed = 1600; // seed of the random groups

    DistortionDataProvider();
    virtual ~DistortionDataProvider() = default;
    DistortionDataProvider(const DistortionDataProvider&) = delete;
    DistortionDataProvider& operator=(const DistortionDataProvider&) = delete;

    // The 512 values of table `number`; table 0 (the identity ramp) for a number outside 0..81.
    const double* Table(int number) const noexcept;

    // Generator draws made by the build: 704 for group 23-25 and 384 for group 27-28.
    int DrawCount() const noexcept { return drawCount; }

private:
    void BuildTables();

    int drawCount = 0; // draws taken from the seeded generator

    std::unique_ptr<CurveTable[]> tables; // kTableCount tables of kTableLength values
};

} // namespace Vorelan
