/*
 * Tests the distortion stage and its units one at a time. The units are the bit quantiser, the
 * rate reducer, the gate and the sine-bump dynamic shaper. The whole stage routes numbered
 * parameters to these units and runs them in a fixed order. The unit tests set fields directly and
 * check worked outputs. The stage tests compare the stage against its units driven by hand, and
 * also cover envelope modulation and the silent path. A stage needs PrepareCurves before use,
 * which PreparedStage calls, and every stage here shares one static data provider.
 */
#include "engine/core/Phase.h"
#include "engine/distortion/DistortionStage.h"
#include "engine/testing/SilentPathStory.h"
#include "platform/crt/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace Vorelan;

namespace {

// Built once, on first use, and shared by every stage in this binary.
const DistortionDataProvider& Provider()
{
    static const DistortionDataProvider provider;
    return provider;
}

// Stage with its type curves prepared in the constructor, so a test can set parameters and process
// straight away.
struct PreparedStage : DistortionStage {
    PreparedStage() : DistortionStage(Provider()) { PrepareCurves(); }
};

// A stereo block filled from a function of the frame index (right = -left / 2).
template <class F> void Fill(StereoBuffer& block, int frames, F f)
{
    for (int i = 0; i < frames; ++i) {
        block.left[i] = f(i);
        // f is called twice per frame. With a random source, as in the finiteness test, right is
        // not -left / 2 but a second draw scaled by -0.5.
        block.right[i] = -0.5 * f(i);
    }
}

// Copies the first frames of the left channel so whole blocks can be compared as vectors.
std::vector<double> Left(const StereoBuffer& block, int frames)
{
    return std::vector<double>(block.left, block.left + frames);
}

} // namespace

TEST(BitCrash, QuantisesByTruncationPassesTheFirstStepAndNeverOverflows)
{
    BitCrash crash;
    crash.SetQuantization(0.0);
    EXPECT_EQ(crash.bits, 1.0);
    EXPECT_EQ(crash.levels, 2.0);
    StereoBuffer block(4);
    const double in[4] = {0.7, -0.7, 0.49, -1.0};
    std::copy(in, in + 4, block.left);
    // Amount 0 gives 1 bit and 2 levels. For 0.7, 0.7 * 2 = 1.4 truncates to 1, and 1 / 2 = 0.5;
    // -0.7 mirrors this to -0.5.
    crash.ProcessBlock(block, 4);
    // 0.49 lies within the first step: it passes, so a soft signal is never cut to silence.
    EXPECT_EQ(Left(block, 4), (std::vector<double>{0.5, -0.5, 0.49, -1.0}));

    // The bit count read straight from the field is 1 at amount 0, 16.75 at 0.5 and 64 at 1.
    crash.SetQuantization(0.5);
    EXPECT_DOUBLE_EQ(crash.bits, 16.75);
    crash.SetQuantization(1.0);
    EXPECT_EQ(crash.bits, 64.0);
    std::copy(in, in + 4, block.left);
    crash.ProcessBlock(block, 4); // idle at amount 1
    EXPECT_EQ(Left(block, 4), std::vector<double>(in, in + 4));

    // 63.99 bits: levels * x reaches far past 2^63 for full-scale and hot samples.
    crash.SetQuantization(0.99992);
    // Near 64 bits, levels times a hot sample cannot fit a 64-bit integer. Every such sample, even
    // 1e300, must come back unchanged rather than wrapped.
    ASSERT_GT(crash.bits, 63.0);
    const double hot[4] = {1.0, -1.0, 3.5, 1e300};
    std::copy(hot, hot + 4, block.left);
    crash.ProcessBlock(block, 4);
    EXPECT_EQ(Left(block, 4), std::vector<double>(hot, hot + 4));

    // With bypass set, even the coarsest setting leaves 0.7 untouched.
    crash.bypass = true;
    crash.SetQuantization(0.0);
    std::copy(in, in + 4, block.left);
    crash.ProcessBlock(block, 4);
    EXPECT_EQ(block.left[0], 0.7);
}

