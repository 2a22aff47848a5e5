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

// What the matched design below takes from the damping and the rate alone, made once for a run
// of samples (a chunk's lanes) or a design (the scalar path), in the same operations either way.
struct MatchedLowPassConstants {
    double toQuarterCycle = 0.0;      // 0.5 / rateScale: w to half the 44.1 kHz design frequency
    double halfDamping = 0.0;         // k / 2
    double imaginaryShare = 0.0;      // sqrt(1 - k^2 / 4): the analogue poles' imaginary part
    double imaginaryShareLess1 = 0.0; // imaginaryShare - 1
    double halfRateScale = 0.0;       // 44100 / rate / 2
    double negativeRateScale = 0.0;   // -rateScale
    double a0Divisor = 0.0;           // 2 + LowPassZeroFactor: the gain at 0 Hz 1
    bool inDomain = false;            // 0 < k < 1.5 and rateScale < 1: the series hold
};

inline MatchedLowPassConstants MatchedLowPassConstantsFor(double k, double rateScale,
                                                          double zeroFactor) noexcept
{
    MatchedLowPassConstants c;
    c.toQuarterCycle = 0.5 / rateScale;
    c.halfDamping = 0.5 * k;
    c.imaginaryShare = std::sqrt(1.0 - c.halfDamping * c.halfDamping);
    c.imaginaryShareLess1 = c.imaginaryShare - 1.0;
    c.halfRateScale = 0.5 * rateScale;
    c.negativeRateScale = -rateScale;
    c.a0Divisor = 2.0 + zeroFactor;
    c.inDomain = k > 0.0 && k < 1.5 && rateScale > 0.0 && rateScale < 1.0;
    return c;
}

namespace matched_series {
struct Tables;
} // namespace matched_series

// The few lane operations the matched design needs, for one double (vector lanes bring their own,
// BiquadLanes.cpp, doing the same operations).
struct ScalarLaneOps {
    static double Select(bool mask, double a, double b) noexcept { return mask ? a : b; }
    static double Sqrt(double x) noexcept { return std::sqrt(x); }
    static double Row(const double* row) noexcept { return row[0]; }
    static const matched_series::Tables* Opaque(const matched_series::Tables* t) noexcept
    {
        return t;
    }
};

// The templates below run on doubles here and on vector lanes in the lane kernels, where every
// call is inlined into a function built for those lanes: no vector crosses a call, so GCC's note
// on four-double vectors outside an AVX function (-Wpsabi) does not apply.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The polynomials of the matched design: each fitted at Chebyshev nodes to its function over
// the range it is used on, where it keeps within 5e-17 of it (relative for atanh and exp).
namespace matched_series {
// (sin(x) / x - 1) / x^2 and (cos(x) - 1) / x^2 against x^2 for |x| <= pi / 4.
constexpr double kSinEighth[] = {-0.16666666666666666,    0.008333333333330948,
                                 -0.00019841269836758574, 2.755731610255244e-06,
                                 -2.5051131845003624e-08, 1.5918129294866608e-10};
constexpr double kCosEighth[] = {-0.5,
                                 0.04166666666666664,
                                 -0.0013888888888880775,
                                 2.480158729369346e-05,
                                 -2.7557315566341895e-07,
                                 2.0875886738047052e-09,
                                 -1.1367998654022494e-11};
// (atan(r) / r - 1) / r^2 against r^2 for |r| up to 0.21.
constexpr double kAtan[] = {-0.3333333333333313, 0.1999999999955398,   -0.14285714123191795,
                            0.11111088858091563, -0.09089453636238456, 0.07643154788845684,
                            -0.05831791848398258};
// (sin(h) / h - 1) / h^2 against h^2 for |h| <= pi / 2.
constexpr double kSinHalfTurn[] = {-0.16666666666666666,    0.008333333333333316,
                                   -0.00019841269841254974, 2.7557319219163234e-06,
                                   -2.5052107616996182e-08, 1.6058977312464087e-10,
                                   -7.643970296798572e-13,  2.7314447669863995e-15};
// (atanh(v) / v - 1) / v^2 against v^2 for v^2 up to 0.057.
constexpr double kAtanh[] = {0.3333333333333331,  0.20000000000049595, 0.14285714267480137,
                             0.11111113660070587, 0.09090734582044475, 0.07698767318610115,
                             0.06535309917668594, 0.07244685459255232};
// e^g for g in [-1/4, 0].
constexpr double kExp[] = {1.0,
                           0.9999999999999997,
                           0.4999999999999527,
                           0.1666666666642424,
                           0.041666666603526276,
                           0.008333332387965924,
                           0.001388880260588092,
                           0.0001983638490877138,
                           2.463371272258031e-05,
                           2.4327886361353848e-06};

// Each polynomial's coefficients four times over, a row for each: vector lanes take a row whole
// as an operand, where a single double would first be spread over a register (and kept there
// from one design to the next, spilled to the stack and read back).
template <int N> struct Rows {
    alignas(32) double row[N][4];
};
template <int N> constexpr Rows<N> Widened(const double (&c)[N]) noexcept
{
    Rows<N> r{};
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < 4; ++j)
            r.row[i][j] = c[i];
    return r;
}
struct Tables {
    Rows<6> sinEighth = Widened(kSinEighth);
    Rows<7> cosEighth = Widened(kCosEighth);
    Rows<7> atan = Widened(kAtan);
    Rows<8> sinHalfTurn = Widened(kSinHalfTurn);
    Rows<8> atanh = Widened(kAtanh);
    Rows<10> exp = Widened(kExp);
};
inline constexpr Tables kTables{};

