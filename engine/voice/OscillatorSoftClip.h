#pragma once

namespace Vorelan {

// The least drive the saturation takes (1 / 7.77): a gain of 1 at x = 1.
inline constexpr double kOscillatorMinimumDrive = 0.1287001287001287;

// The saturation's curve, atan(x) / atan(1) * 7.77 for x in [-1, 1], as x times a polynomial of
// degree 15 in x^2 (through the curve at Chebyshev-Lobatto nodes, 1 among them: within 5e-13
// of the curve, 7.77 at 1 to the last bit). Beyond +-1 the
// saturation is held at +-1 whatever the drive, so the curve is never needed there, and a
// polynomial takes neither the arc tangent's folds nor its divisions. Its terms are summed in
// pairs (Estrin's scheme): a chain of 7 products and sums from x to the value, where one term
// after another (Horner) takes 30 and leaves the processor waiting on it.
// V is double or a vector of doubles (SimdLanes.h): the same operations in the same order, so
// the lanes give the scalar's values bit for bit where no multiply-add is fused.
template <typename V>
inline __attribute__((always_inline)) V OscillatorSoftClipCurve(const V& x) noexcept
{
    constexpr double c[16] = {
        9.8930712625922137,  -3.2976904208069659,  1.9786142438807823,   -1.4132955012145025,
        1.0992216456026338,  -0.89926447267690768, 0.76016295016878221,  -0.65493057802325716,
        0.5638698409652767,  -0.46812514500376623, 0.3547845650604739,   -0.22932833199802033,
        0.11720125865669712, -0.0432976389596142,  0.010118666631459088, -0.0011123448752853615,
    };
    const V z = x * x;
    const V z2 = z * z;
    const V z4 = z2 * z2;
    const V z8 = z4 * z4;
    const V p0 = c[0] + c[1] * z, p1 = c[2] + c[3] * z, p2 = c[4] + c[5] * z;
    const V p3 = c[6] + c[7] * z, p4 = c[8] + c[9] * z, p5 = c[10] + c[11] * z;
    const V p6 = c[12] + c[13] * z, p7 = c[14] + c[15] * z;
    const V q0 = p0 + p1 * z2, q1 = p2 + p3 * z2, q2 = p4 + p5 * z2, q3 = p6 + p7 * z2;
    const V r0 = q0 + q1 * z4, r1 = q2 + q3 * z4;
    return x * (r0 + r1 * z8);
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
