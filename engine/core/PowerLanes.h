#pragma once

#include "engine/core/PairedLanes.h"
#include "engine/core/SimdLanes.h"

namespace Vorelan {

// base^exponent and base^-exponent lane by lane for the kernels, for a base in (0, 1] (normal)
// and a positive exponent: from the base's logarithm (exponent bits and an odd series in
// (m - 1) / (m + 1) of its mantissa m in [0.71, 1.42]) and a power of e split into its even and
// odd parts, E + r O and E - r O for e^r and e^-r (Taylor series on [-ln2 / 2, ln2 / 2], scaled
// by powers of two made in the exponent bits). Within a few units in the last place of std::pow
// (growing with |exponent ln base|, some 1e-14 of the value at 0.01^5.5) where base^exponent is
// at least e^-708, that value below. Only + - * / and bit operations, so each lane's value is
// the same on every path without fused multiply-adds; LanePower (LanePower.h) gives the
// baseline lanes' values for one value.
template <typename V> struct PowerPair {
    V power;   // base^exponent
    V inverse; // base^-exponent
};

template <typename V>
inline __attribute__((always_inline)) PowerPair<V> PowerLanes(const V& base,
                                                              const V& exponent) noexcept
{
    typedef unsigned long long U __attribute__((vector_size(sizeof(V))));
    constexpr unsigned long long kMantissa = 0x000FFFFFFFFFFFFFull;
    constexpr unsigned long long kOneBits = 0x3FF0000000000000ull;
    constexpr unsigned long long kTwo52Bits = 0x4330000000000000ull; // 2^52
    constexpr double kTwo52 = 4503599627370496.0;
    constexpr double kRoundingShift = 6755399441055744.0;   // 1.5 * 2^52: rounds to integers
    constexpr double kLn2High = 6.93147180369123816490e-01; // its low bits zero: exact products
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kLog2E = 1.44269504088896338700e+00;
    constexpr double kSqrt2 = 1.41421356237309504880;

    // base = m 2^k, m in [1, 2), then halved above sqrt 2.
    const U bits = reinterpret_cast<U>(base);
    V m = reinterpret_cast<V>((bits & kMantissa) | kOneBits);
    V k = reinterpret_cast<V>((bits >> 52) | kTwo52Bits) - (kTwo52 + 1023.0);
    const auto high = m > kSqrt2;
    m = SelectLanes(high, m * 0.5, m);
    k = k + KeepLanes(high, V{} + 1.0);
    // ln m = 2 atanh(s), |s| <= 0.172: s (2 + 2 s^2 / 3 + ... + 2 s^16 / 17), the next term
    // below 2e-15 of the sum.
    const V s = (m - 1.0) / (m + 1.0);
    const V z = s * s;
    V series = z * (2.0 / 17.0) + 2.0 / 15.0;
    series = series * z + 2.0 / 13.0;
    series = series * z + 2.0 / 11.0;
    series = series * z + 2.0 / 9.0;
    series = series * z + 2.0 / 7.0;
    series = series * z + 2.0 / 5.0;
    series = series * z + 2.0 / 3.0;
    series = series * z + 2.0;
    const V lnM = s * series;
    const V y = MaxLanes(exponent * (k * kLn2High + (k * kLn2Low + lnM)), V{} - 708.0);

    // e^y = 2^n e^r with n = round(y / ln2), |r| <= ln2 / 2; e^r to r^12 / 12!.
    const V shifted = y * kLog2E + kRoundingShift;
    const V n = shifted - kRoundingShift;
    const V r = (y - n * kLn2High) - n * kLn2Low;
    const V r2 = r * r;
    V even = r2 * (1.0 / 479001600.0) + 1.0 / 3628800.0; // 1 / 12!, 1 / 10!
    even = even * r2 + 1.0 / 40320.0;
    even = even * r2 + 1.0 / 720.0;
    even = even * r2 + 1.0 / 24.0;
    even = even * r2 + 0.5;
    even = even * r2 + 1.0;
    V odd = r2 * (1.0 / 39916800.0) + 1.0 / 362880.0; // 1 / 11!, 1 / 9!
    odd = odd * r2 + 1.0 / 5040.0;
    odd = odd * r2 + 1.0 / 120.0;
    odd = odd * r2 + 1.0 / 6.0;
    odd = odd * r2 + 1.0;
    const V rOdd = r * odd;
    const U nBits = reinterpret_cast<U>(shifted) - reinterpret_cast<U>(V{} + kRoundingShift);
    const V twoToN = reinterpret_cast<V>((nBits + 1023ull) << 52);
    const V twoToMinusN = reinterpret_cast<V>((1023ull - nBits) << 52);
    return {(even + rOdd) * twoToN, (even - rOdd) * twoToMinusN};
}

// base^exponent near an anchor whose power is known, for a base that moves a little from sample
// to sample: anchor^exponent times (1 + u)^exponent, u = base / anchor - 1, by the binomial series
// to u^5. For |u| <= kPowerSeriesReach the first term left out is below 3.2e-13 of the value for
// exponents up to 1 (rates of 44.1 kHz and up) and 1.5e-11 up to kPowerSeriesMostExponent (6,
// 7.35 kHz); past that the terms grow, and callers take the power in full wherever the base moved.
// Only + - *, and for any V, double as well, so that a scalar caller gets the lanes' values bit for
// bit where neither contracts to fused multiply-adds.
constexpr double kPowerSeriesReach = 1.0 / 64.0;
constexpr double kPowerSeriesMostExponent = 6.0;

// The series' coefficients of u, u^2 ... u^5.
template <typename V> struct PowerSeries {
    V terms[5];
};

template <typename V>
inline __attribute__((always_inline)) PowerSeries<V> PowerSeriesOf(const V& exponent) noexcept
{
    constexpr double kOver[5] = {1.0, 1.0 / 2.0, 1.0 / 3.0, 1.0 / 4.0, 1.0 / 5.0};
    PowerSeries<V> s;
    V term = exponent;
    s.terms[0] = term;
    for (int k = 1; k < 5; ++k) {
        term = term * (exponent - double(k)) * kOver[k];
        s.terms[k] = term;
    }
    return s;
}

// u = base / anchor - 1 as the callers form it: (base - anchor) times the anchor's reciprocal.
template <typename V>
inline __attribute__((always_inline)) V PowerSeriesStep(const V& base, const V& anchor,
                                                        const V& anchorReciprocal) noexcept
{
    return (base - anchor) * anchorReciprocal;
}

template <typename V>
inline __attribute__((always_inline)) V PowerNear(const V& u, const V& anchorPower,
                                                  const PowerSeries<V>& s) noexcept
{
    V sum = u * s.terms[4] + s.terms[3];
    sum = sum * u + s.terms[2];
    sum = sum * u + s.terms[1];
    sum = sum * u + s.terms[0];
    return anchorPower + (anchorPower * u) * sum;
}

inline __attribute__((always_inline)) PowerPair<PairedLanes>
PowerLanes(const PairedLanes& base, const PairedLanes& exponent) noexcept
{
    const auto lo = PowerLanes(base.lo, exponent.lo);
    const auto hi = PowerLanes(base.hi, exponent.hi);
    return {{lo.power, hi.power}, {lo.inverse, hi.inverse}};
}

} // namespace Vorelan