// c[0] + c[1] z + c[2] z^2 ... by Horner's rule, each coefficient a row of c.
template <typename V, typename Ops, int N>
inline __attribute__((always_inline)) V Horner(const V& z, const Rows<N>& c) noexcept
{
    V sum = z * Ops::Row(c.row[N - 1]) + Ops::Row(c.row[N - 2]);
    for (int j = N - 3; j >= 0; --j)
        sum = sum * z + Ops::Row(c.row[j]);
    return sum;
}
} // namespace matched_series

// atan2(m sin(a), cos(a)) for a in [0, pi] and m in [0.66, 1] (m1 = m - 1): a itself plus the
// arc tangent of the difference, tan = (m - 1) sin cos / (cos^2 + m sin^2), which stays within
// 0.21 of 0 there (its largest, (1 - m) / (2 sqrt m), where tan(a) = 1 / sqrt m).
template <typename V, typename Ops>
inline __attribute__((always_inline)) void
PoleAngle(const V& a, const V& sinA, const V& cosA, const V& m, const V& m1, V& angle,
          const matched_series::Tables& rows = matched_series::kTables) noexcept
{
    const V r = (m1 * (sinA * cosA)) / (cosA * cosA + m * (sinA * sinA));
    const V rr = r * r;
    angle = a + (r + r * (rr * matched_series::Horner<V, Ops>(rr, rows.atan)));
}

