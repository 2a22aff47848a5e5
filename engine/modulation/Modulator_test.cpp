/*
 * Tests Modulator's per-sample and block paths and FmModulator's defaults against closed-form
 * sines. EightStepLfo builds an LFO whose phase moves an eighth of a cycle per sample, so the
 * expected outputs are the sine's values at multiples of 45 degrees; Steps gathers that LFO's
 * NextValue results. The tests check the five signal types, frequency tracking across sample
 * rates, the stopped, bypassed and held cases, NextValues against NextValue, and that non-finite
 * settings are ignored.
 */
#include "engine/core/Phase.h"
#include "engine/modulation/FmModulator.h"
#include "engine/modulation/Modulator.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::FmModulator;
using Vorelan::Modulator;

namespace {

// An LFO at a quarter-cycle-friendly rate: 8 samples per cycle, depth 1.
Modulator EightStepLfo(double signalType)
{
    Modulator lfo;
    lfo.depth = 1.0;
    lfo.SetSampleRate(160.0);
    lfo.SetRate(1.0); // 20 Hz at 160 Hz: 1/8 cycle per sample
    lfo.SetSignalType(signalType);
    return lfo;
}

std::vector<double> Steps(Modulator& lfo, int n)
{
    std::vector<double> out(n);
    for (double& v : out)
        v = lfo.NextValue();
    return out;
}

} // namespace

TEST(Modulator, SignalTypesShapeOneCycle)
{
    const double s = std::sqrt(0.5);
    // The sine at phases 0, 1/8, ..., 7/8, which is where the LFO's phase sits when each of its
    // first eight values is made.
    const double sine[8] = {0, s, 1, s, 0, -s, -1, -s};
    struct Case {
        double x;
        double (*shape)(double);
    };
    // SetSignalType maps x through floor(4 x + 0.5), so 0.25 gives floor(1.5) = 1 (positive part)
    // and 1.0 gives 4 (inverted, scale -1).
    const Case cases[] = {
        {0.0, [](double v) { return v; }},
        {0.25, [](double v) { return v > 0 ? v : 0.0; }},
        {0.5, [](double v) { return v < 0 ? v : 0.0; }},
        {0.75, [](double v) { return std::fabs(v); }},
        {1.0, [](double v) { return -v; }},
    };
    for (const Case& c : cases) {
        Modulator lfo = EightStepLfo(c.x);
        const std::vector<double> out = Steps(lfo, 16);
        // Sixteen steps span two cycles, so the phase wrap at 1 is checked too.
        for (int n = 0; n < 16; ++n)
            EXPECT_NEAR(out[n], c.shape(sine[n % 8]), 1e-12) << "type " << c.x << " at " << n;
    }
    // The inverted sine starts downward.
    Modulator inverted = EightStepLfo(1.0);
    EXPECT_EQ(inverted.scale, -1.0);
    EXPECT_EQ(inverted.polarity, 4);
    // The first value, at phase 0, is 0 whatever the sign; the second, at 1/8 cycle, is
    // -sqrt(0.5).
    inverted.NextValue();
    EXPECT_LT(inverted.NextValue(), 0.0);
}

TEST(Modulator, RateRunsAtTwentyTimesRatioHertzAtAnyRate)
{
    for (double rate : {44100.0, 48000.0}) {
        Modulator lfo;
        lfo.depth = 1.0;
        // The rate is set before the sample rate, so this checks that SetSampleRate keeps the 20 *
        // 0.25 = 5 Hz frequency and only recomputes the increment.
        lfo.SetRate(0.25); // 5 Hz
        lfo.SetSampleRate(rate);
        EXPECT_DOUBLE_EQ(lfo.frequency, 5.0);
        EXPECT_DOUBLE_EQ(lfo.increment, 5.0 / rate);
        // One second is five cycles, so the phase wraps five times; the tolerance allows the
        // rounding that builds up in the phase.
        for (int n = 0; n < static_cast<int>(rate); ++n)
            ASSERT_NEAR(lfo.NextValue(), std::sin(Vorelan::kTwoPi * 5.0 * n / rate), 1e-8) << n;
        EXPECT_GE(lfo.phase, 0.0);
        EXPECT_LT(lfo.phase, 1.0);
    }
}

TEST(Modulator, StoppedOrBypassedReturnsZeroAndKeepsItsState)
{
    Modulator lfo = EightStepLfo(0.0);
    Steps(lfo, 3);
    // After three steps the phase is 3/8, and the last value is the one made at 2/8, which is 1.
    const double value = lfo.value, phase = lfo.phase;
    lfo.SetRate(0.0);
    EXPECT_EQ(lfo.NextValue(), 0.0);
    EXPECT_EQ(lfo.value, value);
    EXPECT_EQ(lfo.phase, phase);

    lfo.SetRate(1.0);
    lfo.depth = 0.0;
    EXPECT_EQ(lfo.NextValue(), 0.0);
    EXPECT_EQ(lfo.phase, phase);

    lfo.depth = 1.0;
    lfo.SetBypass(true);
    EXPECT_EQ(lfo.NextValue(), 0.0);
    EXPECT_EQ(lfo.phase, phase);
    lfo.SetBypass(false);
    EXPECT_NE(lfo.NextValue(), 0.0);

    // Any other shape holds the last value while the phase runs on.
    lfo.shape = 1;
    // A shape other than 0 skips the sine and returns the stored value, while the phase keeps
    // advancing.
    const double held = lfo.value;
    EXPECT_EQ(lfo.NextValue(), held);
    EXPECT_EQ(lfo.NextValue(), held);

    lfo.Restart();
    EXPECT_EQ(lfo.phase, 0.0);
    EXPECT_EQ(lfo.value, 0.0);
}