TEST(SmpRateConverter, DecimatesThenHolds)
{
    SmpRateConverter reducer;
    StereoBuffer block(8);
    auto ramp = [](int i) { return i / 8.0; };

    reducer.factor = 0.5; // n = 4: frames 0, 2, 4, 6, each held twice
    Fill(block, 8, ramp);
    // Frames 0, 2, 4 and 6 are kept, with values 0, 0.25, 0.5 and 0.75, and each is repeated on
    // the next frame. Right follows at -value / 2, so frame 3 holds frame 2's -0.125.
    reducer.ProcessBlock(block, 8);
    EXPECT_EQ(Left(block, 8), (std::vector<double>{0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75}));
    EXPECT_EQ(block.right[3], -0.125);

    // At 88.2 kHz the same factor holds each kept frame twice as many frames: as long in seconds.
    SmpRateConverter fast;
    fast.SetSampleRate(88200.0);
    fast.factor = 0.5; // n = 2: frames 0 and 4, each held four times
    Fill(block, 8, ramp);
    fast.ProcessBlock(block, 8);
    EXPECT_EQ(Left(block, 8), (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5}));

    reducer.factor = 0.0; // n = 2: frames 0 and F/2
    // With 7 frames, F / 2 is 3, so frame 3's value 3/8 holds to the end.
    Fill(block, 7, ramp);
    reducer.ProcessBlock(block, 7);
    EXPECT_EQ(Left(block, 7), (std::vector<double>{0, 0, 0, 0, 3 / 8.0, 3 / 8.0, 3 / 8.0}));

    // A negative or NaN factor falls back to n = 2. With 8 frames the kept frame 4 gives 0.5 at
    // frame 7.
    for (double factor : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
        reducer.factor = factor; // read as n = 2
        Fill(block, 8, ramp);
        reducer.ProcessBlock(block, 8);
        EXPECT_EQ(block.left[7], 0.5);
    }

    reducer.factor = 0.0;
    reducer.SetBypass(true); // switches at once, no fade
    Fill(block, 8, ramp);
    reducer.ProcessBlock(block, 8);
    EXPECT_EQ(block.left[7], ramp(7));
    reducer.SetBypass(false);
    // After bypass clears, factor 1 leaves the block as it was.
    reducer.factor = 1.0;
    reducer.ProcessBlock(block, 8);
    EXPECT_EQ(block.left[7], ramp(7));

    reducer.factor = 0.0; // frames beyond the decimated buffer or the block pass
    StereoBuffer big(2048);
    Fill(big, 2048, ramp);
    // 2048 frames exceed the default decimated buffer, so the whole block passes.
    reducer.ProcessBlock(big, 2048);
    EXPECT_EQ(big.left[2047], ramp(2047));
    reducer.ProcessBlock(block, 9);
    // Once the buffer is enlarged, the same call decimates. With n = 2 the kept frames are 0 and
    // 1024, so frame 2047 holds ramp(1024).
    reducer.SetBlockSize(2048);
    reducer.ProcessBlock(big, 2048);
    EXPECT_EQ(big.left[2047], ramp(1024));
}

TEST(GateCrack, SettledGateSilencesExpandsAndPasses)
{
    GateCrack gate;
    // The expected thresholds in these tests match level to the fourth power: 0.5^4 = 0.0625,
    // 0.84^4 ≈ 0.5, 0.1^4 = 1e-4 and 0.86^4 ≈ 0.55.
    gate.SetLevel(0.5);
    EXPECT_EQ(gate.threshold, 0.0625);
    StereoBuffer block(1000);
    for (int k = 0; k < 5; ++k) { // settle the smoother
        Fill(block, 1000, [](int) { return 0.5; });
        gate.ProcessBlock(block, block, 1000);
    }
    // The smoothed threshold must have reached the set threshold before exact outputs can be
    // checked.
    ASSERT_NEAR(gate.smoothed.value, 0.0625, 1e-12);
    const double in[4] = {0.05, 0.065, -0.065, 0.5};
    std::copy(in, in + 4, block.left);
    gate.ProcessBlock(block, block, 4);
    EXPECT_EQ(block.left[0], 0.0);
    // 0.065 is 0.0025 above the threshold, so the output is 0.0025 / 0.01 * 0.0725 + 0.065 =
    // 0.083125, and negative input mirrors it. 0.05 lies below the threshold and is zeroed; 0.5
    // lies far above and passes.
    const double expanded = (0.065 - 0.0625) / 0.01 * 0.0725 + 0.065;
    EXPECT_NEAR(block.left[1], expanded, 1e-12);
    EXPECT_NEAR(block.left[2], -expanded, 1e-12);
    EXPECT_EQ(block.left[3], 0.5);

    // Level 0 leaves the gate idle whatever its smoothed state.
    gate.SetLevel(0.0);
    std::copy(in, in + 4, block.left);
    gate.ProcessBlock(block, block, 4);
    EXPECT_EQ(Left(block, 4), std::vector<double>(in, in + 4));
    // Idle processing does not move the smoothed threshold.
    EXPECT_NEAR(gate.smoothed.value, 0.0625, 1e-12);
}

