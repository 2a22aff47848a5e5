#include "engine/core/Fft4096.h"
#include "engine/core/Phase.h"
#include "engine/core/SimdLevel.h"
#include "engine/oscillators/PinkNoise.h"
#include "engine/oscillators/PolyBLEP.h"

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

using Vorelan::PolyBLEP;

namespace {

PolyBLEP Shape(int type, double phase, double increment = 1.0 / 4096.0, double width = 0.5)
{
    PolyBLEP osc;
    osc.type = type;
    osc.phase = phase;
    osc.increment = increment;
    osc.width = width;
    return osc;
}

} // namespace

TEST(PolyBLEP, ShapesAwayFromTheirEdges)
{
    struct Case {
        int type;
        double phase;
        double value;
    };
    const Case cases[] = {
        {PolyBLEP::kSawtooth, 0.0, 0.0},   {PolyBLEP::kSawtooth, 0.25, 0.5},
        {PolyBLEP::kTriangle, 0.2, 0.8},   {PolyBLEP::kTriangle, 0.7, -0.8},
        {PolyBLEP::kTriangle, 0.0, 0.0},   {PolyBLEP::kSquare, 0.25, 1.0},
        {PolyBLEP::kSquare, 0.75, -1.0},   {PolyBLEP::kSine, 0.25, 1.0},
        {PolyBLEP::kRectangle, 0.25, 1.0}, {1, 0.3, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Shape(c.type, c.phase).CurrentSample(), c.value, 1e-12)
            << "type " << c.type << " at " << c.phase;
}

TEST(PolyBLEP, TriangleCornersAreRoundedByLessThanFourIncrements)
{
    const double dt = 1.0 / 4096.0;
    EXPECT_NEAR(Shape(PolyBLEP::kTriangle, 0.25, dt).CurrentSample(), 1.0 - 4.0 * dt / 3.0, 1e-12);
    EXPECT_NEAR(Shape(PolyBLEP::kTriangle, 0.75, dt).CurrentSample(), -1.0 + 4.0 * dt / 3.0, 1e-12);
}

TEST(PolyBLEP, NarrowRectanglesRecentredSwingBetweenMinusOneAndOne)
{
    struct Case {
        double width;
        double offset;
    };
    for (Case c : {Case{0.25, -0.5}, Case{0.125, -0.75}}) {
        auto high = Shape(PolyBLEP::kRectangle, c.width / 2, 1.0 / 4096.0, c.width);
        auto low = Shape(PolyBLEP::kRectangle, (1 + c.width) / 2, 1.0 / 4096.0, c.width);
        EXPECT_NEAR(high.CurrentSample() + c.offset, 1.0, 1e-12);
        EXPECT_NEAR(low.CurrentSample() + c.offset, -1.0, 1e-12);
    }
}

TEST(PolyBLEP, ResidualSoftensTheJumpWithinOneIncrement)
{
    const double dt = 0.01;
    EXPECT_LT(Shape(PolyBLEP::kSquare, 0.5 - dt / 2, dt).CurrentSample(), 0.9);
    EXPECT_GT(Shape(PolyBLEP::kSquare, 0.5 - dt / 2, dt).CurrentSample(), 0.0);
    // The saw's jump at t = 0.5 is split evenly either side of it.
    double before = Shape(PolyBLEP::kSawtooth, 0.5 - 1e-9, dt).CurrentSample();
    double after = Shape(PolyBLEP::kSawtooth, 0.5, dt).CurrentSample();
    EXPECT_NEAR(before, 0.0, 1e-6);
    EXPECT_NEAR(after, 0.0, 1e-6);
}

TEST(PolyBLEP, EveryTypeIsASineFromAQuarterOfTheSampleRate)
{
    for (int type : {0, 2, 3, 4, 5})
        for (double t : {0.1, 0.3, 0.6})
            EXPECT_NEAR(Shape(type, t, 0.25).CurrentSample(), std::sin(Vorelan::kTwoPi * t), 1e-12);
}

TEST(PolyBLEP, OwnerLoopKeepsThePeriod)
{
    PolyBLEP osc = Shape(PolyBLEP::kSawtooth, 0.0, 100.0 / 44100.0);
    int upward = 0;
    double previous = osc.CurrentSample();
    for (int i = 0; i < 44100; ++i) {
        osc.phase = Vorelan::WrapPhase(osc.phase + osc.increment);
        double value = osc.CurrentSample();
        if (previous > 0.5 && value < -0.5)
            ++upward;
        previous = value;
        ASSERT_LE(std::abs(value), 1.1);
    }
    EXPECT_NEAR(upward, 100, 1);
}

namespace {

// Share of a shape's energy that lies between 20 Hz and 0.9 of its fundamental, in dB: partials
// folded back from above the rate, which no harmonic of the note explains. Averaged over eight
// Blackman-Harris windows of 4096 frames, whose side lobes stay below the figures asked.
double FoldedBelowFundamentalDb(int type, double rate, double hz)
{
    PolyBLEP osc = Shape(type, 0.1, hz / rate);
    osc.sampleRate = rate;
    const int n = Vorelan::kFftSize;
    std::vector<double> increments(n, hz / rate);
    std::vector<double> power(n / 2, 0.0);
    for (int window = 0; window < 8; ++window) {
        std::vector<double> re(n, 0.0);
        std::vector<double> im(n, 0.0);
        osc.AddRun(increments.data(), re.data(), n);
        for (int i = 0; i < n; ++i) {
            const double x = Vorelan::kTwoPi * i / n;
            re[i] *= 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                     0.01168 * std::cos(3 * x);
        }
        Vorelan::Fft4096(re.data(), im.data());
        for (int k = 0; k < n / 2; ++k)
            power[k] += re[k] * re[k] + im[k] * im[k];
    }
    double folded = 0.0;
    double total = 0.0;
    for (int k = 1; k < n / 2; ++k) {
        const double f = k * rate / n;
        total += power[k];
        if (f > 20.0 && f < 0.9 * hz)
            folded += power[k];
    }
    return 10.0 * std::log10(folded / total + 1e-30);
}

} // namespace

// High notes at the common rates: what their step corrections leave folded below the
// fundamental, the aliasing a listener hears apart from the note.
TEST(PolyBLEP, HighNotesFoldLittleBelowTheirFundamental)
{
    struct Case {
        int type;
        double rate;
        double hz;
        double mostDb;
    };
    const Case cases[] = {
        {PolyBLEP::kSawtooth, 44100.0, 1046.5, -90.0},
        {PolyBLEP::kSawtooth, 44100.0, 2093.0, -90.0},
        {PolyBLEP::kSawtooth, 44100.0, 4186.0, -65.0},
        {PolyBLEP::kSawtooth, 48000.0, 2093.0, -90.0},
        {PolyBLEP::kSawtooth, 48000.0, 4186.0, -65.0},
        {PolyBLEP::kSquare, 44100.0, 2093.0, -90.0},
        {PolyBLEP::kSquare, 48000.0, 4186.0, -65.0},
        {PolyBLEP::kRectangle, 44100.0, 3520.0, -65.0},
    };
    for (const Case& c : cases) {
        const double db = FoldedBelowFundamentalDb(c.type, c.rate, c.hz);
        std::printf("type %d at %.0f Hz, %.1f Hz: %.1f dB folded\n", c.type, c.rate, c.hz, db);
        EXPECT_LT(db, c.mostDb) << "type " << c.type << " at " << c.rate << " Hz, " << c.hz;
    }
}

TEST(WrapPhase, NeverReturnsOne)
{
    EXPECT_EQ(Vorelan::WrapPhase(-1e-20), 0.0);
    EXPECT_EQ(Vorelan::WrapPhase(1.0), 0.0);
    EXPECT_DOUBLE_EQ(Vorelan::WrapPhase(2.25), 0.25);
    EXPECT_DOUBLE_EQ(Vorelan::WrapPhase(-0.25), 0.75);
    EXPECT_EQ(Vorelan::WrapPhase(NAN), 0.0);
}

TEST(PinkNoise, StartsNearItsOffsetCentresOnZeroAndFallsWithFrequency)
{
    Vorelan::PinkNoise noise(1234);
    EXPECT_NEAR(noise.NextSample(), -0.78, 0.2);
    const int n = 1 << 16;
    std::vector<double> samples(n);
    double sum = 0;
    for (double& s : samples) {
        s = noise.NextSample();
        sum += s;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.02);

    // Power in a low band against a high band, by direct DFT over a few bins each.
    auto bandPower = [&](int firstBin, int lastBin) {
        double power = 0;
        const int len = 4096;
        for (int block = 0; block < n / len; ++block)
            for (int k = firstBin; k <= lastBin; ++k) {
                std::complex<double> acc = 0;
                for (int i = 0; i < len; ++i)
                    acc +=
                        samples[block * len + i] * std::polar(1.0, -Vorelan::kTwoPi * k * i / len);
                power += std::norm(acc);
            }
        return power / (lastBin - firstBin + 1);
    };
    EXPECT_GT(bandPower(8, 12), 4.0 * bandPower(1000, 1004));
}

namespace {

// A run at level gives the single steps' bits: every type, rectangle widths inside and outside
// 0..1, an odd number of frames, a start phase outside [0, 1), increments sweeping from a crawl up
// past the quarter-cycle sine threshold (vectors with lanes on each side of it) and an offset and
// amplitude.
void ExpectRunsMatchSingleSteps(Vorelan::SimdLevel level)
{
    struct Restore {
        ~Restore() { Vorelan::LimitSimdLevel(Vorelan::SimdLevel::kAvx2Fma); }
    } restore;
    Vorelan::LimitSimdLevel(level);

    struct Case {
        int type;
        double width;
        double startPhase;
        double fastest; // increment the sweep reaches, cycles per sample
        double rate = 44100.0;
    };
    const Case cases[] = {
        {PolyBLEP::kSawtooth, 0.5, 0.3, 0.3},
        {PolyBLEP::kTriangle, 0.5, 0.99, 0.3},
        {PolyBLEP::kSquare, 0.5, 0.0, 0.3},
        {PolyBLEP::kRectangle, 0.125, 0.7, 0.3},
        {PolyBLEP::kRectangle, 1.0, 0.2, 0.05},
        {PolyBLEP::kRectangle, 1.5, 0.2, 0.05},
        {PolyBLEP::kRectangle, -0.25, 0.2, 0.05},
        {PolyBLEP::kSine, 0.5, 0.4, 0.3},
        {PolyBLEP::kSawtooth, 0.5, 2.75, 0.01},
        {PolyBLEP::kTriangle, 0.5, -0.6, 0.01},
        {7, 0.5, 0.1, 0.3}, // no such type: silence below the sine threshold
        // Above 48 kHz, the corrections a 44.1 kHz sample wide.
        {PolyBLEP::kSawtooth, 0.5, 0.3, 0.3, 96000.0},
        {PolyBLEP::kSquare, 0.5, 0.0, 0.3, 88200.0},
        {PolyBLEP::kRectangle, 0.125, 0.7, 0.3, 192000.0},
        {PolyBLEP::kTriangle, 0.5, -0.6, 0.01, 192000.0},
        {PolyBLEP::kSine, 0.5, 0.4, 0.3, 192000.0},
    };
    constexpr int kFrames = 2001;
    for (const Case& c : cases) {
        std::vector<double> increments(kFrames);
        for (int i = 0; i < kFrames; ++i) // a slow rise with a wobble, so edges fall anywhere
            increments[i] = c.fastest * std::pow(i / double(kFrames - 1), 3.0) *
                                (1.0 + 0.01 * std::sin(0.37 * i)) +
                            1e-4;
        PolyBLEP single = Shape(c.type, c.startPhase, 0.0, c.width);
        single.sampleRate = c.rate;
        single.offset = -0.25;
        single.amplitude = 0.8;
        PolyBLEP run = single;
        std::vector<double> expected(kFrames, 0.125), got(kFrames, 0.125);
        for (int i = 0; i < kFrames; ++i) {
            single.increment = increments[i];
            expected[i] += single.CurrentSample() + single.offset;
            single.phase = Vorelan::WrapPhase(single.phase + single.increment);
        }
        run.AddRun(increments.data(), got.data(), 702);
        run.AddRun(increments.data() + 702, got.data() + 702, 1);
        run.AddRun(increments.data() + 703, got.data() + 703, 2);
        run.AddRun(increments.data() + 705, got.data() + 705, 3);
        run.AddRun(increments.data() + 708, got.data() + 708, kFrames - 708);
        for (int i = 0; i < kFrames; ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]),
                      std::bit_cast<std::uint64_t>(expected[i]))
                << "type " << c.type << " width " << c.width << " at " << c.rate << " Hz frame "
                << i << ": " << got[i] << " against " << expected[i];
        EXPECT_EQ(run.phase, single.phase);
    }
    // A sine stepping by 1/32 of a cycle from 0 lands on every edge of its fold (the eighths and
    // the half) exactly, in every lane position.
    PolyBLEP single = Shape(PolyBLEP::kSine, 0.0, 1.0 / 32.0);
    PolyBLEP run = single;
    constexpr int kEdgeFrames = 67;
    std::vector<double> increments(kEdgeFrames, 1.0 / 32.0), got(kEdgeFrames, 0.0);
    run.AddRun(increments.data(), got.data(), kEdgeFrames);
    for (int i = 0; i < kEdgeFrames; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]),
                  std::bit_cast<std::uint64_t>(single.CurrentSample()))
            << "frame " << i;
        single.phase = Vorelan::WrapPhase(single.phase + single.increment);
    }
}

} // namespace

