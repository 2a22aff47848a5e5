#include "engine/core/Phase.h"
#include "engine/filters/BiquadTweakedButterworthHP.h"
#include "engine/filters/BiquadTweakedButterworthLP.h"
#include "engine/testing/SineGain.h"

#include "platform/crt/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Vorelan::IVlFilter;
using Vorelan::testing::SineGain;
using HighPass = Vorelan::BiquadTweakedButterworthHP<double>;
using LowPass = Vorelan::BiquadTweakedButterworthLP<double>;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename Filter> double Gain(double cutoff, double resonance, double cyclesPerSample)
{
    Filter f;
    return SineGain([&](double x) { return f.Process(x, cutoff, resonance); }, cyclesPerSample);
}

// Largest magnitude over `n` samples of white noise at the given settings.
double NoisePeak(IVlFilter& f, double cutoff, double resonance, int n)
{
    crt::CrtRandom random(3);
    double peak = 0.0;
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, std::fabs(f.Process(crt::WhiteNoise(random), cutoff, resonance)));
    return peak;
}

} // namespace

TEST(BiquadTweakedButterworth, ButterworthAtResonanceZero)
{
    // Cutoff c designs for c * 0.4785 cycles per sample: -3 dB there, flat below, steep above.
    for (double c : {0.05, 0.2, 0.6}) {
        const double w = c * 0.4785;
        SCOPED_TRACE(c);
        EXPECT_NEAR(Gain<LowPass>(c, 0.0, w), std::sqrt(0.5), 0.01);
        EXPECT_NEAR(Gain<HighPass>(c, 0.0, w), std::sqrt(0.5), 0.01);
        EXPECT_NEAR(Gain<LowPass>(c, 0.0, w / 8), 1.0, 0.01);
        EXPECT_LT(Gain<HighPass>(c, 0.0, w / 8), 0.02);
        if (w < 0.2) {
            EXPECT_LT(Gain<LowPass>(c, 0.0, 2.2 * w), 0.25);
            EXPECT_NEAR(Gain<HighPass>(c, 0.0, 2.2 * w), 1.0, 0.03);
        }
    }
}

TEST(BiquadTweakedButterworth, ResonancePeaksAtTheCutoff)
{
    const double w = 0.2 * 0.4785;
    EXPECT_NEAR(Gain<LowPass>(0.2, 0.5, w), std::sqrt(2.0), 0.03);  // Q = 1/(sqrt2 * 0.505)
    EXPECT_NEAR(Gain<HighPass>(0.2, 0.5, w), std::sqrt(2.0), 0.03); // Q = 1/(sqrt2 * 0.5)
    // Full resonance tops out at Q = 70.7 in both.
    EXPECT_NEAR(Gain<LowPass>(0.2, 1.0, w), 70.7, 2.0);
    EXPECT_NEAR(Gain<HighPass>(0.2, 1.0, w), 70.7, 2.0);
}

TEST(BiquadTweakedButterworth, HighPassKeepsDampingAtFullResonance)
{
    HighPass full, guarded;
    crt::CrtRandom random(11);
    for (int n = 0; n < 5000; ++n) {
        const double x = crt::WhiteNoise(random);
        ASSERT_EQ(full.Process(x, 0.3, 1.0), guarded.Process(x, 0.3, 0.99));
    }
    // An impulse dies away instead of ringing forever.
    HighPass ring;
    ring.Process(1.0, 0.3, 1.0);
    double tail = 0.0;
    for (int n = 1; n < 60000; ++n)
        tail = std::fabs(ring.Process(0.0, 0.3, 1.0));
    EXPECT_LT(tail, 1e-6);
}

TEST(BiquadTweakedButterworth, StableAtFullResonanceAndCutoffOneAtBothRates)
{
    // Cutoffs keep their frequency in Hz (below 0.49 of the rate); each case stays bounded.
    for (double rate : {44100.0, 22050.0, 96000.0, 192000.0}) {
        for (double cutoff : {0.0, 0.5, 1.0}) {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, cutoff " << cutoff);
            HighPass hp;
            LowPass lp;
            hp.SetSampleRate(rate);
            lp.SetSampleRate(rate);
            const double hpPeak = NoisePeak(hp, cutoff, 1.0, 200000);
            const double lpPeak = NoisePeak(lp, cutoff, 1.0, 200000);
            EXPECT_TRUE(std::isfinite(hpPeak) && std::isfinite(lpPeak));
            EXPECT_LT(hpPeak, 200.0);
            EXPECT_LT(lpPeak, 200.0);
        }
    }
}