TEST(GateCrack, LoweringTheLevelFastGivesNoBurstOrSignFlip)
{
    // Five blocks settle a high threshold on a sine, then the level drops to 0.1. While the
    // smoothed threshold falls, each output must stay within 2|x| + 0.03 and keep the input's
    // sign.
    GateCrack gate;
    gate.SetLevel(0.84); // threshold ~0.5
    StereoBuffer block(1000);
    for (int k = 0; k < 5; ++k) {
        Fill(block, 1000, [](int i) { return std::sin(i * 0.05); });
        gate.ProcessBlock(block, block, 1000);
    }
    gate.SetLevel(0.1); // threshold 1e-4
    for (int k = 0; k < 3; ++k) {
        Fill(block, 1000, [](int i) { return std::sin(i * 0.05); });
        gate.ProcessBlock(block, block, 1000);
        for (int i = 0; i < 1000; ++i) {
            const double x = std::sin(i * 0.05);
            ASSERT_LE(std::fabs(block.left[i]), 2.0 * std::fabs(x) + 0.03) << k << " " << i;
            ASSERT_GE(block.left[i] * x, 0.0) << k << " " << i;
        }
    }
}

TEST(DynShaper, ShapeSampleAddsTheBumpInsideTheWindow)
{
    // At amount 1 with waveform 0, the bump adds 0.777 at x = 0.125 and nothing at 0.3, and mode 1
    // adds 1 there instead. Waveform 1 adds half the peak at 0.0625, and waveform 2 adds the full
    // peak at 0.1 but nothing at 0.125. Polarity 1 leaves negative input alone and polarity 2
    // leaves positive input alone; invert subtracts the bump.
    struct Case {
        int waveform, mode, polarity;
        bool invert;
        double x, amount, expected;
    } cases[] = {
        {0, 0, 0, false, 0.125, 1.0, 0.902},
        {0, 1, 0, false, 0.125, 1.0, 1.125},
        {0, 0, 0, false, -0.125, 1.0, -0.902},
        {0, 0, 0, false, 0.3, 1.0, 0.3},
        {0, 0, 0, true, 0.125, 1.0, 0.125 - 0.777},
        {1, 0, 0, false, 0.125, 1.0, 0.902},
        {1, 0, 0, false, 0.0625, 1.0, 0.0625 + 0.3885},
        {2, 0, 0, false, 0.125, 1.0, 0.125},
        {2, 0, 0, false, 0.1, 1.0, 0.877},
        {3, 0, 0, false, 0.125, 1.0, 0.125},
        {0, 0, 1, false, -0.125, 1.0, -0.125},
        {0, 0, 2, false, 0.125, 1.0, 0.125},
        {0, 0, 2, false, -0.125, 1.0, -0.902},
        {0, 0, 0, false, 0.875, 0.0, 0.875}, // amount 0: unchanged
        {0, 0, 0, false, 0.875, 0.0001, 0.875 + 0.777 * 0.0001 * std::sin(0.5003 * kPi)},
        {0, 3, 0, false, 0.125, 0.1, 0.125}, // window sits near full scale at low amounts
    };
    // A fresh shaper for each case means no smoothing or fade state carries over, and ShapeSample
    // takes the amount directly.
    for (const Case& c : cases) {
        DynShaper shaper;
        shaper.waveform = c.waveform;
        shaper.mode = c.mode;
        shaper.polarity = c.polarity;
        shaper.invert = c.invert;
        EXPECT_NEAR(shaper.ShapeSample(c.x, c.amount), c.expected, 1e-9)
            << "waveform " << c.waveform << " mode " << c.mode << " x " << c.x;
    }
}