TEST(PolyBLEP, RunMatchesSingleSteps)
{
    ExpectRunsMatchSingleSteps(Vorelan::SimdLevel::kBaseline);
}

// Four frames a register; the products are rounded as the scalar shapes round them.
TEST(PolyBLEP, RunMatchesSingleStepsOnAvx2)
{
    if (Vorelan::DetectedSimdLevel() != Vorelan::SimdLevel::kAvx2Fma)
        GTEST_SKIP() << "no AVX2 with FMA here: the baseline test covers the only path";
    ExpectRunsMatchSingleSteps(Vorelan::SimdLevel::kAvx2Fma);
}

namespace {

// Power of a shape at 300 Hz (a whole number of samples a cycle at 44.1, 88.2, 96 and 192 kHz)
// in the octaves centred on 2, 4, 8 and 16 kHz, the top one cut at 20 kHz, in dB.
std::vector<double> ShapeOctavesDb(int type, double width, double rate)
{
    constexpr double kHz = 300.0;
    const int period = static_cast<int>(rate / kHz);
    PolyBLEP osc = Shape(type, 0.0, kHz / rate, width);
    osc.sampleRate = rate;
    std::vector<double> cycle(static_cast<size_t>(period), 0.0);
    std::vector<double> increments(cycle.size(), osc.increment);
    osc.AddRun(increments.data(), cycle.data(), period);
    std::vector<double> octaves;
    for (double centre = 2000.0; centre < 20000.0; centre *= 2.0) {
        double power = 0.0;
        for (int k = 1; k * kHz < 20000.0; ++k) {
            const double f = k * kHz;
            if (f < centre / std::sqrt(2.0) || f >= centre * std::sqrt(2.0))
                continue;
            std::complex<double> sum;
            for (int n = 0; n < period; ++n)
                sum += cycle[static_cast<size_t>(n)] *
                       std::polar(1.0, -Vorelan::kTwoPi * k * n / period);
            power += std::norm(sum);
        }
        octaves.push_back(10.0 * std::log10(power / (double(period) * period)));
    }
    return octaves;
}

} // namespace