// The low-pass at rate 44100 / rateScale (< 1) for the design frequency w (fraction of that rate)
// whose poles are those of the 44.1 kHz design (design frequency W = w / rateScale) kept in time:
// z^rateScale for each pole z. With a = 2 pi W, s = sin(a) and the analogue poles -k/2 +- i m,
// the 44.1 kHz poles are R e^(+-i angle) with R^2 = (1 - q) / (1 + q), q = k s / 2, and
// angle = atan2(m s, cos(a)) (PoleAngle); so the new radius is e^(-rateScale atanh(q)) and
// b1 = -2 radius cos(rateScale angle), b2 = radius^2. atanh(q) = 4 atanh(v), v from two
// halvings q / (1 + sqrt(1 - q^2)) (below 0.24 for q up to 3/4); the radius is
// e^(-rateScale atanh(v))^4. Each step holds to about 1e-16 where c.inDomain and w / rateScale
// lies in [0, 1/2]; elsewhere the values mean nothing. c holds the constants
// (MatchedLowPassConstants) as V, one lane's in each lane.
template <typename V, typename Ops, typename Constants>
inline __attribute__((always_inline)) void MatchedLowPass(const V& w, const Constants& c, V& a0,
                                                          V& b1, V& b2) noexcept
{
    // The tables through a pointer the compiler cannot see through (lanes): their rows stay in
    // memory, read where used.
    const matched_series::Tables& rows = *Ops::Opaque(&matched_series::kTables);
    // sin and cos of a / 2, past an eighth of a turn from the complement (exact there) so that
    // the cosine keeps its accuracy near the top.
    const V t = w * c.toQuarterCycle;
    const auto upper = t > 0.125;
    const V x = kTwoPi * Ops::Select(upper, 0.25 - t, t);
    const V z = x * x;
    const V sinEighth = x + x * (z * matched_series::Horner<V, Ops>(z, rows.sinEighth));
    const V cosEighth = 1.0 + z * matched_series::Horner<V, Ops>(z, rows.cosEighth);
    const V sn = Ops::Select(upper, cosEighth, sinEighth);
    const V cs = Ops::Select(upper, sinEighth, cosEighth);
    const V sinA = 2.0 * (sn * cs);
    const V cosA = cs * cs - sn * sn;
    // cos(rateScale angle) = 1 - 2 sin(h)^2 for h = rateScale angle / 2, below pi / 2.
    V angle;
    PoleAngle<V, Ops>((2.0 * kTwoPi) * t, sinA, cosA, c.imaginaryShare, c.imaginaryShareLess1,
                      angle, rows);
    const V h = c.halfRateScale * angle;
    const V hh = h * h;
    const V sinH = h + h * (hh * matched_series::Horner<V, Ops>(hh, rows.sinHalfTurn));
    const V sinHSquared = sinH * sinH;
    V v = c.halfDamping * sinA;
    v = v / (1.0 + Ops::Sqrt(1.0 - v * v));
    v = v / (1.0 + Ops::Sqrt(1.0 - v * v));
    const V vv = v * v;
    const V g =
        c.negativeRateScale * (v + v * (vv * matched_series::Horner<V, Ops>(vv, rows.atanh)));
    V radius = matched_series::Horner<V, Ops>(g, rows.exp);
    radius = radius * radius;
    radius = radius * radius;
    b2 = radius * radius;
    b1 = 2.0 * (radius * (2.0 * sinHSquared - 1.0));
    // 1 + b1 + b2 as (1 - radius)^2 + 4 radius sin(h)^2, which low cutoffs do not cancel.
    const V gap = 1.0 - radius;
    a0 = (gap * gap + 4.0 * (radius * sinHSquared)) / c.a0Divisor;
}

#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Whether MatchedLowPass holds for w with the constants c.
inline bool MatchedLowPassHolds(double w, const MatchedLowPassConstants& c) noexcept
{
    const double t = w * c.toQuarterCycle;
    return c.inDomain && t >= 0.0 && t <= 0.25;
}

// LowPassAsAt44100 with the constants made for k and the rate.
inline LowPassCoefficients LowPassAsAt44100(double w, double k,
                                            const MatchedLowPassConstants& c) noexcept
{
    LowPassCoefficients out;
    if (MatchedLowPassHolds(w, c)) {
        MatchedLowPass<double, ScalarLaneOps>(w, c, out.a0, out.b1, out.b2);
        return out;
    }
    LowPassPoles(w, k, out.b1, out.b2);
    out.a0 = ((1.0 + out.b1) + out.b2) / c.a0Divisor;
    return out;
}

// The coefficients at rate 44100 / rateScale (< 1) for the design frequency w (fraction of that
// rate) and damping k: MatchedLowPass's where its series hold (every design here: k at most
// sqrt 2, w / rateScale below 1/2), else those of the design at the rate itself. zeroFactor is
// LowPassZeroFactor(rateScale), which callers make once for the rate (a cosine less a design).
inline LowPassCoefficients LowPassAsAt44100(double w, double k, double rateScale,
                                            double zeroFactor) noexcept
{
    return LowPassAsAt44100(w, k, MatchedLowPassConstantsFor(k, rateScale, zeroFactor));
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
