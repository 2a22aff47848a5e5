#pragma once

namespace Vorelan {

// Per-oscillator saturation: atan(x) / atan(1) * max(1/7.77, drive) * 7.77, held to [-1, 1].
// Drive exactly 0 passes x through; any other drive has a gain of at least 1 (at x = 1 the
// result is then 1). A NaN x gives 0.
double OscillatorSoftClip(double x, double drive) noexcept;

} // namespace Vorelan