// A block gives each sample what ShapeSample gives it at the frame's amount, bit for bit: every
// waveform, mode, polarity and inversion, with modulation, the pre-gain's clip and a fade, over
// inputs on and around the window's edges, signed zeros, infinities and NaN.
TEST(DynShaper, BlocksGiveWhatShapeSampleGivesEachSample)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Edge inputs first (signed zeros, infinities, NaN, ±1 and 2), then 60 sine values within
    // ±0.9.
    std::vector<double> inputs = {0.0, -0.0, inf, -inf, nan, 1.0, -1.0, 0.125, -0.125, 0.5, 2.0};
    for (int k = 0; k < 60; ++k)
        inputs.push_back(std::sin(0.37 * k) * 0.9);
    const int n = static_cast<int>(inputs.size());
    // The envelope swings between 0 and 1 along the block.
    std::vector<double> modulation(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        modulation[static_cast<size_t>(k)] = 0.5 + 0.5 * std::cos(0.11 * k);
    // Bit patterns are compared so that -0.0 against 0.0, and NaN against NaN, count exactly.
    const auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // 4 waveforms × 4 modes × 3 polarities × 2 inversions × 2 modulation settings gives 192 runs.
    for (int waveform = 0; waveform <= 3; ++waveform)
        for (int mode = 0; mode <= 3; ++mode)
            for (int polarity = 0; polarity <= 2; ++polarity)
                for (bool invert : {false, true})
                    for (bool modulated : {false, true}) {
                        DynShaper shaper;
                        shaper.waveform = waveform;
                        shaper.mode = mode;
                        shaper.polarity = polarity;
                        shaper.invert = invert;
                        shaper.amount = 0.8;
                        shaper.smoothed.SnapTo(0.3); // gliding through the block
                        if (modulated)
                            shaper.SetBypass(true); // and fading out
                        // A copy taken before processing starts from the same smoother and fade
                        // state, and is stepped one frame at a time alongside the block.
                        DynShaper reference = shaper;
                        StereoBuffer block(n);
                        for (int i = 0; i < n; ++i) {
                            block.left[i] = inputs[static_cast<size_t>(i)];
                            // Right carries the inputs in reverse order, negated, so the two
                            // channels see different values in each frame.
                            block.right[i] = -inputs[static_cast<size_t>(n - 1 - i)];
                        }
                        std::vector<double> left(block.left, block.left + n);
                        std::vector<double> right(block.right, block.right + n);
                        // An envelope is passed only in the runs where the fade is also active.
                        shaper.ProcessBlock(block, modulated ? modulation.data() : nullptr, n);
                        for (int i = 0; i < n; ++i) {
                            // Each frame's amount is one smoother step towards the target, times
                            // the fade gain, times the envelope value when there is one.
                            double c =
                                reference.smoothed.Next(reference.amount) * reference.GetFadeGain();
                            if (modulated)
                                c *= modulation[static_cast<size_t>(i)];
                            double x[2] = {left[static_cast<size_t>(i)],
                                           right[static_cast<size_t>(i)]};
                            // Modes 2 and 3 put a pre-gain of 5c, clipped to ±1, before the shape,
                            // so the reference does the same.
                            if (mode >= 2)
                                for (double& v : x)
                                    v = std::clamp(5.0 * c * v, -1.0, 1.0);
                            const double got[2] = {block.left[i], block.right[i]};
                            for (int ch = 0; ch < 2; ++ch)
                                ASSERT_EQ(bits(got[ch]), bits(reference.ShapeSample(x[ch], c)))
                                    << "waveform " << waveform << " mode " << mode << " polarity "
                                    << polarity << " invert " << invert << " frame " << i
                                    << " channel " << ch << " input " << x[ch];
                            // The fade advances after each frame, so the next frame's gain matches
                            // the one the block used.
                            reference.AdvanceFade();
                        }
                    }
}

