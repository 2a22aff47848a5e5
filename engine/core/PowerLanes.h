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
// to u^4, its terms made once per anchor as a polynomial in the step of g = 1 - base from the
// anchor's g, so that a sample takes a subtraction and five multiply-adds. Within the anchor's
// reach (|u| up to kPowerSeriesReach for exponents up to 1, rates of 44.1 kHz and up, a quarter
// of that up to kPowerSeriesMostExponent, 6 or 7.35 kHz) the first term left out is below 1e-12
// of the value; past that the terms grow, and callers take the power in full wherever g moved out
// of reach, which makes a new anchor. Only + - * /, and for any V, double as well, so that a
// scalar caller gets the lanes' values bit for bit where neither contracts to fused multiply-adds.
constexpr double kPowerSeriesReach = 1.0 / 128.0;
constexpr double kPowerSeriesMostExponent = 6.0;

// How far u may go from an anchor at an exponent: 0 (the power in full at every step) past
// kPowerSeriesMostExponent.
inline constexpr double PowerSeriesReachAt(double exponent) noexcept
{
    return exponent <= 1.0                        ? kPowerSeriesReach
           : exponent <= kPowerSeriesMostExponent ? kPowerSeriesReach / 4.0
                                                  : 0.0;
}

// The binomial coefficients of u, u^2 ... u^4 at an exponent.
template <typename V> struct PowerSeries {
    V terms[4];
};

template <typename V>
inline __attribute__((always_inline)) PowerSeries<V> PowerSeriesOf(const V& exponent) noexcept
{
    constexpr double kOver[4] = {1.0, 1.0 / 2.0, 1.0 / 3.0, 1.0 / 4.0};
    PowerSeries<V> s;
    V term = exponent;
    s.terms[0] = term;
    for (int k = 1; k < 4; ++k) {
        term = term * (exponent - double(k)) * kOver[k];
        s.terms[k] = term;
    }
    return s;
}

// Where the power of 1 - g was last taken in full and the series around it, in steps of g.
template <typename V> struct PowerAnchor {
    V at; // its g (a g it cannot reach, e.g. -1, for none)
    // How far g may step from at, squared: the reach in u times 1 - at. Below 0: not at all. A
    // step d is out of reach where reachSquared - d^2 is below 0 (PowerOutOfReach).
    V reachSquared;
    V power;      // (1 - at)^exponent
    V complement; // 1 - power
    V slopes[4];  // power times the series' terms times (-1 / (1 - at))^k
};

// The anchor at g (base = 1 - g) whose power is power; reachInU as PowerSeriesReachAt gives it.
template <typename V>
inline __attribute__((always_inline)) PowerAnchor<V>
PowerAnchorAt(const V& g, const V& base, const V& power, const V& reachInU,
              const PowerSeries<V>& s) noexcept
{
    PowerAnchor<V> a;
    a.at = g;
    const V reach = reachInU * base;
    a.reachSquared = reach * reach;
    a.power = power;
    a.complement = 1.0 - power;
    const V step = -1.0 / base; // du / dg
    V scale = power * step;
    for (int k = 0; k < 4; ++k) {
        a.slopes[k] = scale * s.terms[k];
        scale = scale * step;
    }
    return a;
}

// Below 0 where g = a.at + d is out of the anchor's reach, lane by lane: reachSquared - d^2,
// which the kernels test for any lane at once (AnySignSet).
template <typename V>
inline __attribute__((always_inline)) V PowerOutOfReach(const V& d,
                                                        const PowerAnchor<V>& a) noexcept
{
    return a.reachSquared - d * d;
}

// The power at g = a.at + d (d within reach) and 1 less it.
template <typename V> struct PowerNearValues {
    V power, complement;
};

template <typename V>
inline __attribute__((always_inline)) PowerNearValues<V> PowerNear(const V& d,
                                                                   const PowerAnchor<V>& a) noexcept
{
    V sum = d * a.slopes[3] + a.slopes[2];
    sum = sum * d + a.slopes[1];
    sum = sum * d + a.slopes[0];
    return {a.power + d * sum, a.complement - d * sum};
}

inline __attribute__((always_inline)) PowerPair<PairedLanes>
PowerLanes(const PairedLanes& base, const PairedLanes& exponent) noexcept
{
    const auto lo = PowerLanes(base.lo, exponent.lo);
    const auto hi = PowerLanes(base.hi, exponent.hi);
    return {{lo.power, hi.power}, {lo.inverse, hi.inverse}};
}

} // namespace Vorelan
