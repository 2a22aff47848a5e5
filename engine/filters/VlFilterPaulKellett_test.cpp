#include "engine/filters/VlFilterPaulKellett.h"
#include "engine/testing/SineGain.h"

#include "platform/crt/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Vorelan::VlFilterPaulKellett;
using Vorelan::testing::SineGain;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Gain(int mode, double cutoff, double resonance, double cyclesPerSample)
{
    VlFilterPaulKellett f;
    f.SetMode(mode);
    return SineGain([&](double x) { return f.Process(x, cutoff, resonance); }, cyclesPerSample);
}

} // namespace

TEST(VlFilterPaulKellett, OutputsPassAndStopWhereTheirModeSays)
{
    // g = 0.1: each one-pole stage has its -3 dB point near 0.0168 cycles per sample.
    const double c = 0.1;
    EXPECT_GT(Gain(VlFilterPaulKellett::kLowPass, c, 0.0, 0.0005), 0.98);
    EXPECT_LT(Gain(VlFilterPaulKellett::kLowPass, c, 0.0, 0.2), 0.01);
    EXPECT_LT(Gain(VlFilterPaulKellett::kHighPass, c, 0.0, 0.0001), 0.05);
    EXPECT_GT(Gain(VlFilterPaulKellett::kHighPass, c, 0.0, 0.2), 0.98);
    // Band-pass: stage1 - stage4 is 0 at DC and falls off at the top.
    const double mid = Gain(VlFilterPaulKellett::kBandPass, c, 0.0, 0.01);
    EXPECT_GT(mid, 0.3);
    EXPECT_GT(mid, 5.0 * Gain(VlFilterPaulKellett::kBandPass, c, 0.0, 0.0002));
    EXPECT_GT(mid, 5.0 * Gain(VlFilterPaulKellett::kBandPass, c, 0.0, 0.45));
    EXPECT_EQ(Gain(7, c, 0.0, 0.01), 0.0);
}

TEST(VlFilterPaulKellett, ResonanceRaisesAPeak)
{
    double flat = 0.0, resonant = 0.0;
    for (double f = 0.002; f < 0.1; f *= 1.05) {
        flat = std::max(flat, Gain(VlFilterPaulKellett::kLowPass, 0.1, 0.0, f));
        resonant = std::max(resonant, Gain(VlFilterPaulKellett::kLowPass, 0.1, 0.9, f));
    }
    EXPECT_LE(flat, 1.001);
    EXPECT_GT(resonant, 2.0);
}

// The coefficient is set as at 44.1 kHz; at other rates each stage keeps its corner in Hz: two
// steps at 88.2 kHz do what one does at 44.1 kHz.
TEST(VlFilterPaulKellett, CoefficientKeepsItsCornerAtEveryRate)
{
    VlFilterPaulKellett at44k, at88k;
    at88k.SetSampleRate(88200.0);
    for (VlFilterPaulKellett* f : {&at44k, &at88k})
        f->SetCoefficients(0.3, 0.0);
    EXPECT_DOUBLE_EQ(1.0 - at88k.Coefficient(), std::sqrt(1.0 - 0.3));
    EXPECT_EQ(at44k.Coefficient(), 0.3);
    // A held input: one step at 44.1 kHz moves each stage as far as two at 88.2 kHz.
    at44k.ProcessSample(1.0);
    at88k.ProcessSample(1.0);
    EXPECT_NEAR(at88k.stage1 + (1.0 - at88k.stage1) * at88k.Coefficient(), at44k.stage1, 1e-12);
}