TEST(DynShaper, SwitchingOffFadesOverFiveHundredFrames)
{
    for (int mode : {0, 1, 2, 3}) {
        DynShaper shaper;
        shaper.amount = 1.0;
        shaper.mode = mode;
        StereoBuffer block(1000);
        // 0.275 sits inside the window once the faded amount is near 0.8 (frame 100).
        Fill(block, 1000, [](int) { return 0.275; });
        // The first block runs at amount 1 so the smoothed amount rises; bypass then starts a
        // fade.
        shaper.ProcessBlock(block, nullptr, 1000);
        shaper.SetBypass(true);
        Fill(block, 1000, [](int) { return 0.275; });
        shaper.ProcessBlock(block, nullptr, 1000);
        // By frame 499 the fade gain is 0. Modes 0 and 1 then return the input 0.275, while modes
        // 2 and 3 give silence because their pre-gain scales with the faded amount.
        if (mode < 2) {
            EXPECT_EQ(block.left[499], 0.275) << mode; // amount 0 returns its input
        } else {
            EXPECT_EQ(block.left[499], 0.0) << mode; // the pre-gain fades to silence
            EXPECT_EQ(block.left[999], 0.0) << mode;
        }
        // At frame 100 the fade is only partial, and the bump still lifts the sample above 0.3.
        EXPECT_GT(block.left[100], 0.3) << mode;
        Fill(block, 1000, [](int) { return 0.275; });
        shaper.ProcessBlock(block, nullptr, 1000);
        EXPECT_EQ(block.left[0], 0.275) << "unprocessed from the next block on, mode " << mode;
    }
}

TEST(DynShaper, AmountZeroSkipsAndPreviewUsesTheTargetAmount)
{
    DynShaper shaper;
    shaper.amount = 0.5;
    StereoBuffer block(10);
    Fill(block, 10, [](int) { return 0.6; });
    // Ten frames at amount 0.5 move the smoother off its start.
    shaper.ProcessBlock(block, nullptr, 10);
    const double smoothed = shaper.smoothed.value;
    shaper.amount = 0.0;
    Fill(block, 10, [](int) { return 0.6; });
    // Amount 0 skips the block: samples pass unchanged and the smoothed value does not advance.
    shaper.ProcessBlock(block, nullptr, 10);
    EXPECT_EQ(block.left[9], 0.6);
    EXPECT_EQ(shaper.smoothed.value, smoothed);

    shaper.amount = 1.0;
    double curve[128], wave[120];
    // The curve preview samples 128 inputs from -1 in steps of 1/64, so point 127 is 0.984375 and
    // point 72 is 0.125 (0.125 + 0.777 = 0.902). The 120-point wave starts at 0 and peaks at point
    // 30. The preview uses the target amount and leaves the smoother alone.
    shaper.RenderPreview(curve, wave);
    EXPECT_EQ(curve[0], shaper.ShapeSample(-1.0, 1.0));
    EXPECT_EQ(curve[127], shaper.ShapeSample(0.984375, 1.0));
    EXPECT_NEAR(curve[72], 0.902, 1e-12); // input 0.125
    EXPECT_EQ(wave[0], 0.0);
    EXPECT_EQ(wave[30], 1.0);
    EXPECT_EQ(shaper.smoothed.value, smoothed);
}