// The step corrections span the time of a 44.1 kHz sample above 48 kHz: the shapes keep 44.1
// kHz's top octaves (a one-sample correction each side would leave the 16 kHz octave 3 to 4 dB
// brighter at 96 and 192 kHz), and a note from a quarter of 44.1 kHz up plays the sine there too.
TEST(PolyBLEP, ShapesAbove48kHzKeepTheTopOctavesOf44100)
{
    struct Case {
        int type;
        double width;
    };
    const Case cases[] = {{PolyBLEP::kSawtooth, 0.5},
                          {PolyBLEP::kSquare, 0.5},
                          {PolyBLEP::kRectangle, 0.25},
                          {PolyBLEP::kTriangle, 0.5}};
    for (const Case& c : cases) {
        const std::vector<double> reference = ShapeOctavesDb(c.type, c.width, 44100.0);
        for (double rate : {88200.0, 96000.0, 192000.0}) {
            const std::vector<double> octaves = ShapeOctavesDb(c.type, c.width, rate);
            for (size_t b = 0; b < octaves.size(); ++b)
                EXPECT_NEAR(octaves[b], reference[b], 1.5) // 44.1 kHz's aliases add ~1 dB on top
                    << "type " << c.type << " at " << rate << " Hz, octave " << b;
        }
    }
    for (double rate : {96000.0, 192000.0}) {
        PolyBLEP high = Shape(PolyBLEP::kSawtooth, 0.1, 11100.0 / rate);
        high.sampleRate = rate;
        EXPECT_NEAR(high.CurrentSample(), std::sin(Vorelan::kTwoPi * 0.1), 1e-12) << rate;
        high.increment = 10900.0 / rate;
        EXPECT_GT(std::abs(high.CurrentSample() - std::sin(Vorelan::kTwoPi * 0.1)), 0.1) << rate;
    }
}

