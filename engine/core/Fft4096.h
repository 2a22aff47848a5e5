#pragma once

namespace Vorelan {

constexpr int kFftSize = 4096; // points of Fft4096, also the length of every single-cycle wave

// In-place forward complex FFT of 4096 points (radix 2, decimation in time, unscaled), with the
// sign convention X[k] = sum x[n] e^(-2 pi i k n / N). The twiddle factor advances by repeated
// complex multiplication within each stage. Applying it twice gives 4096 times the input
// reversed in time (index n becomes (4096 - n) mod 4096), which is how the band-limited tables
// turn a spectrum back into a wave.
void Fft4096(double* re, double* im) noexcept;

} // namespace Vorelan
