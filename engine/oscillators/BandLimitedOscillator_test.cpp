/*
 * Pins down the Fft4096 conventions the builder depends on: two transforms return the input
 * reversed in time and multiplied by 4096, and a real cosine fills bins k and 4096 - k. It then
 * checks BandLimitedOscillator's tables for their count and topFrequency, the one-sample lead, the
 * gain they share, the band limits, silent or non-finite input, appending and Clear.
 */
#include "engine/core/Fft4096.h"
#include "engine/core/Phase.h"
#include "engine/oscillators/BandLimitedOscillator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::BandLimitedOscillator;
using Vorelan::BandLimitedTable;
using Vorelan::kFftSize;

namespace {

// A ramp from -1 to just under +1 holds every harmonic up to 2047; its mean of -1/4096 is DC,
// which the builder drops.
std::vector<double> NaiveSawtooth()
{
    std::vector<double> wave(kFftSize);
    for (int n = 0; n < kFftSize; ++n)
        wave[n] = 2.0 * n / kFftSize - 1.0;
    return wave;
}

// Magnitude of harmonic k of one table cycle.
std::vector<double> HarmonicMagnitudes(const BandLimitedTable& table)
{
    // The samples go into im as BuildFromWaveform does; dividing by 4096 shows a sine of amplitude
    // A as A/2 at its harmonic, and the one-sample lead changes only the phase.
    std::vector<double> re(kFftSize, 0.0), im(table.samples.get(), table.samples.get() + kFftSize);
    Vorelan::Fft4096(re.data(), im.data());
    std::vector<double> magnitude(kFftSize / 2 + 1);
    for (int k = 0; k <= kFftSize / 2; ++k)
        magnitude[k] = std::hypot(re[k], im[k]) / kFftSize;
    return magnitude;
}

} // namespace

TEST(Fft4096, TwiceGivesTheInputReversedInTimeTimesN)
{
    std::vector<double> re(kFftSize), im(kFftSize);
    for (int n = 0; n < kFftSize; ++n) {
        re[n] = std::sin(0.37 * n * n) + 0.1 * n / kFftSize;
        im[n] = std::cos(1.3 * n);
    }
    const std::vector<double> re0 = re, im0 = im;
    Vorelan::Fft4096(re.data(), im.data());
    Vorelan::Fft4096(re.data(), im.data());
    for (int n = 0; n < kFftSize; ++n) {
        // m is the time-reversed index, so n = 0 maps to 0 and n = 1 maps to 4095.
        const int m = (kFftSize - n) % kFftSize;
        ASSERT_NEAR(re[n], kFftSize * re0[m], 1e-8) << n;
        ASSERT_NEAR(im[n], kFftSize * im0[m], 1e-8) << n;
    }
}

TEST(Fft4096, PutsACosineIntoItsBins)
{
    std::vector<double> re(kFftSize), im(kFftSize, 0.0);
    for (int n = 0; n < kFftSize; ++n)
        re[n] = std::cos(Vorelan::kTwoPi * 5 * n / kFftSize);
    Vorelan::Fft4096(re.data(), im.data());
    // Five cycles of a unit cosine put 4096 / 2 into bins 5 and 4091 and nothing into the bins
    // beside them.
    EXPECT_NEAR(re[5], kFftSize / 2.0, 1e-8);
    EXPECT_NEAR(re[kFftSize - 5], kFftSize / 2.0, 1e-8);
    EXPECT_NEAR(std::hypot(re[6], im[6]), 0.0, 1e-8);
}

// Only harmonic 1 is present, so the halving loop runs once with h = 1 and the band's top is (2/3)
// / 1.
TEST(BandLimitedOscillator, SineBuildsOneTableForTwoThirdsOfTheSampleRate)
{
    std::vector<double> wave(kFftSize);
    for (int n = 0; n < kFftSize; ++n)
        wave[n] = std::sin(Vorelan::kTwoPi * n / kFftSize);
    BandLimitedOscillator osc;
    osc.BuildFromWaveform(wave.data());
    ASSERT_EQ(osc.count, 1);
    EXPECT_DOUBLE_EQ(osc.tables[0].topFrequency, 2.0 / 3.0);
    EXPECT_EQ(osc.tables[0].length, kFftSize);
    // One sample ahead of the source, peak 0.999.
    for (int j : {0, 1023, 2000, 4095})
        EXPECT_NEAR(osc.tables[0].samples[j],
                    0.999 * std::sin(Vorelan::kTwoPi * ((j + 1) % kFftSize) / kFftSize), 1e-12);
}

