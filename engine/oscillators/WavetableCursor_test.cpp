#include "engine/core/Fft4096.h"
#include "engine/core/Phase.h"
#include "engine/core/SimdLevel.h"
#include "engine/oscillators/BandLimitedOscillator.h"
#include "engine/oscillators/WavetableCursor.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::BandLimitedOscillator;
using Vorelan::kFftSize;
using Vorelan::WavetableCursor;

namespace {

const BandLimitedOscillator& Sawtooth()
{
    static BandLimitedOscillator osc;
    if (osc.count == 0) {
        std::vector<double> wave(kFftSize);
        for (int n = 0; n < kFftSize; ++n)
            wave[n] = 2.0 * n / kFftSize - 1.0;
        osc.BuildFromWaveform(wave.data());
    }
    return osc;
}

// Power outside the played harmonics, relative to all power, below `limit` cycles per sample.
// The cursor plays exactly `cycles` periods in a window of 3000 samples, so its phase falls
// between table samples and the interpolation is measured too; `cycles` shares no factor with
// 3000, so partials that fold around Nyquist land between the harmonics.
double AliasedPowerRatio(WavetableCursor& cursor, int cycles, double limit)
{
    constexpr int kWindow = 3000;
    cursor.phase = 0.0;
    cursor.increment = static_cast<double>(cycles) / kWindow;
    std::vector<double> signal(kWindow), cosine(kWindow), sine(kWindow);
    for (int n = 0; n < kWindow; ++n) {
        signal[n] = cursor.NextSample();
        cosine[n] = std::cos(Vorelan::kTwoPi * n / kWindow);
        sine[n] = std::sin(Vorelan::kTwoPi * n / kWindow);
    }
    double total = 0.0, aliased = 0.0;
    for (int k = 1; k < kWindow / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (int n = 0, index = 0; n < kWindow; ++n, index = (index + k) % kWindow) {
            re += signal[n] * cosine[index];
            im -= signal[n] * sine[index];
        }
        const double power = re * re + im * im;
        total += power;
        if (k % cycles != 0 && k < limit * kWindow)
            aliased += power;
    }
    return aliased / total;
}

// The SIMD levels to check a run's lanes on: the baseline (two frames a register) always, AVX2
// where the processor has it. The level is restored to the detected one on leaving.
std::vector<Vorelan::SimdLevel> LevelsHere()
{
    std::vector<Vorelan::SimdLevel> levels{Vorelan::SimdLevel::kBaseline};
    if (Vorelan::DetectedSimdLevel() == Vorelan::SimdLevel::kAvx2Fma)
        levels.push_back(Vorelan::SimdLevel::kAvx2Fma);
    return levels;
}

struct RestoreSimdLevel {
    ~RestoreSimdLevel() { Vorelan::LimitSimdLevel(Vorelan::SimdLevel::kAvx2Fma); }
};

} // namespace

TEST(WavetableCursor, PlaysASawtoothWithoutAudibleAliasingAtSeveralPitches)
{
    WavetableCursor cursor;
    cursor.oscillator = &Sawtooth();
    // From about 100 Hz to 17.7 kHz at 44.1 kHz. Folded partials stay above a third of the
    // sample rate (14.7 kHz at 44.1 kHz); what lands below comes from the linear interpolation
    // and lies more than 70 dB down (about 77 dB at the lowest pitch, 140 dB at the highest).
    for (int cycles : {7, 37, 151, 601, 1201}) {
        const double ratio = AliasedPowerRatio(cursor, cycles, 1.0 / 3.0);
        EXPECT_LT(10.0 * std::log10(ratio + 1e-300), -70.0) << cycles << " cycles";
    }
}

TEST(WavetableCursor, ANaiveTableWouldAliasAtTheSamePitch)
{
    // The measurement above can see aliasing: the single fullest band played high folds.
    BandLimitedOscillator fullest;
    std::vector<double> wave(kFftSize);
    for (int n = 0; n < kFftSize; ++n)
        wave[n] = 2.0 * n / kFftSize - 1.0;
    fullest.BuildFromWaveform(wave.data());
    fullest.count = 1; // keep the widest band only, whatever the pitch
    WavetableCursor cursor;
    cursor.oscillator = &fullest;
    EXPECT_GT(AliasedPowerRatio(cursor, 601, 1.0 / 3.0), 1e-2); // above -20 dB
    fullest.count = 11;
}

