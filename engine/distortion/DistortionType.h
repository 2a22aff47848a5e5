#pragma once

#include <string_view>

namespace Vorelan {

// Distortion types 0..41; the normalised parameter value is id / 41. Types 12 and 41 share one
// curve.
using DistortionType = int;
constexpr int kDistortionTypeCount = 42;
// Distinct type curves held by each waveshaper: every id below 41 has its own.
constexpr int kDistortionCurveCount = 41;

// Display name of a type: its menu entry, value caption and program-file word; "Distortion" for
// an id outside 0..41.
const char* DistortionTypeName(int id) noexcept;

// Type id from a display name, exact and case-sensitive. Accepts the names of ids 1..41 and the
// older words "Fuzz-Drive" (19) and "Vorelan-Drive" (25); anything else, "Linear" included,
// gives 0.
int DistortionTypeFromName(std::string_view name) noexcept;

// Number of the generator table that seeds the type's curve; table 0 for an unknown id.
int DistortionTypeTable(int id) noexcept;

// Gain factor of modes 1 and 2: 0.5 for ids 1, 2, 4; 0.777 for ids 3, 5, 6, 7; 1 otherwise.
double DistortionTypeFactor(int id) noexcept;

// Codes of Distortion::ApplyCurveOperation, stored and passed as plain ints.
enum class CurveOperation : int {
    ResetToType = 0, // the type's generator table replaces the points
    Normalize = 1,   // largest magnitude scaled to 1
    Smooth = 2,      // two-pass neighbour averaging
    TaperCentre = 3, // the 16 points around the centre pulled towards 0
    AddNoise = 4,    // random offsets of up to 0.0777, clamped to -1..1
    Staircase = 5,   // held in 16 steps
    None = 6,        // nothing
    Identity = 7,    // base and active reset to the identity ramp
};

// Value of a pending-operation slot that holds no request.
constexpr int kCurveOperationNonePending = 8;

} // namespace Vorelan
