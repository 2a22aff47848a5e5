#pragma once

#include "engine/core/SineCycles.h"
#include "engine/filters/TweakedButterworthSection.h"

namespace Vorelan {

// At rates above 44.1 kHz the low-pass keeps the response it has at 44.1 kHz, below 20 kHz within
// about 2 dB an octave: the section designed at 44.1 kHz has its double zero at 22.05 kHz, which
// pulls everything above its cutoff down far faster than the same design in Hz does at a higher
// rate (a cutoff of 9.5 kHz passes 11-20 kHz some 4-5 dB louder at 96 kHz). So the poles of the
// 44.1 kHz design keep their place in time (matched: radius^(44100 / rate), angle times
// 44100 / rate) and the zeros sit in a pair at 21 kHz, the gain at 0 Hz 1 as before.
struct LowPassCoefficients {
    double a0 = 0.0, b1 = 0.0, b2 = 0.0; // a1 = LowPassZeroFactor * a0, a2 = a0
};

// The numerator's middle factor f of (1 + f z^-1 + z^-2) for rateScale = 44100 / rate < 1: zeros
// at 21 kHz. Never exactly 0 (at 84 kHz it would be), which marks a spare lane in BiquadLanes.
inline double LowPassZeroFactor(double rateScale) noexcept
{
    constexpr double kTwoPiAt44100 = 2.0 * 3.14159265358979323846 / 44100.0;
    const double f = -2.0 * std::cos(kTwoPiAt44100 * 21000.0 * rateScale);
    return f == 0.0 ? 1e-300 : f;
}

// The section's denominator from s = sin(pi w), c = cos(pi w) and damping k.
inline void LowPassPolesFrom(double s, double c, double k, double& b1, double& b2) noexcept
{
    const double ss = s * s, cc = c * c, ksc = k * s * c;
    const double r = 1.0 / (ss + ksc + cc);
    b1 = 2.0 * (ss - cc) * r;
    b2 = (ss - ksc + cc) * r;
}

// The section's denominator for the design frequency w (fraction of its rate) and damping k.
inline void LowPassPoles(double w, double k, double& b1, double& b2) noexcept
{
    constexpr double kPi = 3.14159265358979323846;
    LowPassPolesFrom(std::sin(kPi * w), std::cos(kPi * w), k, b1, b2);
}

// LowPassPoles for the 44.1 kHz design frequency w, with the sine and cosine of the quarter-cycle
// series in place of the library's where w is at most 1/2 (always: the cutoffs end below it).
inline void LowPassPolesAt44100(double w, double k, double& b1, double& b2) noexcept
{
    if (!(w >= 0.0 && w <= 0.5)) {
        LowPassPoles(w, k, b1, b2);
        return;
    }
    double s = 0.0, c = 0.0;
    SinCosQuarterCycle(0.5 * w, s, c);
    LowPassPolesFrom(s, c, k, b1, b2);
}

// The angle of the point (x, y), y > 0, in cycles (0 to 1/2): atan2(y, x) / (2 pi) to about
// 1e-16 of a cycle, with no library call. radius is |(x, y)|. The angle is halved four times by
// the half-angle tangent, tan(a / 2) = n / (d + |(d, n)|) for tan(a) = n / d, where n and d stay
// non-negative (the first step picks the form without cancellation); below tan(pi / 16) the
// Taylor series of atan through t^23 leaves out less than 2e-17 of the value.
inline double UpperHalfTurnCycles(double x, double y, double radius) noexcept
{
    double n = y, d = x + radius; // tan(angle / 2) = y / (radius + x) = (radius - x) / y
    if (x < 0.0) {
        n = radius - x;
        d = y;
    }
    for (int halving = 0; halving < 3; ++halving)
        d += std::sqrt(n * n + d * d);
    constexpr double kSeries[] = {1.0,      -1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,  -1.0 / 11,
                                  1.0 / 13, -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21, -1.0 / 23};
    const double t = n / d, tt = t * t;
    double sum = kSeries[11];
    for (int j = 10; j >= 0; --j)
        sum = sum * tt + kSeries[j];
    constexpr double kSixteenthTurnsToCycles = 16.0 / (2.0 * 3.14159265358979323846);
    return kSixteenthTurnsToCycles * (t * sum);
}

// The radius of a pole pair and its square b2, both raised to rateScale (0 < rateScale < 1),
// without pow: b2 = (1 - q) / (1 + q) for q = k sin cos of LowPassPoles, so ln b2 = -2 atanh(q).
// atanh(q) = 8 atanh(v), v from three halvings x / (1 + sqrt(1 - x^2)); then
// e^(rateScale ln(b2) / 8) by its Taylor series (the argument within 0.25) and three squarings.
// Past q = 0.75 (b2 below 1/7, damping above that of any design here) the library's pow.
struct PolePowers {
    double radius = 0.0, radiusSquared = 0.0;
};
inline PolePowers PolePowersAt(double b2, double rateScale) noexcept
{
    const double q = (1.0 - b2) / (1.0 + b2);
    if (!(q <= 0.75)) {
        const double p = std::pow(b2, rateScale);
        return {std::sqrt(p), p};
    }
    double v = q;
    for (int halving = 0; halving < 3; ++halving)
        v /= 1.0 + std::sqrt(1.0 - v * v);
    // atanh(v) = v (1 + v^2 / 3 + v^4 / 5 ...), v below 0.122: the first term left out is below
    // 2e-18 of the value.
    constexpr double kAtanh[] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,
                                 1.0 / 11, 1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19};
    const double vv = v * v;
    double atanh = kAtanh[9];
    for (int j = 8; j >= 0; --j)
        atanh = atanh * vv + kAtanh[j];
    atanh *= v;
    // e^z for |z| <= 0.25 through z^12: the first term left out is below 2e-18.
    constexpr double kExp[] = {1.0,
                               1.0,
                               1.0 / 2,
                               1.0 / 6,
                               1.0 / 24,
                               1.0 / 120,
                               1.0 / 720,
                               1.0 / 5040,
                               1.0 / 40320,
                               1.0 / 362880,
                               1.0 / 3628800,
                               1.0 / 39916800,
                               1.0 / 479001600};
    const double z = -2.0 * rateScale * atanh;
    double e = kExp[12];
    for (int n = 11; n >= 0; --n)
        e = e * z + kExp[n];
    const double e2 = e * e, e4 = e2 * e2;
    return {e4, e4 * e4};
}