TEST(DistortionStage, ParametersReachTheirUnits)
{
    PreparedStage stage;
    // Ids 100 to 112 are accepted; the ids just outside, 99 and 113, return false.
    EXPECT_FALSE(stage.SetParameter(99, 1.0));
    EXPECT_FALSE(stage.SetParameter(113, 1.0));
    // Parameter 100 at 0 bypasses all four units, and setting it back to 1 clears the waveshaper's
    // bypass.
    stage.SetParameter(100, 0.0);
    EXPECT_TRUE(stage.bitCrash.bypass);
    EXPECT_TRUE(stage.distortion.bypass);
    EXPECT_TRUE(stage.dynShaper.GetBypass());
    EXPECT_TRUE(stage.smpRateConverter.GetBypass());
    stage.SetParameter(100, 1.0);
    EXPECT_FALSE(stage.distortion.bypass);

    stage.SetParameter(101, 0.3);
    stage.SetParameter(102, 1.0);
    stage.SetParameter(103, 0.74);
    stage.SetParameter(104, 0.4);
    // A type value of 1.0 selects id 41.
    EXPECT_EQ(stage.distortion.amount, 0.3);
    EXPECT_EQ(stage.distortion.typeId, 41);
    EXPECT_EQ(stage.distortion.mode, 1);
    EXPECT_EQ(stage.distortion.CurrentCurve()->interpolation, 1);

    stage.SetParameter(105, 0.5);
    stage.SetParameter(106, 0.2);
    stage.SetParameter(107, 0.8);
    stage.SetParameter(108, 0.5);
    stage.SetParameter(109, 5.0);
    // 105 at 0.5 gives a shaper amount of 0.25. 109 at 5.0 ends as polarity 2, the top of its
    // range.
    EXPECT_EQ(stage.dynShaper.amount, 0.25);
    EXPECT_TRUE(stage.dynShaper.invert);
    EXPECT_EQ(stage.dynShaper.waveform, 2);
    EXPECT_EQ(stage.dynShaper.mode, 2);
    EXPECT_EQ(stage.dynShaper.polarity, 2);

    stage.SetParameter(110, 0.5);
    stage.SetParameter(111, 0.5);
    stage.SetParameter(112, 0.5);
    // 110 at 0.5 gives a quantiser amount of 0.25, 111 at 0.5 gives a factor of 0.125, and 112 at
    // 0.5 gives level 0.5 with threshold 0.0625.
    EXPECT_EQ(stage.bitCrash.amount, 0.25);
    EXPECT_EQ(stage.smpRateConverter.factor, 0.125);
    EXPECT_EQ(stage.gateCrack.level, 0.5);
    EXPECT_EQ(stage.gateCrack.threshold, 0.0625);

    // Non-finite values end as zero: a NaN amount reads 0, and an infinite gate level leaves the
    // threshold at 0.
    stage.SetParameter(101, std::numeric_limits<double>::quiet_NaN());
    stage.SetParameter(112, std::numeric_limits<double>::infinity());
    EXPECT_EQ(stage.distortion.amount, 0.0);
    EXPECT_EQ(stage.gateCrack.threshold, 0.0);
}

TEST(DistortionStage, RunsItsUnitsInSignalOrder)
{
    const int frames = 256;
    // The same settings go to three stages, so only the processing order differs between them.
    auto configure = [](DistortionStage& s) {
        s.SetParameter(111, 0.7);  // rate reducer
        s.SetParameter(110, 0.0);  // one bit: multiples of 0.5
        s.SetParameter(112, 0.86); // gate threshold ~0.55
        s.SetParameter(101, 1.0);
        s.SetParameter(102, 5 / 41.0);
        s.SetParameter(105, 0.8);
    };
    // A slow sine plus a small fast one, peaking near ±1.
    auto signal = [](int i) { return 0.9 * std::sin(i * 0.07) + 0.1 * std::sin(i * 1.3); };

    PreparedStage stage;
    configure(stage);
    StereoBuffer block(frames);
    Fill(block, frames, signal);
    stage.ProcessBlock(block, nullptr, nullptr, frames);

    PreparedStage units; // the same units, driven one by one
    configure(units);
    StereoBuffer expected(frames);
    Fill(expected, frames, signal);
    // The stage order is rate reducer, bit quantiser, gate, waveshaper, dynamic shaper. Passing no
    // envelopes to the units matches the stage's null envelopes.
    units.smpRateConverter.ProcessBlock(expected, frames);
    units.bitCrash.ProcessBlock(expected, frames);
    units.gateCrack.ProcessBlock(expected, expected, frames);
    units.distortion.ProcessBlock(expected, nullptr, frames);
    units.dynShaper.ProcessBlock(expected, nullptr, frames);
    EXPECT_EQ(Left(block, frames), Left(expected, frames));
    EXPECT_EQ(block.right[100], expected.right[100]);

    PreparedStage swapped; // the bit reducer after the waveshaper gives another sound
    configure(swapped);
    StereoBuffer other(frames);
    Fill(other, frames, signal);
    swapped.smpRateConverter.ProcessBlock(other, frames);
    swapped.gateCrack.ProcessBlock(other, other, frames);
    swapped.distortion.ProcessBlock(other, nullptr, frames);
    swapped.bitCrash.ProcessBlock(other, frames);
    swapped.dynShaper.ProcessBlock(other, nullptr, frames);
    // Moving the quantiser after the waveshaper changes the output, so the match above pins down
    // the stage's order rather than one of several orders that would agree.
    EXPECT_NE(Left(block, frames), Left(other, frames));
}