// The mapping to the rate follows where the cutoff has been (a series from the last full power):
// slow and fast sweeps, jumps and creeping steps all keep the coefficient and the feedback on the
// power of 1 - g, far below anything a render can show, down to rates where the series gives way
// to the full power.
TEST(VlFilterPaulKellett, MappedCoefficientFollowsThePowerWhereverTheCutoffMoves)
{
    struct Path {
        const char* name;
        double (*cutoff)(int n);
    };
    const Path paths[] = {
        {"slow sweep", [](int n) { return 0.5 + 0.45 * std::sin(n * 0.0007); }},
        {"fast sweep", [](int n) { return 0.5 + 0.6 * std::sin(n * 0.02); }},
        {"jumps",
         [](int n) { return 0.05 + 0.9 * std::fmod(std::floor(n / 37.0) * 0.618034, 1.0); }},
        {"creeping steps", [](int n) { return 0.97 - 1e-6 * n; }},
    };
    const double rates[] = {4000.0, 22050.0, 48000.0, 88200.0, 96000.0, 192000.0};
    for (double rate : rates) {
        const double exponent = 44100.0 / rate;
        const double tolerance = exponent > 1.0 ? 2e-10 : 2e-11;
        for (const Path& path : paths) {
            VlFilterPaulKellett f;
            f.SetSampleRate(rate);
            double worst = 0.0;
            for (int n = 0; n < 20000; ++n) {
                const double c = path.cutoff(n);
                f.Process(0.5, c, 0.7);
                const double base = 1.0 - std::clamp(c, 0.01, 0.99);
                const double power = std::pow(base, exponent);
                // The coefficient to within the tolerance; the pole relative to its size by way
                // of the feedback, which divides by it.
                worst = std::max(worst, std::abs(f.Coefficient() - (1.0 - power)));
                const double inverse = 1.0 / power;
                worst = std::max(worst, std::abs(f.feedback - 0.7 - 0.7 * inverse) / inverse);
            }
            EXPECT_LT(worst, tolerance) << path.name << " at " << rate;
        }
    }
}

TEST(VlFilterPaulKellett, CoefficientAndFeedback)
{
    VlFilterPaulKellett f;
    f.SetCoefficients(1.0, 0.0);
    EXPECT_EQ(f.Coefficient(), 0.99);
    EXPECT_EQ(f.feedback, 0.0);
    f.SetCoefficients(0.0, 0.0);
    EXPECT_EQ(f.Coefficient(), 0.01);
    f.SetCoefficients(0.5, 0.5);
    EXPECT_DOUBLE_EQ(f.feedback, 1.5);
    f.cutoffOffset = 0.2;
    EXPECT_DOUBLE_EQ(f.Coefficient(), 0.7);

    // Mapping curves: squared and cubed cutoffs.
    VlFilterPaulKellett curved;
    curved.cutoffCurve = 1;
    curved.Process(0.5, 0.5, 0.0);
    EXPECT_DOUBLE_EQ(curved.cutoff, 0.25);
    curved.cutoffCurve = 2;
    curved.Process(0.5, 0.5, 0.0);
    EXPECT_DOUBLE_EQ(curved.cutoff, 0.125);
}

TEST(VlFilterPaulKellett, OneStepByHand)
{
    VlFilterPaulKellett f;
    f.SetCoefficients(0.5, 0.5); // g 0.5, feedback 1.5
    f.stage1 = 0.2;
    f.stage2 = 0.1;
    const double s1 = 0.2 + 0.5 * ((1.0 - 0.2) + 1.5 * (0.2 - 0.1));
    const double s2 = 0.1 + 0.5 * (s1 - 0.1);
    const double s3 = 0.5 * s2;
    const double s4 = 0.5 * s3;
    VlFilterPaulKellett hp = f, bp = f;
    hp.mode = VlFilterPaulKellett::kHighPass;
    bp.mode = VlFilterPaulKellett::kBandPass;
    EXPECT_DOUBLE_EQ(f.ProcessSample(1.0), s4);
    EXPECT_DOUBLE_EQ(hp.ProcessSample(1.0), 1.0 - s4);
    EXPECT_DOUBLE_EQ(bp.ProcessSample(1.0), s1 - s4);
}

TEST(VlFilterPaulKellett, ExactZeroInputHoldsTheStages)
{
    VlFilterPaulKellett f;
    f.Process(1.0, 0.3, 0.8);
    f.Process(-0.4, 0.3, 0.8);
    const VlFilterPaulKellett before = f;
    EXPECT_EQ(f.Process(0.0, 0.3, 0.8), 0.0);
    EXPECT_EQ(f.stage1, before.stage1);
    EXPECT_EQ(f.stage4, before.stage4);
}

TEST(VlFilterPaulKellett, NonFiniteControlsNeverReachTheState)
{
    VlFilterPaulKellett f;
    crt::CrtRandom random(7);
    for (int n = 0; n < 2000; ++n) {
        const double cutoff = n % 3 == 0 ? kNaN : 0.5;
        const double resonance = n % 5 == 0 ? kNaN : 0.7;
        const double x =
            n % 97 == 0 ? std::numeric_limits<double>::infinity() : crt::WhiteNoise(random);
        ASSERT_TRUE(std::isfinite(f.Process(x, cutoff, resonance))) << n;
    }
    EXPECT_TRUE(std::isfinite(f.stage1) && std::isfinite(f.stage4));

    // A feedback set from outside to NaN restarts the stages instead of latching.
    f.feedback = kNaN;
    EXPECT_EQ(f.ProcessSample(0.5), 0.0);
    EXPECT_EQ(f.stage1, 0.0);
}