// cos(2 pi t) for t in [0, 1/2] cycles, from the quarter-cycle series (0.5 - t is exact there).
inline double CosHalfCycle(double t) noexcept
{
    double sinValue = 0.0, cosValue = 0.0;
    if (t <= 0.25) {
        SinCosQuarterCycle(t, sinValue, cosValue);
        return cosValue;
    }
    SinCosQuarterCycle(0.5 - t, sinValue, cosValue);
    return -cosValue;
}

// The coefficients at rate 44100 / rateScale (< 1) for the design frequency w (fraction of that
// rate) and damping k: the poles of the 44.1 kHz design where they are a complex pair (always,
// but for rounding at the extremes), else those of the design at the rate itself. zeroFactor is
// LowPassZeroFactor(rateScale), which callers make once for the rate (a cosine less a design).
inline LowPassCoefficients LowPassAsAt44100(double w, double k, double rateScale,
                                            double zeroFactor) noexcept
{
    double b1 = 0.0, b2 = 0.0;
    LowPassPolesAt44100(w / rateScale, k, b1, b2);
    // Poles: radius^2 = b2, radius cos(angle) = -b1 / 2, radius sin(angle) = sqrt(4 b2 - b1^2) / 2.
    const double twiceImaginary = 4.0 * b2 - b1 * b1;
    LowPassCoefficients out;
    if (twiceImaginary > 0.0 && b2 > 0.0 && b2 < 1.0) {
        // Scaled by 2: x = -b1, y = sqrt(4 b2 - b1^2), radius 2 sqrt(b2).
        const double angle =
            UpperHalfTurnCycles(-b1, std::sqrt(twiceImaginary), 2.0 * std::sqrt(b2));
        const PolePowers powers = PolePowersAt(b2, rateScale);
        out.b2 = powers.radiusSquared;
        out.b1 = -2.0 * powers.radius * CosHalfCycle(rateScale * angle);
    } else {
        LowPassPoles(w, k, out.b1, out.b2);
    }
    out.a0 = (1.0 + out.b1 + out.b2) / (2.0 + zeroFactor);
    return out;
}