TEST(DistortionStage, EnvelopeModulationScalesWaveshaperAndShaper)
{
    const int frames = 512;
    auto signal = [](int i) { return 0.6 * std::sin(i * 0.05); };
    std::vector<double> zeros(frames, 0.0), ones(frames, 1.0);
    // Each run builds a fresh stage with full waveshaper amount, type 7 and full shaper amount.
    // The first envelope pointer modulates the waveshaper and the second the shaper.
    auto run = [&](int shaperMode, const double* dm, const double* sm) {
        PreparedStage stage;
        stage.SetParameter(101, 1.0);
        stage.SetParameter(102, 7 / 41.0);
        stage.SetParameter(105, 1.0);
        stage.SetParameter(108, shaperMode / 3.0);
        StereoBuffer block(frames);
        Fill(block, frames, signal);
        stage.ProcessBlock(block, dm, sm, frames);
        return Left(block, frames);
    };
    std::vector<double> dry(frames);
    for (int i = 0; i < frames; ++i)
        dry[i] = signal(i);

    EXPECT_EQ(run(0, zeros.data(), zeros.data()), dry); // closed envelopes: untouched
    // All-ones envelopes give the same output as no envelopes, bit for bit.
    EXPECT_EQ(run(0, ones.data(), ones.data()), run(0, nullptr, nullptr));
    EXPECT_NE(run(0, zeros.data(), nullptr), dry); // the shaper still acts
    EXPECT_NE(run(0, nullptr, zeros.data()), dry); // the waveshaper still acts
    EXPECT_EQ(run(2, nullptr, zeros.data()), std::vector<double>(frames, 0.0)); // pre-gain 0
}

TEST(DistortionStage, CurveOperationOnBothStagesKeepsOneCurve)
{
    // Both stages start on type 30, whose curve is seeded from table 24. After noise is added to
    // both, the curves agree as text and differ from the table.
    PreparedStage shown, heard;
    for (DistortionStage* s : {&shown, &heard})
        s->SetParameter(102, 30 / 41.0);
    shown.ApplyCurveOperationToBoth(heard, static_cast<int>(CurveOperation::AddNoise));
    EXPECT_EQ(shown.distortion.CurveToText(), heard.distortion.CurveToText());
    EXPECT_NE(shown.distortion.CurrentCurve()->base[10], Provider().Table(24)[10]);
}

TEST(DistortionStage, OutputStaysFiniteForSilenceNoiseAndExtremeSettings)
{
    const int frames = 1024;
    crt::CrtRandom random(5);
    std::vector<double> envelope(frames);
    // The envelope ramps from 0 to 1 every 300 frames.
    for (int i = 0; i < frames; ++i)
        envelope[i] = (i % 300) / 299.0;
    const double sources[3] = {0.0, 1.0, 40.0}; // silence, full-scale noise, hot noise
    // Each of the 64 corners sets six settings to 0 or 1. Bit 4 drives both the quantiser and the
    // gate, and bit 3 drives both 108 and 106.
    for (int corner = 0; corner < (1 << 6); ++corner) {
        PreparedStage stage;
        const double v[6] = {double(corner & 1),        double((corner >> 1) & 1),
                             double((corner >> 2) & 1), double((corner >> 3) & 1),
                             double((corner >> 4) & 1), double((corner >> 5) & 1)};
        stage.SetParameter(101, v[0]);
        stage.SetParameter(103, v[1]);
        stage.SetParameter(105, v[2]);
        stage.SetParameter(108, v[3]);
        // Stops just short of 1, so the high corner never sends the quantiser to its top setting.
        stage.SetParameter(110, v[4] * 0.999999);
        stage.SetParameter(111, v[5]);
        stage.SetParameter(112, v[4]);
        stage.SetParameter(106, v[3]);
        // Types from across the range, including the last, are tried at each corner, with a fresh
        // block of noise every time.
        for (int type : {0, 8, 18, 32, 39, 40}) {
            stage.SetParameter(102, type / 41.0);
            for (double level : sources) {
                StereoBuffer block(frames);
                Fill(block, frames, [&](int) { return level * crt::WhiteNoise(random); });
                // The shaper envelope is passed only on odd corners.
                stage.ProcessBlock(block, envelope.data(), corner & 1 ? envelope.data() : nullptr,
                                   frames);
                for (int i = 0; i < frames; ++i) {
                    ASSERT_TRUE(std::isfinite(block.left[i]) && std::isfinite(block.right[i]))
                        << "corner " << corner << " type " << type << " level " << level;
                }
            }
        }
    }
}

