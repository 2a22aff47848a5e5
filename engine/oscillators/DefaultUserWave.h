#pragma once

namespace Vorelan {

// The built-in wave of user slot 1-16 (4096 samples, one cycle, peak 0.99), synthesised from a
// short formula each: organ, saw, square, narrow pulse, two vowels, glass, sync, two FM waves,
// resonant sweep, soft-clipped sine, half-wave sine, sub bass, strings and flute. User wave
// files replace slots 1-10 at start-up; slots 11-16 always keep these. A slot outside 1-16
// gives silence.
void DefaultUserWave(int slot, double* out) noexcept;

} // namespace Vorelan