// A cutoff is a fraction of 44.1 kHz. The high-pass keeps it in Hz: at 88.2 kHz cutoff 0.5 is the
// same frequency as 0.25 at 44.1 kHz, so the coefficients (and the output) are the same; at
// 44.1 kHz nothing changes for either filter.
TEST(BiquadTweakedButterworth, CutoffsKeepTheirFrequencyInHzAtEveryRate)
{
    HighPass d, e;
    e.SetSampleRate(88200.0);
    EXPECT_EQ(NoisePeak(d, 0.25, 0.5, 1000), NoisePeak(e, 0.5, 0.5, 1000));
    LowPass untouched, c;
    c.SetSampleRate(44100.0);
    EXPECT_EQ(NoisePeak(untouched, 0.7, 0.2, 1000), NoisePeak(c, 0.7, 0.2, 1000));
}

// Above 44.1 kHz the low-pass passes each frequency below 20 kHz as it does at 44.1 kHz, where the
// design's double zero at 22.05 kHz takes the top octave down far faster than the same design in
// Hz does at a higher rate (cutoff 0.3 at 96 kHz passed 16 kHz some 5 dB louder, 0.15 some 6 dB).
TEST(BiquadTweakedButterworth, LowPassSoundsAsAt44100AtEveryRate)
{
    for (double rate : {48000.0, 96000.0, 192000.0}) {
        for (double cutoff : {0.15, 0.3, 0.45, 0.8, 0.95}) {
            for (double resonance : {0.0, 0.9}) {
                for (double hz : {1000.0, 4000.0, 8000.0, 12000.0, 16000.0}) {
                    SCOPED_TRACE(::testing::Message()
                                 << rate << " Hz, cutoff " << cutoff << ", resonance " << resonance
                                 << ", " << hz << " Hz");
                    const double reference =
                        20.0 * std::log10(Gain<LowPass>(cutoff, resonance, hz / 44100.0));
                    if (reference < -40.0)
                        continue;
                    LowPass f;
                    f.SetSampleRate(rate);
                    const double at =
                        20.0 *
                        std::log10(SineGain(
                            [&](double x) { return f.Process(x, cutoff, resonance); }, hz / rate));
                    // The top octave within 4 dB (a second-order section cannot follow the
                    // 44.1 kHz curve to its notch), the rest within 2 dB.
                    EXPECT_NEAR(at, reference, hz > 12000.0 ? 4.0 : 2.0);
                }
            }
        }
    }
}

TEST(BiquadTweakedButterworth, CutoffZeroUsesTheMinimumDesignFrequency)
{
    LowPass lp;
    HighPass hp;
    lp.Process(1.0, 0.0, 0.0);
    hp.Process(1.0, 0.0, 0.0);
    EXPECT_EQ(hp.designW, 0.0001);
    EXPECT_EQ(lp.designW, 0.0001);
    const double K = std::tan(Vorelan::kPi * 0.0001);
    EXPECT_NEAR(hp.a0, 1.0 / (1.0 + std::sqrt(2.0) * K + K * K), 1e-12);
    EXPECT_NEAR(lp.a0, K * K / (K * K + std::sqrt(2.0) * K + 1.0), 1e-20);
    EXPECT_TRUE(std::isfinite(lp.y) && std::isfinite(hp.y));
    // Cutoff curves: squared 0.5 designs like linear 0.25.
    LowPass squared, linear;
    squared.cutoffCurve = 1;
    squared.Process(1.0, 0.5, 0.0);
    linear.Process(1.0, 0.25, 0.0);
    EXPECT_EQ(squared.designW, linear.designW);
    EXPECT_EQ(squared.a0, linear.a0);
}

TEST(BiquadTweakedButterworth, NonFiniteInputsNeverLatch)
{
    HighPass hp;
    LowPass lp;
    crt::CrtRandom random(5);
    for (int n = 0; n < 3000; ++n) {
        const double x = n % 50 == 0 ? kNaN : crt::WhiteNoise(random);
        const double cutoff = n % 7 == 0 ? kNaN : 0.4;
        const double resonance = n % 11 == 0 ? kNaN : 0.8;
        ASSERT_TRUE(std::isfinite(hp.Process(x, cutoff, resonance))) << n;
        ASSERT_TRUE(std::isfinite(lp.Process(x, cutoff, resonance))) << n;
    }
}

