#pragma once

namespace Vorelan {

// The least drive the saturation takes (1 / 7.77): a gain of 1 at x = 1.
inline constexpr double kOscillatorMinimumDrive = 0.1287001287001287;

// The saturation's curve, atan(x) / atan(1) * 7.77 for x in [-1, 1], as x times a polynomial of
// degree 9 in x^2 (through the curve at Chebyshev-Lobatto nodes, 1 among them: within 3e-8 of the
// curve and 7.77 at 1 within rounding; the saturated output, held to +-1, moves by at most 5e-9,
// some 165 dB below full scale, whatever the drive). Beyond +-1 the saturation is held at +-1
// whatever the drive, so the curve is never needed there, and a polynomial takes neither the arc
// tangent's folds nor its divisions. Its terms are summed in pairs (Estrin's scheme): a short
// chain of products and sums from x to the value, where one term after another (Horner) would
// leave the processor waiting on each.
// V is double or a vector of doubles (SimdLanes.h): the same operations in the same order, so
// the lanes give the scalar's values bit for bit where no multiply-add is fused.
inline constexpr double kOscillatorSoftClipTerms[10] = {
    9.8930712625922137,  -3.2976883466415812,   1.9784997095273469,  -1.4113798157132178,
    1.084140368805623,   -0.83207204980550842,  0.57294279536623816, -0.30659904334336913,
    0.10633567889500234, -0.017250559682747937,
};

// The terms four lanes wide, for the AVX2 form.
struct alignas(32) OscillatorSoftClipLanes {
    double term[10][4];
};
inline constexpr OscillatorSoftClipLanes kOscillatorSoftClipLanes = [] {
    OscillatorSoftClipLanes lanes{};
    for (int k = 0; k < 10; ++k)
        for (double& lane : lanes.term[k])
            lane = kOscillatorSoftClipTerms[k];
    return lanes;
}();

template <typename V>
inline __attribute__((always_inline)) V OscillatorSoftClipCurve(const V& x) noexcept
{
    const double* const c = kOscillatorSoftClipTerms;
    // Four lanes read their terms from memory where they use them, through a pointer hidden
    // from the optimiser: taken for constants, the ten would be built at the start of every call
    // and, one register short, kept on the stack, a cost that a short run does not win back.
    // (VEX forms read unaligned memory operands as they are; the two-lane form keeps its
    // constants.)
    const OscillatorSoftClipLanes* lanes = &kOscillatorSoftClipLanes;
    if constexpr (sizeof(V) == sizeof(lanes->term[0]))
        asm volatile("" : "+r"(lanes));
    const auto term = [&](int k) __attribute__((always_inline))
    {
        if constexpr (sizeof(V) == sizeof(lanes->term[0])) {
            V v;
            __builtin_memcpy(&v, lanes->term[k], sizeof v);
            return v;
        } else {
            return c[k];
        }
    };
    const V z = x * x;
    const V z2 = z * z;
    const V z4 = z2 * z2;
    const V z8 = z4 * z4;
    const V p0 = term(0) + term(1) * z, p1 = term(2) + term(3) * z, p2 = term(4) + term(5) * z;
    const V p3 = term(6) + term(7) * z, p4 = term(8) + term(9) * z;
    const V q0 = p0 + p1 * z2, q1 = p2 + p3 * z2;
    return x * ((q0 + q1 * z4) + p4 * z8);
}

// Per-oscillator saturation: atan(x) / atan(1) * max(1/7.77, drive) * 7.77, held to [-1, 1].
// Drive exactly 0 passes x through; any other drive has a gain of at least 1, so from x = 1 on
// the result is 1 (at x = 1 itself within rounding of the product). A NaN x gives 0. Inline: every
// voice saturates three oscillators a sample.
inline double OscillatorSoftClip(double x, double drive) noexcept
{
    if (drive == 0.0)
        return x;
    const double d = drive > kOscillatorMinimumDrive ? drive : kOscillatorMinimumDrive;
    // Held to [-1, 1] as the lanes hold it (maxpd, then minpd): NaN stays NaN.
    const double m = -1.0 > x ? -1.0 : x;
    const double held = 1.0 < m ? 1.0 : m;
    const double y = OscillatorSoftClipCurve(held) * d;
    return y >= -1.0 ? (y <= 1.0 ? y : 1.0) : (y < -1.0 ? -1.0 : 0.0);
}

} // namespace Vorelan
