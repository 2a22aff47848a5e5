/*
 * Tests for RingModulator, driven only through its setters, ProcessBlock and the read-back
 * accessors. They check the carrier increments against the frequency knob, how a waveform value
 * maps to a mode and to carrier shapes, and the carrier each mode produces, measured from the
 * output with a constant input of 1. They also check that amount 0 stops the bypass crossfade, how
 * long that crossfade takes, and that noise input stays bounded across modes and frequencies.
 */
#include "engine/effects/RingModulator.h"

#include "engine/core/Phase.h"
#include "platform/crt/CrtRandom.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using Vorelan::PolyBLEP;
using Vorelan::RingModulator;
using Vorelan::StereoBuffer;

namespace {

// Writes the same value to both channels of the first `frames` frames.
void Fill(StereoBuffer& block, int frames, double value)
{
    for (int i = 0; i < frames; ++i)
        block.left[i] = block.right[i] = value;
}

// Sign changes of the left channel.
int Crossings(const StereoBuffer& block, int frames)
{
    // Zero counts as non-negative, so a sample landing exactly on 0 does not add a crossing.
    int count = 0;
    for (int i = 1; i < frames; ++i)
        count += (block.left[i - 1] < 0.0) != (block.left[i] < 0.0);
    return count;
}

} // namespace

TEST(RingModulator, CarriersRunAtOneTwoAndFourTimesTheFrequency)
{
    for (double knob : {0.25, 0.5}) {
        RingModulator ring;
        ring.SetSampleRate(48000.0);
        ring.SetFrequency(knob);
        // For example, knob 0.25 gives 1000 Hz, and carrier 1 steps 1000 / 48000 of a cycle per
        // frame.
        const double f = 4000.0 * knob;
        EXPECT_DOUBLE_EQ(ring.GetCarrier(0).increment, f / 48000.0);
        EXPECT_DOUBLE_EQ(ring.GetCarrier(1).increment, 2.0 * f / 48000.0);
        EXPECT_DOUBLE_EQ(ring.GetCarrier(2).increment, 4.0 * f / 48000.0);
    }
}

TEST(RingModulator, WaveformValueSelectsModeAndCarrierShapes)
{
    RingModulator ring;
    struct Case {
        double value;
        int mode;
        int firstType;
    };
    // One unit runs every case in this order, so the Saw case followed by Sine checks that mode 0
    // turns carrier 1 back into a sine. Mode = floor(4v + 0.5): 0.6 gives floor(2.9) = 2, 0.3
    // gives 1, 0.8 gives 3, and 1.7 is clamped to 1, giving 4.
    const Case cases[] = {{0.6, RingModulator::kSaw, PolyBLEP::kSawtooth},
                          {0.0, RingModulator::kSine, PolyBLEP::kSine},
                          {0.3, RingModulator::kPulse, PolyBLEP::kSquare},
                          {0.8, RingModulator::kSine2, PolyBLEP::kSine},
                          {1.7, RingModulator::kSine3, PolyBLEP::kSine}};
    for (const Case& c : cases) {
        ring.SetWaveform(c.value);
        EXPECT_EQ(ring.GetWaveform(), c.mode) << c.value;
        EXPECT_EQ(ring.GetCarrier(0).type, c.firstType) << c.value;
        EXPECT_EQ(ring.GetCarrier(1).type, PolyBLEP::kSine);
        EXPECT_EQ(ring.GetCarrier(2).type, PolyBLEP::kSine);
    }
}