TEST(BiquadTweakedButterworth, ResetBehavesLikeFresh)
{
    HighPass usedHp, freshHp;
    LowPass usedLp, freshLp;
    for (int n = 0; n < 100; ++n) {
        usedHp.Process(std::sin(n * 0.3), 0.4, 0.6);
        usedLp.Process(std::sin(n * 0.3), 0.4, 0.6);
    }
    usedHp.Reset();
    usedLp.Reset();
    for (int n = 0; n < 50; ++n) {
        const double x = std::cos(n * 0.2);
        EXPECT_EQ(usedHp.Process(x, 0.4, 0.6), freshHp.Process(x, 0.4, 0.6));
        EXPECT_EQ(usedLp.Process(x, 0.4, 0.6), freshLp.Process(x, 0.4, 0.6));
    }
}

namespace {

// The mapping as the maths library gives it: the poles of the 44.1 kHz design raised to
// rateScale, radius by pow, angle by atan2 and cos.
Vorelan::LowPassCoefficients LibraryLowPassAsAt44100(double w, double k, double rateScale,
                                                     double zeroFactor)
{
    double b1 = 0.0, b2 = 0.0;
    Vorelan::LowPassPoles(w / rateScale, k, b1, b2);
    const double twiceImaginary = 4.0 * b2 - b1 * b1;
    Vorelan::LowPassCoefficients out;
    if (twiceImaginary > 0.0 && b2 > 0.0 && b2 < 1.0) {
        const double angle = std::atan2(std::sqrt(twiceImaginary), -b1);
        out.b2 = std::pow(b2, rateScale);
        out.b1 = -2.0 * std::sqrt(out.b2) * std::cos(rateScale * angle);
    } else {
        Vorelan::LowPassPoles(w, k, out.b1, out.b2);
    }
    out.a0 = (1.0 + out.b1 + out.b2) / (2.0 + zeroFactor);
    return out;
}

} // namespace

TEST(BiquadTweakedButterworth, PoleAngleMatchesAtan2AllAroundTheUpperHalf)
{
    constexpr double kPi = 3.14159265358979323846;
    // m from no resonance (1 / sqrt 2) to none at all (1), and the least the design takes.
    for (double m : {0.66, 1.0 / std::sqrt(2.0), 0.9, 0.99995, 1.0}) {
        for (double a : {0.0, 1e-9, 1e-4, 0.1, 0.5, kPi / 4, 0.9, 1.0, kPi / 2, 2.0, 3 * kPi / 4,
                         3.0, kPi - 1e-4, kPi - 1e-9}) {
            double ours = 0.0;
            Vorelan::PoleAngle<double, Vorelan::ScalarLaneOps>(a, std::sin(a), std::cos(a), m,
                                                               m - 1.0, ours);
            EXPECT_NEAR(ours, std::atan2(m * std::sin(a), std::cos(a)), 1e-15)
                << "angle " << a << ", m " << m;
        }
    }
}

TEST(BiquadTweakedButterworth, LowPassAsAt44100MatchesTheLibraryMappingOverCutoffsAndRates)
{
    for (double rate : {48000.0, 88200.0, 96000.0, 192000.0}) {
        const double rateScale = 44100.0 / rate;
        const double zeroFactor = Vorelan::LowPassZeroFactor(rateScale);
        // Design frequencies of the 44.1 kHz section, from the lowest cutoff to its highest.
        for (double at44100 : {1e-5, 1e-3, 0.01, 0.05, 0.15, 0.3, 0.42, 0.4785}) {
            for (double resonance : {0.0, 0.5, 0.9, 1.0}) {
                const double k = std::sqrt(2.0) * (1.0 - resonance * 0.99);
                const double w = at44100 * rateScale;
                const auto ours = Vorelan::LowPassAsAt44100(w, k, rateScale, zeroFactor);
                const auto library = LibraryLowPassAsAt44100(w, k, rateScale, zeroFactor);
                SCOPED_TRACE(::testing::Message() << rate << " Hz, design frequency " << at44100
                                                  << ", resonance " << resonance);
                EXPECT_NEAR(ours.b1, library.b1, 1e-12 * std::fabs(library.b1) + 1e-15);
                EXPECT_NEAR(ours.b2, library.b2, 1e-12 * std::fabs(library.b2));
                // a0 is 1 + b1 + b2 over a constant, terms near 1 and 2 that cancel at low
                // cutoffs: either way it holds only their rounding, some 1e-16.
                EXPECT_NEAR(ours.a0, library.a0, 1e-12 * std::fabs(library.a0) + 1e-15);
            }
        }
    }
}
