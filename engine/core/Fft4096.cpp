/*
 * Transforms 4096 complex points in place, with real and imaginary parts in separate arrays. It
 * applies a bit-reversal permutation, then 12 radix-2 butterfly stages with twiddles e^(-i pi j /
 * half), and no scaling.
 */
#include "engine/core/Fft4096.h"

#include "engine/core/Phase.h"

#include <cmath>
#include <utility>

namespace Vorelan {

void Fft4096(double* re, double* im) noexcept
{
    constexpr int kStages = 12; // log2(4096)

    // Bit-reversal permutation.
    for (int i = 0, j = 0; i < kFftSize; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int bit = kFftSize >> 1;
        // Adds one to j in reversed bit order: it clears set bits from the top, then sets the
        // first clear one.
        while (bit > 0 && (j & bit) != 0) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }

    for (int stage = 1; stage <= kStages; ++stage) {
        const int span = 1 << stage; // LE
        const int half = span >> 1;  // H
        const double wRe = std::cos(kPi / half);
        const double wIm = -std::sin(kPi / half);
        double uRe = 1.0;
        double uIm = 0.0;
        for (int j = 0; j < half; ++j) {
            for (int i = j; i < kFftSize; i += span) {
                const int p = i + half;
                const double tRe = re[p] * uRe - im[p] * uIm;
                const double tIm = re[p] * uIm + im[p] * uRe;
                re[p] = re[i] - tRe;
                im[p] = im[i] - tIm;
                re[i] += tRe;
                im[i] += tIm;
            }
            // Advances the twiddle by multiplying by w instead of calling cos and sin for each j.
            const double nextRe = uRe * wRe - uIm * wIm;
            uIm = uRe * wIm + uIm * wRe;
            uRe = nextRe;
        }
    }
}

} // namespace Vorelan