TEST(WavetableCursor, PicksTheFirstBandAboveTheIncrementElseTheLast)
{
    const BandLimitedOscillator& osc = Sawtooth();
    WavetableCursor cursor;
    cursor.oscillator = &osc;
    struct Case {
        double increment;
        int table;
    };
    const Case cases[] = {
        {0.0, 0},
        {osc.tables[0].topFrequency * 0.999, 0},
        {osc.tables[0].topFrequency, 1},
        {osc.tables[3].topFrequency * 1.01, 4},
        {0.49, 10},
        {2.5, 10},
    };
    for (const Case& c : cases) {
        cursor.phase = 0.25;
        cursor.increment = c.increment;
        const double p = 0.25 * kFftSize;
        EXPECT_DOUBLE_EQ(cursor.NextSample(), osc.tables[c.table].samples[static_cast<int>(p)])
            << c.increment;
    }
}

TEST(WavetableCursor, InterpolatesAcrossTheEndOfTheCycle)
{
    const BandLimitedOscillator& osc = Sawtooth();
    WavetableCursor cursor;
    cursor.oscillator = &osc;
    cursor.phase = 0.99999;
    cursor.increment = 0.0;
    const double* s = osc.tables[0].samples.get();
    const double p = 0.99999 * kFftSize;
    const double f = p - 4095.0;
    EXPECT_NEAR(cursor.NextSample(), s[4095] + (s[0] - s[4095]) * f, 1e-15);

    cursor.phase = 0.5;
    cursor.increment = 0.75;
    cursor.NextSample();
    EXPECT_DOUBLE_EQ(cursor.phase, 0.25);
}

TEST(WavetableCursor, AnyPhaseOrIncrementReadsInsideTheTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    WavetableCursor cursor;
    cursor.oscillator = &Sawtooth();
    for (double phase : {1.0, -0.25, -1e-18, 7.5, nan, inf, 0.49999999999999994 - 0.5 + 1.0}) {
        for (double increment : {0.01, -0.01, nan, inf, -inf, 1e300}) {
            cursor.phase = phase;
            cursor.increment = increment;
            for (int n = 0; n < 3; ++n) {
                ASSERT_TRUE(std::isfinite(cursor.NextSample())) << phase << " " << increment;
                ASSERT_GE(cursor.phase, 0.0);
                ASSERT_LT(cursor.phase, 1.0);
            }
        }
    }
}

TEST(WavetableCursor, WithoutTablesIsSilentButKeepsTime)
{
    BandLimitedOscillator empty;
    WavetableCursor cursor;
    for (const BandLimitedOscillator* osc : {static_cast<const BandLimitedOscillator*>(nullptr),
                                             static_cast<const BandLimitedOscillator*>(&empty)}) {
        cursor.oscillator = osc;
        cursor.phase = 0.9;
        cursor.increment = 0.3;
        EXPECT_EQ(cursor.NextSample(), 0.0);
        EXPECT_NEAR(cursor.phase, 0.2, 1e-15);
    }
}

