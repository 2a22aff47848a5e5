#pragma once

namespace Vorelan {

// Scales n values so that the largest magnitude becomes `target`: each value is divided by the
// peak first and multiplied by the target second. A peak of 0 (or n <= 0) changes nothing.
void NormalizeToPeak(double* values, int n, double target) noexcept;

} // namespace Vorelan