TEST(BandLimitedOscillator, SawtoothBuildsElevenOctaveBandsSharingOneGain)
{
    const std::vector<double> wave = NaiveSawtooth();
    BandLimitedOscillator osc;
    osc.BuildFromWaveform(wave.data());
    // h runs 2047, 1023, ..., 3, 1, which gives eleven tables: the first is topped at (2/3) / 2047
    // and the last at 1024 times that. Only the first table fixes the scale, so the fundamental
    // keeps one amplitude in every table.
    ASSERT_EQ(osc.count, 11);
    EXPECT_NEAR(osc.tables[0].topFrequency, 0.000325679856700863, 1e-15);
    EXPECT_NEAR(osc.tables[10].topFrequency, 0.3334961732616837, 1e-13);

    double fullestPeak = 0.0;
    for (int n = 0; n < kFftSize; ++n)
        fullestPeak = std::fmax(fullestPeak, std::fabs(osc.tables[0].samples[n]));
    EXPECT_NEAR(fullestPeak, 0.999, 1e-12);

    // Same gain in every band: the fundamental has one amplitude in all tables.
    const double fundamental = HarmonicMagnitudes(osc.tables[0])[1];
    for (int k = 1; k < osc.count; ++k)
        EXPECT_NEAR(HarmonicMagnitudes(osc.tables[k])[1], fundamental, 1e-12) << "table " << k;
}

TEST(BandLimitedOscillator, NoTableHoldsAPartialAboveItsBand)
{
    const std::vector<double> wave = NaiveSawtooth();
    BandLimitedOscillator osc;
    osc.BuildFromWaveform(wave.data());
    for (int k = 0; k < osc.count; ++k) {
        const BandLimitedTable& table = osc.tables[k];
        // 2047 >> k equals h after k integer halvings, and (2047 >> k) * 2^k never exceeds 2047,
        // which keeps topFrequency * highest at or below 2/3.
        const int highest = 2047 >> k; // partials kept by band k
        EXPECT_NEAR(table.topFrequency, (2.0 / 3.0) / 2047 * (1 << k), 1e-15);
        // Played just below the band's top increment, the highest partial stays under 2/3 of
        // the sample rate, so it folds no lower than 1/3, where the next band takes over.
        EXPECT_LE(table.topFrequency * highest, 2.0 / 3.0 + 1e-15);
        const std::vector<double> magnitude = HarmonicMagnitudes(table);
        EXPECT_GT(magnitude[highest], 1e-6) << "table " << k;
        EXPECT_NEAR(magnitude[0], 0.0, 1e-12) << "table " << k;
        for (int h = highest + 1; h <= kFftSize / 2; ++h)
            ASSERT_LT(magnitude[h], 1e-12) << "table " << k << " harmonic " << h;
    }
}

TEST(BandLimitedOscillator, SilentOrNonFiniteWavesBuildNothingPlayable)
{
    BandLimitedOscillator osc;
    // A silent spectrum leaves highest at 0, so no table is built; NaN and infinity are read as 0,
    // so the wave stays silent until the single impulse at 30 is added, whose flat spectrum holds
    // every harmonic.
    std::vector<double> wave(kFftSize, 0.0);
    osc.BuildFromWaveform(wave.data());
    EXPECT_EQ(osc.count, 0);

    // Non-finite samples count as silence.
    wave[10] = std::numeric_limits<double>::quiet_NaN();
    wave[20] = std::numeric_limits<double>::infinity();
    osc.BuildFromWaveform(wave.data());
    EXPECT_EQ(osc.count, 0);
    wave[30] = 1.0;
    osc.BuildFromWaveform(wave.data());
    ASSERT_GT(osc.count, 0);
    for (int k = 0; k < osc.count; ++k)
        for (int n = 0; n < kFftSize; ++n)
            ASSERT_TRUE(std::isfinite(osc.tables[k].samples[n]));
}

TEST(BandLimitedOscillator, BuildAppendsAndClearEmpties)
{
    const std::vector<double> wave = NaiveSawtooth();
    BandLimitedOscillator osc;
    osc.BuildFromWaveform(wave.data());
    osc.BuildFromWaveform(wave.data());
    // Each sawtooth build appends 11 tables; the third build stops at kMaxTables after 10 more,
    // and Clear frees the samples and sets count back to 0.
    EXPECT_EQ(osc.count, 22);
    osc.BuildFromWaveform(wave.data());
    EXPECT_EQ(osc.count, BandLimitedOscillator::kMaxTables); // the rest is dropped
    osc.Clear();
    EXPECT_EQ(osc.count, 0);
    EXPECT_EQ(osc.tables[0].samples, nullptr);
}