TEST(DistortionStage, SetBlockSizeMakesRoomForLongerBlocks)
{
    PreparedStage stage;
    stage.SetParameter(101, 1.0);
    stage.SetParameter(111, 0.5);
    StereoBuffer block(4096);
    Fill(block, 4096, [](int i) { return std::sin(i * 0.01) * 0.5; });
    // 4096 frames exceed the default work buffers, so the block passes untouched.
    stage.ProcessBlock(block, nullptr, nullptr, 4096);
    EXPECT_EQ(block.left[100], std::sin(100 * 0.01) * 0.5); // too long: passes untouched
    // SetBlockSize enlarges the buffers, and SetSampleRate reaches the waveshaper and the shaper.
    stage.SetBlockSize(4096);
    stage.SetSampleRate(96000.0);
    EXPECT_EQ(stage.dynShaper.GetSampleRate(), 96000.0);
    EXPECT_EQ(stage.distortion.sampleRate, 96000.0);
    stage.ProcessBlock(block, nullptr, nullptr, 4096);
    EXPECT_NE(block.left[100], std::sin(100 * 0.01) * 0.5);
}

// The stage's silent path moves the gate, waveshaper and shaper smoothing and the shaper's fade
// on exactly as its full process does over silence, with and without envelope modulation, in
// each shaper mode and with the pre-gain: every later output is the same.
TEST(DistortionStage, SilentPathMatchesTheFullProcess)
{
    std::vector<double> modulation(512, 0.75);
    for (const double* mod : std::vector<const double*>{nullptr, modulation.data()})
        for (double shaperMode : {0.0, 0.5, 1.0}) {
            PreparedStage full, skipping;
            // Both stages get identical settings, so any later difference can only come from the
            // silent path.
            for (PreparedStage* stage : {&full, &skipping}) {
                for (auto [id, value] : {std::pair{100, 1.0},
                                         {101, 0.5},
                                         {102, 0.1},
                                         {105, 0.6},
                                         {108, shaperMode},
                                         {110, 0.5},
                                         {111, 0.4},
                                         {112, 0.3}})
                    stage->SetParameter(id, value);
            }
            // steer changes the amounts and the gate level at each change number. Change 1
            // switches the stage off through parameter 100, which starts the shaper's fade.
            const auto steer = [](PreparedStage& stage, int change) {
                stage.SetParameter(101, 0.2 * change);
                stage.SetParameter(105, 0.9 - 0.2 * change);
                stage.SetParameter(112, change % 2 ? 0.05 : 0.5);
                stage.SetParameter(100, change == 1 ? 0.0 : 1.0); // switch fade
            };
            // One modulation pointer feeds both envelopes.
            const auto process = [mod](PreparedStage& stage, StereoBuffer& io, int frames) {
                stage.ProcessBlock(io, mod, mod, frames);
            };
            const auto pass = [](PreparedStage& stage, int frames) {
                return stage.PassSilence(frames);
            };
            EXPECT_GE(Vorelan::testing::RunSilentPathStory(
                          full, skipping, "ssscsstctnssscssnsctttsscss", steer, process, pass),
                      15)
                << shaperMode;
        }
}
