#include "engine/effects/Phaser.h"

#include "platform/crt/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::Phaser;
using Vorelan::StereoBuffer;

namespace {

constexpr double kPi = Vorelan::kPi;

// Peak of the left output over the last `measured` of `frames` frames of a sine.
double SinePeak(Phaser& phaser, double cyclesPerFrame, int frames, int measured)
{
    StereoBuffer block(frames);
    for (int i = 0; i < frames; ++i)
        block.left[i] = block.right[i] = std::sin(2.0 * kPi * cyclesPerFrame * i);
    phaser.ProcessBlock(block, frames);
    double peak = 0.0;
    for (int i = frames - measured; i < frames; ++i)
        peak = std::max(peak, std::fabs(block.left[i]));
    return peak;
}

} // namespace

// Held at the middle of its sweep, six equal all-pass stages shift by half a cycle at one
// frequency: the dry signal and the chain's output cancel there.
TEST(Phaser, StationarySweepCutsANotchWhereTheChainShiftsHalfACycle)
{
    Phaser phaser;
    phaser.SetRate(0.0);
    phaser.SetFeedback(0.0);
    phaser.SetDepth(1.0);
    const double d = (phaser.GetSweepMinimum() + phaser.GetSweepMaximum()) / 2.0;
    const double k = (1.0 - d) / (1.0 + d);
    // One stage: H = (-k + e^-jw) / (1 - k e^-jw), whose phase falls from 0 at DC to -pi at
    // Nyquist. Six of them shift by -pi where one shifts by -pi / 6.
    double lo = 1e-6, hi = kPi - 1e-6;
    for (int i = 0; i < 100; ++i) {
        const double w = (lo + hi) / 2.0;
        const std::complex<double> z = std::polar(1.0, -w);
        const double stage = std::arg((-k + z) / (1.0 - k * z));
        (stage > -kPi / 6.0 ? lo : hi) = w;
    }
    const double notch = (lo + hi) / 2.0 / (2.0 * kPi);
    EXPECT_LT(SinePeak(phaser, notch, 20000, 2000), 1e-3);
    Phaser other;
    other.SetRate(0.0);
    other.SetFeedback(0.0);
    other.SetDepth(1.0);
    EXPECT_GT(SinePeak(other, notch / 3.0, 20000, 2000), 1.0); // away from the notch it adds
}

// With strong feedback the response in the upper octaves follows the feedback's delay: fed back
// one 44.1 kHz frame late at every rate, a held sweep gives a tone of 5 to 10 kHz the level it has
// at 44.1 kHz within 2 dB (a one-frame delay at the higher rate moved them by up to 13 dB).
TEST(Phaser, FeedbackKeepsTheUpperOctavesAtEveryRate)
{
    const auto level = [](double rate, double hz) {
        Phaser phaser;
        phaser.SetSampleRate(rate);
        phaser.SetRate(0.0);
        phaser.SetFeedback(0.8);
        phaser.SetDepth(1.0);
        phaser.ResetSettled();
        const int frames = static_cast<int>(0.2 * rate);
        return SinePeak(phaser, hz / rate, frames, frames / 4);
    };
    for (double hz : {5000.0, 7000.0, 10000.0}) {
        const double reference = level(44100.0, hz);
        for (double rate : {88200.0, 96000.0, 192000.0})
            EXPECT_NEAR(20.0 * std::log10(level(rate, hz) / reference), 0.0, 2.0)
                << hz << " Hz at " << rate;
    }
}

// The sweep keeps its range in Hz and its speed whatever the rate, also when the rate changes
// after the speed was set.
TEST(Phaser, SweepRangeAndSpeedStayInHzAtEveryRate)
{
    Phaser phaser;
    phaser.SetRate(0.1); // 2 Hz
    phaser.SetSampleRate(48000.0);
    EXPECT_NEAR(phaser.GetSweepMinimum() * 0.5 * 48000.0, 440.0, 1e-9);
    EXPECT_NEAR(phaser.GetSweepMaximum() * 0.5 * 48000.0, 1600.0, 1e-9);
    phaser.SetDepth(0.5);
    StereoBuffer block(6000);
    for (int b = 0; b < 2; ++b)
        phaser.ProcessBlock(block, 6000); // a quarter of a second: half a cycle
    EXPECT_NEAR(phaser.GetSweepPhase(), kPi, 1e-9);
}

TEST(Phaser, FeedbackKnobIsScaledBelowOne)
{
    Phaser phaser;
    phaser.SetFeedback(1.0);
    EXPECT_DOUBLE_EQ(phaser.GetFeedback(), 0.999);
    phaser.SetFeedback(5.0);
    EXPECT_DOUBLE_EQ(phaser.GetFeedback(), 0.999);
    phaser.SetFeedback(std::nan(""));
    EXPECT_DOUBLE_EQ(phaser.GetFeedback(), 0.999);
}