TEST(VlFilterPaulKellett, FullResonanceRingsWithoutGrowing)
{
    // At resonance 1 the loop is lossless: an impulse rings on at constant amplitude, and a
    // periodic input stays bounded.
    VlFilterPaulKellett f;
    f.Process(1.0, 1.0, 1.0);
    double early = 0.0, late = 0.0;
    for (int n = 1; n < 200000; ++n) {
        const double y = std::fabs(f.Process(1e-12, 1.0, 1.0));
        if (n < 1000)
            early = std::max(early, y);
        else if (n > 199000)
            late = std::max(late, y);
    }
    EXPECT_GT(late, 0.5 * early);
    EXPECT_LT(late, 2.0 * early);

    VlFilterPaulKellett saw;
    double phase = 0.0, peak = 0.0;
    for (int n = 0; n < 441000; ++n) {
        phase += 110.0 / 44100.0;
        phase -= std::floor(phase);
        peak = std::max(peak, std::fabs(saw.Process(2.0 * phase - 1.0 + 1e-9, 1.0, 1.0)));
    }
    EXPECT_LT(peak, 50.0);
}

// Bit for bit, also where the coefficient is mapped to the rate from where the cutoff had been
// (just beside the new one).
TEST(VlFilterPaulKellett, ResetBehavesLikeFresh)
{
    for (double rate : {44100.0, 48000.0}) {
        VlFilterPaulKellett used, fresh;
        used.SetSampleRate(rate);
        fresh.SetSampleRate(rate);
        for (int n = 0; n < 100; ++n)
            used.Process(std::sin(n * 0.3) + 0.1, 0.401, 0.6);
        used.Reset();
        for (int n = 0; n < 50; ++n) {
            const double x = std::cos(n * 0.2) + 0.2;
            EXPECT_EQ(used.Process(x, 0.4, 0.6), fresh.Process(x, 0.4, 0.6)) << rate;
        }
    }
}

// Above 48 kHz the stages' lift gives each output the response it has at 44.1 kHz up to 20 kHz,
// where the mapped poles alone would leave the low-pass 5 to 9 dB duller at 16 to 20 kHz; up to
// 48 kHz the stages are as they were. (A strong resonance's peak differs between rates by itself:
// not checked here.)
TEST(VlFilterPaulKellett, OutputsAbove48kHzKeepTheResponseOf44100UpTo20kHz)
{
    const auto gainDb = [](int mode, double cutoff, double resonance, double rate, double hz) {
        VlFilterPaulKellett f;
        f.SetSampleRate(rate);
        f.SetMode(mode);
        return 20.0 * std::log10(SineGain([&](double x) { return f.Process(x, cutoff, resonance); },
                                          hz / rate));
    };
    struct Case {
        int mode;
        double cutoff, resonance;
    };
    const Case cases[] = {
        {VlFilterPaulKellett::kLowPass, 0.05, 0.0},  {VlFilterPaulKellett::kLowPass, 0.3, 0.2},
        {VlFilterPaulKellett::kLowPass, 0.6, 0.0},   {VlFilterPaulKellett::kLowPass, 0.9, 0.0},
        {VlFilterPaulKellett::kHighPass, 0.05, 0.0}, {VlFilterPaulKellett::kHighPass, 0.3, 0.3},
        {VlFilterPaulKellett::kBandPass, 0.1, 0.0},  {VlFilterPaulKellett::kBandPass, 0.5, 0.0}};
    for (const Case& c : cases)
        for (double rate : {96000.0, 192000.0})
            for (double hz : {2000.0, 8000.0, 12000.0, 16000.0, 20000.0})
                EXPECT_NEAR(gainDb(c.mode, c.cutoff, c.resonance, rate, hz),
                            gainDb(c.mode, c.cutoff, c.resonance, 44100.0, hz), 1.5)
                    << "mode " << c.mode << " cutoff " << c.cutoff << " at " << rate << ", " << hz;
    VlFilterPaulKellett at48k;
    at48k.SetSampleRate(48000.0);
    EXPECT_EQ(at48k.lift, 0.0);
}