// Second-order low-pass whose coefficients follow, sample by sample, a normalised
// cutoff: cutoff 1 lies at scale / 2 = 0.4785 of the sample rate, so the design frequency in Hz
// follows the rate. At resonance 0 it is a Butterworth section (Q = 1/sqrt(2)); resonance is
// scaled by resonanceFactor, so Q tops out at 1/(sqrt(2) * (1 - 0.99)), about 70.7. Above
// 44.1 kHz the coefficients are LowPassAsAt44100's.
// Thread: audio, under the instance lock.
template <typename Sample>
class BiquadTweakedButterworthLP final
    : public TweakedButterworthSection<Sample, BiquadTweakedButterworthLP<Sample>> {
public:
    static constexpr bool kPassesLow = true;
    static Sample HeldResonance(double resonance) noexcept
    {
        return ClampNanToLow(resonance, 0.0, 1.0);
    }
    void Design(Sample w, Sample res) noexcept;
    // a1 / a0 of every design: 2 (the double zero at the rate's Nyquist frequency), above 44.1 kHz
    // LowPassZeroFactor, made when the rate is set.
    double NumeratorFactor() const noexcept { return numeratorFactor; }
    void SetSampleRate(double rate) override
    {
        TweakedButterworthSection<Sample, BiquadTweakedButterworthLP<Sample>>::SetSampleRate(rate);
        numeratorFactor =
            this->rateScale < Sample(1) ? LowPassZeroFactor(double(this->rateScale)) : 2.0;
    }
    // True while coefficients stand that were made for the resonance res (as it is held).
    bool DesignedForResonance(Sample res) const noexcept
    {
        return this->designValid && res == this->designResonance && resonanceFactor == designFactor;
    }

    Sample resonanceFactor = 0.99; // resonance 1 keeps this much damping in reserve
    Sample designFactor = 0;       // resonanceFactor the coefficients were made with
    double numeratorFactor = 2.0;  // NumeratorFactor at the rate set
};

template <typename Sample>
inline void BiquadTweakedButterworthLP<Sample>::Design(Sample w, Sample res) noexcept
{
    const Sample sqrt2 = std::sqrt(Sample(2));
    // The coefficients depend on w and res alone: while both hold (a static cutoff), the last
    // ones stand, exactly as recomputing would give them.
    if (!(this->designValid && w == this->designW && res == this->designResonance &&
          resonanceFactor == designFactor)) {
        const Sample k = sqrt2 - res * resonanceFactor * sqrt2;
        if (this->rateScale < Sample(1)) {
            const double rateScale = double(this->rateScale);
            const LowPassCoefficients at =
                LowPassAsAt44100(double(w), double(k), rateScale, numeratorFactor);
            this->a0 = Sample(at.a0);
            this->a1 = Sample(numeratorFactor * at.a0);
            this->a2 = this->a0;
            this->b1 = Sample(at.b1);
            this->b2 = Sample(at.b2);
            this->designW = w;
            this->designResonance = res;
            designFactor = resonanceFactor;
            this->designValid = true;
            return;
        }
        // With C = 1 / tan(pi w) = cos / sin, the textbook n = 1 / (1 + h C + C^2) scaled by
        // sin^2 above and below: one division, no tangent.
        double sinW = 0.0, cosW = 0.0;
        SinCosQuarterCycle(double(w) * 0.5, sinW, cosW);
        const Sample s = Sample(sinW), co = Sample(cosW);
        const Sample ss = s * s, cc = co * co, ksc = k * s * co;
        const Sample r = Sample(1) / (ss + ksc + cc);
        this->a0 = ss * r;
        this->a1 = Sample(2) * this->a0;
        this->a2 = this->a0;
        this->b1 = Sample(2) * (ss - cc) * r;
        this->b2 = (ss - ksc + cc) * r;
        this->designW = w;
        this->designResonance = res;
        designFactor = resonanceFactor;
        this->designValid = true;
    }
}

extern template class BiquadTweakedButterworthLP<double>;

} // namespace Vorelan