// With the depth settled at 1 and a constant input of 1 the output is the carrier itself.
TEST(RingModulator, CarrierModesMeasuredFromTheOutput)
{
    struct Case {
        double waveform;
        int crossings; // over one second at 1000 Hz; a saw crosses at its jump and midway
    };
    // Knob 0.25 gives a 1000 Hz carrier, and the one-second block holds 44100 frames. A sine
    // crosses zero twice per cycle, giving 2000 crossings. Sine2 steps twice per frame and so
    // gives 4000. The tolerance of 2 covers the block edges.
    for (Case c : {Case{0.0, 2000}, Case{0.25, 2000}, Case{0.5, 2000}, Case{0.75, 4000}}) {
        RingModulator ring;
        ring.SetWaveform(c.waveform);
        ring.SetFrequency(0.25);
        ring.SetAmount(1.0);
        StereoBuffer block(44100);
        Fill(block, 44100, 1.0);
        // Only 1000 frames are processed; the depth's 1 ms smoothing settles long before that.
        ring.ProcessBlock(block, 1000); // settles the depth
        Fill(block, 44100, 1.0);
        ring.ProcessBlock(block, 44100);
        EXPECT_NEAR(Crossings(block, 44100), c.crossings, 2) << c.waveform;
    }

    // "Sine3": 0.3 * (sin 4x + sin 2x - sin x), read in the order 1, 2, 3.
    RingModulator ring;
    ring.SetWaveform(1.0);
    // 0.05 * 4000 = 200 Hz.
    ring.SetFrequency(0.05);
    ring.SetAmount(1.0);
    StereoBuffer block(2000);
    Fill(block, 2000, 1.0);
    ring.ProcessBlock(block, 2000);
    // The phase at frame 1999. Each carrier is read at its current phase before it advances, so
    // frame i sees i increments.
    const double x = 2.0 * Vorelan::kPi * 200.0 / 44100.0 * 1999.0;
    const double expected = 0.3 * (std::sin(4 * x) + std::sin(2 * x) - std::sin(x));
    EXPECT_NEAR(block.left[1999], expected, 1e-9);
}

TEST(RingModulator, AmountZeroLeavesTheBlockAndAPendingFadeAlone)
{
    RingModulator ring;
    ring.SetFrequency(0.5);
    ring.SetBypass(true);
    StereoBuffer block(64);
    crt::CrtRandom random(7);
    for (int i = 0; i < 64; ++i)
        block.left[i] = block.right[i] = crt::WhiteNoise(random);
    std::vector<double> before(block.left, block.left + 64);
    ring.ProcessBlock(block, 64);
    EXPECT_EQ(std::vector<double>(block.left, block.left + 64), before);
    // The 64 frames at amount 0 left the fade gain where SetBypass put it.
    EXPECT_EQ(ring.GetFadeGain(), 0.998);

    ring.SetAmount(0.5); // the fade resumes, two steps per frame
    // 10 frames give 20 steps of 0.002: 0.998 - 0.04 = 0.958.
    ring.ProcessBlock(block, 10);
    EXPECT_NEAR(ring.GetFadeGain(), 0.958, 1e-12);
}

TEST(RingModulator, BypassCrossfadeTakes250Frames)
{
    RingModulator ring;
    ring.SetFrequency(0.5);
    ring.SetAmount(1.0);
    StereoBuffer block(256);
    Fill(block, 256, 0.5);
    ring.ProcessBlock(block, 256);
    ring.SetBypass(true);
    // From 0.998 after SetBypass, 249 frames take 498 steps of 0.002, leaving 0.002.
    ring.ProcessBlock(block, 249);
    EXPECT_NEAR(ring.GetFadeGain(), 0.002, 1e-12);
    // That frame's two steps land exactly on 0.
    ring.ProcessBlock(block, 1);
    EXPECT_EQ(ring.GetFadeGain(), 0.0);
    Fill(block, 256, 0.5);
    ring.ProcessBlock(block, 256);
    EXPECT_TRUE(ring.IsFullyBypassed());
    // Once fully bypassed, the block passes bit for bit.
    EXPECT_EQ(block.left[100], 0.5);

    ring.SetBypass(false);
    // 250 frames bring the gain exactly back to 1.
    ring.ProcessBlock(block, 250);
    EXPECT_EQ(ring.GetFadeGain(), 1.0);
}

TEST(RingModulator, OutputStaysWithinTheInputsRangeForEveryMode)
{
    crt::CrtRandom random(11);
    for (double waveform : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        // At 22050 Hz, knob 1.0 gives 4000 Hz, which puts carrier 3 at 16000 Hz, above the 11025
        // Hz Nyquist limit.
        for (double frequency : {0.001, 0.3, 1.0}) {
            RingModulator ring;
            ring.SetSampleRate(22050.0);
            ring.SetWaveform(waveform);
            ring.SetFrequency(frequency);
            ring.SetAmount(1.0);
            StereoBuffer block(4096);
            double peak = 0.0;
            // 20 blocks let the depth settle and run the carriers through many cycles.
            for (int b = 0; b < 20; ++b) {
                for (int i = 0; i < 4096; ++i)
                    block.left[i] = block.right[i] = crt::WhiteNoise(random);
                ring.ProcessBlock(block, 4096);
                for (int i = 0; i < 4096; ++i)
                    peak = std::max(peak, std::fabs(block.left[i]));
            }
            EXPECT_LE(peak, 1.1) << waveform << " " << frequency;
        }
    }
}