// A run gives the single steps' bits: increments gliding through every band and back, jumping
// between bands, held on a band's top, odd ones (NaN, infinite, negative, huge) and start phases
// from outside [0, 1), with and without tables.
TEST(WavetableCursor, RunMatchesSingleSteps)
{
    const BandLimitedOscillator& osc = Sawtooth();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> glide, odd;
    for (int i = 0; i < 1500; ++i) // up through every band's top and down again
        glide.push_back(1e-4 * std::pow(2.0, 12.0 * std::sin(i * 0.0021)));
    glide.push_back(osc.tables[2].topFrequency * 0.999); // band 2, then its top: band 3
    for (int i = 0; i < 40; ++i)
        glide.push_back(osc.tables[2].topFrequency);
    for (double dt : {0.01, nan, 0.2, -0.01, inf, 0.003, -inf, 1e300, 0.0, 0.49, 2.5, 0.01})
        odd.push_back(dt);
    BandLimitedOscillator empty;
    for (const BandLimitedOscillator* table :
         {&osc, static_cast<const BandLimitedOscillator*>(&empty)}) {
        for (const std::vector<double>* increments : {&glide, &odd}) {
            for (double start : {0.3, 1.0, -0.25, 7.5, nan}) {
                WavetableCursor single;
                single.oscillator = table;
                single.phase = start;
                const WavetableCursor started = single;
                const int frames = static_cast<int>(increments->size());
                std::vector<double> expected(frames, 0.5);
                for (int i = 0; i < frames; ++i) {
                    single.increment = (*increments)[i];
                    expected[i] += single.NextSample();
                }
                // Each level's lanes (four frames a register with AVX2, two on the baseline),
                // and the single steps of AddRunBaseline.
                const RestoreSimdLevel restore;
                for (const Vorelan::SimdLevel level : LevelsHere())
                    for (bool baseline : {false, true}) {
                        Vorelan::LimitSimdLevel(level);
                        WavetableCursor run = started;
                        std::vector<double> got(frames, 0.5);
                        const auto add = [&](int from, int count) {
                            if (baseline)
                                run.AddRunBaseline(increments->data() + from, got.data() + from,
                                                   count);
                            else
                                run.AddRun(increments->data() + from, got.data() + from, count);
                        };
                        const int split = frames / 3;
                        add(0, split);
                        add(split, 0);
                        add(split, frames - split);
                        for (int i = 0; i < frames; ++i)
                            ASSERT_EQ(std::memcmp(&got[i], &expected[i], sizeof(double)), 0)
                                << "start " << start << " frame " << i << ": " << got[i]
                                << " against " << expected[i] << (baseline ? " (baseline)" : "");
                        EXPECT_EQ(std::memcmp(&run.phase, &single.phase, sizeof(double)), 0);
                    }
            }
        }
    }
}

// Two unison voices run as a pair give what the two runs give one after the other, bit for bit:
// one gliding through the bands and the other detuned against it (so their bands change at other
// frames), odd increments, phases outside [0, 1) and NaN, pieces of every length around the
// vector steps, and cursors of different oscillators or none.
TEST(WavetableCursor, PairRunMatchesTheTwoRunsInTurn)
{
    const BandLimitedOscillator& osc = Sawtooth();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> incA, incB;
    for (int i = 0; i < 700; ++i) { // up through every band's top and down again
        incA.push_back(1e-4 * std::pow(2.0, 12.0 * std::sin(i * 0.0045)));
        incB.push_back(incA.back() * 1.03);
    }
    for (double dt : {0.01, nan, 0.2, -0.01, inf, 0.003, -inf, 1e300, 0.0, 0.49, 2.5, 0.01}) {
        incA.push_back(dt);
        incB.push_back(0.02);
    }
    const int frames = static_cast<int>(incA.size());
    const int pieces[] = {130, 0, 1, 3, 5, 64, 67, frames - 270};
    BandLimitedOscillator empty;
    const BandLimitedOscillator* none = nullptr;
    const BandLimitedOscillator* oscillators[][2] = {{&osc, &osc}, {&osc, &empty}, {none, none}};
    const RestoreSimdLevel restore;
    for (const Vorelan::SimdLevel level : LevelsHere())
        for (const auto& pair : oscillators) {
            for (double start : {0.3, 7.5, nan}) {
                Vorelan::LimitSimdLevel(level);
                WavetableCursor a, b;
                a.oscillator = pair[0];
                b.oscillator = pair[1];
                a.phase = start;
                b.phase = 0.9;
                WavetableCursor pairA = a, pairB = b;
                std::vector<double> expected(frames, 0.5), got(frames, 0.5);
                a.AddRun(incA.data(), expected.data(), frames);
                b.AddRun(incB.data(), expected.data(), frames);
                int at = 0;
                for (int n : pieces) {
                    WavetableCursor::AddRunPair(pairA, incA.data() + at, pairB, incB.data() + at,
                                                got.data() + at, n);
                    at += n;
                }
                ASSERT_EQ(at, frames);
                for (int i = 0; i < frames; ++i)
                    ASSERT_EQ(std::memcmp(&got[i], &expected[i], sizeof(double)), 0)
                        << "start " << start << " frame " << i;
                EXPECT_EQ(std::memcmp(&pairA.phase, &a.phase, sizeof(double)), 0);
                EXPECT_EQ(std::memcmp(&pairB.phase, &b.phase, sizeof(double)), 0);
            }
        }
}