TEST(Phaser, DepthZeroSkipsTheBlockAndStopsTheSweep)
{
    Phaser phaser;
    StereoBuffer block(128);
    block.left[3] = 0.25;
    phaser.ProcessBlock(block, 128);
    EXPECT_EQ(phaser.GetSweepPhase(), 0.0);
    EXPECT_EQ(block.left[3], 0.25);
    EXPECT_EQ(block.left[4], 0.0);
    phaser.SetDepth(1e-9);
    phaser.ProcessBlock(block, 128);
    EXPECT_GT(phaser.GetSweepPhase(), 0.0);
}

TEST(Phaser, BypassCrossfadeTakes500FramesThenLeavesTheBlock)
{
    Phaser phaser;
    phaser.SetDepth(1.0);
    StereoBuffer block(512);
    phaser.SetBypass(true);
    phaser.ProcessBlock(block, 498);
    EXPECT_NEAR(phaser.GetFadeGain(), 0.002, 1e-12);
    phaser.ProcessBlock(block, 1);
    EXPECT_EQ(phaser.GetFadeGain(), 0.0);
    const double phase = phaser.GetSweepPhase();
    block.left[0] = 0.5;
    phaser.ProcessBlock(block, 512);
    EXPECT_EQ(block.left[0], 0.5);
    EXPECT_EQ(block.left[1], 0.0);
    EXPECT_EQ(phaser.GetSweepPhase(), phase);
}

TEST(Phaser, OutputStaysBoundedAtFullFeedback)
{
    crt::CrtRandom random(3);
    for (double rate : {0.0, 0.05, 1.0}) {
        Phaser phaser;
        phaser.SetDepth(1.0);
        phaser.SetFeedback(1.0);
        phaser.SetRate(rate);
        StereoBuffer block(4410);
        double peak = 0.0;
        for (int b = 0; b < 100; ++b) { // ten seconds of noise
            for (int i = 0; i < 4410; ++i)
                block.left[i] = block.right[i] = crt::WhiteNoise(random);
            phaser.ProcessBlock(block, 4410);
            for (int i = 0; i < 4410; ++i)
                peak = std::max(peak, std::fabs(block.left[i]));
        }
        EXPECT_LT(peak, 200.0) << rate;
    }
}

// Silence into chains at rest skips the all-pass arithmetic: the output stays silent, the sweep
// keeps moving, and a signal afterwards rings through the chains and the feedback.
TEST(Phaser, SilenceAtRestStaysSilentWhileTheSweepMoves)
{
    Phaser quiet;
    quiet.SetDepth(0.8);
    quiet.SetFeedback(0.7);
    quiet.SetRate(0.5);
    StereoBuffer block(512);
    const double phaseBefore = quiet.GetSweepPhase();
    quiet.ProcessBlock(block, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE(block.left[i] == 0.0 && block.right[i] == 0.0) << i;
    EXPECT_NE(quiet.GetSweepPhase(), phaseBefore);

    block.left[0] = 1.0;
    quiet.ProcessBlock(block, 512);
    EXPECT_NE(block.left[100], 0.0);
    EXPECT_EQ(block.right[100], 0.0);
}

// The block process runs both channels in one register and rotates the sweep's sine between
// exact ones; frame by frame is the plain form with an exact sine every frame. Through feedback,
// sweeps at several speeds, a switch fade, a non-finite sample and silence the two stay within
// 1e-13 (worst seen 3.1e-14) and the sweep phase is the same.
TEST(Phaser, BlockProcessFollowsTheFrameByFrameOutput)
{
    double worst = 0.0;
    for (double rate : {0.0, 0.05, 0.4, 1.0}) {
        Phaser byBlock, byFrame;
        for (Phaser* unit : {&byBlock, &byFrame}) {
            unit->SetDepth(0.8);
            unit->SetFeedback(0.9);
            unit->SetRate(rate);
        }
        StereoBuffer block(300);
        crt::CrtRandom random(5);
        for (int round = 0; round < 8; ++round) {
            if (round == 2 || round == 3)
                for (Phaser* unit : {&byBlock, &byFrame})
                    unit->SetBypass(round == 2);
            for (int i = 0; i < 300; ++i) {
                block.left[i] = round == 7 ? 0.0 : crt::WhiteNoise(random);
                block.right[i] = round == 7 ? 0.0 : 0.5 * crt::WhiteNoise(random);
            }
            if (round == 1)
                block.right[17] = std::numeric_limits<double>::infinity();
            std::vector<Phaser::Frame> expected(300);
            for (int i = 0; i < 300; ++i)
                expected[static_cast<size_t>(i)] =
                    byFrame.ProcessFrame({block.left[i], block.right[i]});
            byBlock.ProcessBlock(block, 300);
            for (int i = 0; i < 300; ++i) {
                const auto& e = expected[static_cast<size_t>(i)];
                worst = std::max(worst, std::fabs(block.left[i] - e[0]));
                if (!(round == 1 && i == 17))
                    worst = std::max(worst, std::fabs(block.right[i] - e[1]));
            }
            ASSERT_EQ(byBlock.GetSweepPhase(), byFrame.GetSweepPhase()) << rate;
        }
    }
    EXPECT_LT(worst, 1e-13);
    std::printf("phaser block against frame by frame: worst %.3g\n", worst);
}