// Two unison voices run as a pair give what the two runs give one after the other, bit for bit,
// at both levels and rates: shapes alike and unlike, a phase outside [0, 1) or a rectangle width
// outside 0..1 on one side, no such type, and pieces of every length around the vector steps.
TEST(PolyBLEP, PairRunMatchesTheTwoRunsInTurn)
{
    struct Restore {
        ~Restore() { Vorelan::LimitSimdLevel(Vorelan::SimdLevel::kAvx2Fma); }
    } restore;
    struct Voice {
        int type;
        double width, startPhase;
    };
    struct Case {
        Voice a, b;
    };
    const Case cases[] = {
        {{PolyBLEP::kSawtooth, 0.5, 0.3}, {PolyBLEP::kSawtooth, 0.5, 0.9}},
        {{PolyBLEP::kSquare, 0.5, 0.0}, {PolyBLEP::kSquare, 0.5, 0.5}},
        {{PolyBLEP::kTriangle, 0.5, 0.99}, {PolyBLEP::kTriangle, 0.5, 1.75}},
        {{PolyBLEP::kRectangle, 0.25, 0.7}, {PolyBLEP::kRectangle, 1.5, 0.2}},
        {{PolyBLEP::kSine, 0.5, 0.4}, {PolyBLEP::kSine, 0.5, 0.1}},
        {{PolyBLEP::kSawtooth, 0.5, 0.3}, {PolyBLEP::kSquare, 0.5, 0.6}},
        {{7, 0.5, 0.1}, {7, 0.5, 0.2}},
    };
    constexpr int kFrames = 401;
    const int pieces[] = {130, 0, 1, 3, 5, 64, 67, 131};
    for (const auto level : {Vorelan::SimdLevel::kBaseline, Vorelan::SimdLevel::kAvx2Fma}) {
        if (level == Vorelan::SimdLevel::kAvx2Fma &&
            Vorelan::DetectedSimdLevel() != Vorelan::SimdLevel::kAvx2Fma)
            continue;
        Vorelan::LimitSimdLevel(level);
        for (const double rate : {44100.0, 96000.0}) // above 48 kHz the corrections widen
            for (const Case& c : cases) {
                std::vector<double> incA(kFrames), incB(kFrames);
                for (int i = 0; i < kFrames; ++i) { // the sweep passes the quarter-cycle sine
                    incA[i] = 0.3 * std::pow(i / double(kFrames - 1), 3.0) + 1e-3;
                    incB[i] = incA[i] * 1.01;
                }
                PolyBLEP a = Shape(c.a.type, c.a.startPhase, 0.0, c.a.width);
                PolyBLEP b = Shape(c.b.type, c.b.startPhase, 0.0, c.b.width);
                a.amplitude = 0.8;
                b.offset = -0.25;
                a.sampleRate = b.sampleRate = rate;
                PolyBLEP pairA = a, pairB = b;
                std::vector<double> expected(kFrames, 0.125), got(kFrames, 0.125);
                a.AddRun(incA.data(), expected.data(), kFrames);
                b.AddRun(incB.data(), expected.data(), kFrames);
                int at = 0;
                for (int n : pieces) {
                    PolyBLEP::AddRunPair(pairA, incA.data() + at, pairB, incB.data() + at,
                                         got.data() + at, n);
                    at += n;
                }
                ASSERT_EQ(at, kFrames);
                for (int i = 0; i < kFrames; ++i)
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]),
                              std::bit_cast<std::uint64_t>(expected[i]))
                        << "types " << c.a.type << ", " << c.b.type << " at " << rate << " frame "
                        << i;
                EXPECT_EQ(pairA.phase, a.phase);
                EXPECT_EQ(pairB.phase, b.phase);
            }
    }
}