// A run of values at once: the same phases and, through every signal type and at the fastest
// rate, the same values within a few units in the last place; stopped or held, the same exactly;
// with a depth and scale whose product overflows, 0 throughout.
TEST(Modulator, NextValuesFollowsNextValue)
{
    struct Case {
        double rate, signalType;
        bool bypass;
        int shape;
        double depth = 0.8, scale = 0.0; // scale 0: the signal type's
    };
    // The last case's depth * scale is 1e400, which overflows to infinity, so every value must
    // come out as 0.
    const Case cases[] = {
        {1.0, 0.0, false, 0},  {0.37, 0.25, false, 0}, {0.05, 0.5, false, 0},
        {1.0, 0.75, false, 0}, {0.6, 1.0, false, 0},   {0.0, 0.0, false, 0},
        {0.5, 0.0, true, 0},   {0.5, 0.0, false, 1},   {0.37, 0.0, false, 0, 1e200, 1e200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " type " << c.signalType);
        Vorelan::Modulator one, run;
        for (Vorelan::Modulator* lfo : {&one, &run}) {
            lfo->SetSampleRate(44100.0);
            lfo->SetRate(c.rate);
            lfo->SetSignalType(c.signalType);
            lfo->SetBypass(c.bypass);
            lfo->depth = c.depth;
            if (c.scale != 0.0)
                lfo->scale = c.scale;
            lfo->phase = 0.3;
        }
        one.shape = run.shape = 0;
        one.NextValue(); // a last value for the held shape
        run.NextValue();
        one.shape = run.shape = c.shape;
        // 44100 + 37 samples in chunks of 509: neither count is a multiple of 16, so runs restart
        // mid-cycle and the last chunk is short.
        std::vector<double> values(44100 + 37);
        for (int start = 0; start < static_cast<int>(values.size()); start += 509)
            run.NextValues(values.data() + start,
                           std::min(509, static_cast<int>(values.size()) - start));
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_NEAR(values[i], one.NextValue(), 1e-14) << "sample " << i;
        EXPECT_EQ(run.phase, one.phase);
        EXPECT_NEAR(run.value, one.value, 1e-14);
    }
}

TEST(Modulator, NonFiniteRatesNeverLatch)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Modulator lfo = EightStepLfo(0.0);
    // A NaN rate counts as 0, so the LFO stops.
    lfo.SetRate(nan);
    EXPECT_EQ(lfo.ratio, 0.0);
    EXPECT_EQ(lfo.NextValue(), 0.0);
    lfo.SetFrequency(inf);
    EXPECT_EQ(lfo.NextValue(), 0.0);
    // Zero and NaN sample rates are both ignored, so 160 stands.
    lfo.SetSampleRate(0.0);
    lfo.SetSampleRate(nan);
    EXPECT_EQ(lfo.GetSampleRate(), 160.0);
    lfo.SetSignalType(nan);
    EXPECT_EQ(lfo.polarity, 0);

    lfo.SetRate(1.0);
    // The product is non-finite here, and NextValue replaces it with 0; the later checks show the
    // phase is finite again once the increment is.
    lfo.increment = nan; // written from outside
    lfo.depth = 1.0;
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(std::isfinite(lfo.NextValue()));
    lfo.increment = 0.125;
    Steps(lfo, 3);
    EXPECT_TRUE(std::isfinite(lfo.phase));
    EXPECT_NE(lfo.value, 0.0);
}

TEST(FmModulator, DefaultsAndNoteFrequency)
{
    FmModulator fm;
    // 10000 Hz base times ratio 0.1 gives the 1000 Hz frequency.
    EXPECT_EQ(fm.depth, 0.0);
    EXPECT_EQ(fm.baseFrequency, 10000.0);
    EXPECT_EQ(fm.ratio, 0.1);
    EXPECT_EQ(fm.frequency, 1000.0);
    EXPECT_EQ(fm.increment, 1.0 / 44100.0);
    EXPECT_EQ(fm.NextValue(), 0.0); // depth 0: silent

    fm.depth = 0.5;
    // 441 / 10000 = 0.0441, and 441 / 44100 = 0.01 cycles per sample.
    fm.SetFrequency(441.0);
    EXPECT_DOUBLE_EQ(fm.ratio, 0.0441);
    EXPECT_DOUBLE_EQ(fm.increment, 0.01);
    std::vector<double> out = Steps(fm, 200);
    for (int n = 0; n < 200; ++n)
        ASSERT_NEAR(out[n], 0.5 * std::sin(Vorelan::kTwoPi * 0.01 * n), 1e-9) << n;
    // Audio-rate sine at the note frequency: 100 samples per cycle.
    EXPECT_NEAR(out[25], 0.5, 1e-9);
    EXPECT_NEAR(out[75], -0.5, 1e-9);
}
