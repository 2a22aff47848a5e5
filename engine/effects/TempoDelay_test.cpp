#include "engine/effects/TempoDelay.h"

#include "platform/crt/CrtRandom.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::StereoBuffer;
using Vorelan::TempoDelay;

namespace {

void Prepare(TempoDelay& delay, double rate, double bpm, double spread)
{
    delay.SetSampleRate(rate);
    delay.ClearLines();
    delay.SetTempo(bpm);
    delay.SetSpread(spread);
}

} // namespace

TEST(TempoDelay, LengthsFollowTempoRateAndSpread)
{
    struct Case {
        double rate, bpm, spread;
        int64_t left, right;
    };
    const Case cases[] = {
        {44100.0, 120.0, 0.5, 22050, 22050},  {44100.0, 120.0, 1.0, 24806, 19293},
        {44100.0, 120.0, 0.0, 19293, 24806},  {48000.0, 100.0, 0.5, 28800, 28800},
        {48000.0, 100.0, 1.0, 32399, 25200},  // 0.6 * 1.125 * 48000 lands just below 32400
        {44100.0, 15.0, 1.0, 176400, 154350}, // a four-second beat: the left side hits the line
        {96000.0, 60.0, 0.5, 96000, 96000},
    };
    for (const Case& c : cases) {
        TempoDelay delay;
        Prepare(delay, c.rate, c.bpm, c.spread);
        EXPECT_EQ(delay.GetLineLength(), 4 * static_cast<int32_t>(c.rate));
        EXPECT_EQ(delay.LeftLength(), c.left) << c.rate << " " << c.bpm << " " << c.spread;
        EXPECT_EQ(delay.RightLength(), c.right) << c.rate << " " << c.bpm << " " << c.spread;
    }
}

// An impulse comes back after exactly one delay length, once through the damping low-pass
// (g = 0.99 at dump 1: 0.99^4); silence after it leaves the filter alone, so the echo is a
// single sample.
TEST(TempoDelay, ImpulseEchoesAfterTheDelayLength)
{
    TempoDelay delay;
    Prepare(delay, 44100.0, 120.0, 1.0);
    delay.SetAmount(1.0);
    delay.SetFeedback(0.0);
    delay.SetDamping(1.0);
    StereoBuffer block(30000);
    block.left[0] = block.right[0] = 1.0;
    delay.ProcessBlock(block, 30000);
    const double echo = 0.99 * 0.99 * 0.99 * 0.99;
    EXPECT_NEAR(block.left[24806], echo, 1e-12);
    EXPECT_NEAR(block.right[19293], echo, 1e-12);
    EXPECT_EQ(block.left[24805], 0.0);
    EXPECT_EQ(block.left[24807], 0.0);
    EXPECT_EQ(block.right[19294], 0.0);
    EXPECT_EQ(block.left[0], 1.0) << "the input passes at full level";
}

TEST(TempoDelay, AmountZeroPassesTheInputWhileTheLinesRecord)
{
    TempoDelay delay;
    Prepare(delay, 44100.0, 120.0, 0.5);
    delay.SetAmount(0.0);
    StereoBuffer block(22050);
    block.left[0] = 1.0;
    delay.ProcessBlock(block, 22050);
    EXPECT_EQ(block.left[0], 1.0);
    for (int i = 1; i < 22050; ++i)
        ASSERT_EQ(block.left[i], 0.0);
    delay.SetAmount(1.0);
    block.left[0] = 0.0;
    delay.ProcessBlock(block, 1);
    EXPECT_NEAR(block.left[0], std::pow(0.75, 4), 1e-12); // through the default dump, g 0.75
}

TEST(TempoDelay, OnlyAPositiveFiniteNewTempoIsTaken)
{
    TempoDelay delay;
    for (double bpm : {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 120.0}) {
        delay.SetTempo(bpm);
        EXPECT_EQ(delay.GetTempo(), 120.0) << bpm;
        EXPECT_EQ(delay.GetBeatLength(), 0.5) << bpm;
    }
    delay.SetTempo(90.0);
    EXPECT_DOUBLE_EQ(delay.GetBeatLength(), 60.0 / 90.0);
}

// Lines that shrink under the positions, tempos near 0 and long lines stay in bounds (the
// sanitizer build checks every access and conversion).
TEST(TempoDelay, StaysInBoundsWhenLinesShrinkAndAtExtremeTempos)
{
    TempoDelay delay;
    Prepare(delay, 192000.0, 15.0, 1.0);
    delay.SetAmount(1.0);
    StereoBuffer block(8192);
    for (int b = 0; b < 60; ++b) // positions far into the 768000-frame lines
        delay.ProcessBlock(block, 8192);
    delay.SetSampleRate(8000.0);
    EXPECT_EQ(delay.GetLineLength(), 32000);
    delay.ProcessBlock(block, 8192);

    delay.SetSampleRate(0.0); // ignored
    delay.SetSampleRate(-44100.0);
    delay.SetSampleRate(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(delay.GetLineLength(), 32000);

    for (double bpm : {1e-3, 1e-9, 1e-300, 5e-324, 1e9}) {
        delay.SetTempo(bpm);
        EXPECT_GE(delay.LeftLength(), 1) << bpm;
        EXPECT_LE(delay.LeftLength(), delay.GetLineLength()) << bpm;
        delay.ProcessBlock(block, 8192);
    }

    delay.GrowLines(40000); // a host block longer than the line
    EXPECT_EQ(delay.GetLineLength(), 40000);
    delay.ProcessBlock(block, 8192);
}

TEST(TempoDelay, FullFeedbackThroughTheOpenDumpNeitherGrowsNorDiesQuickly)
{
    TempoDelay delay;
    Prepare(delay, 44100.0, 240.0, 0.5);
    delay.SetAmount(1.0);
    delay.SetFeedback(1.0);
    delay.SetDamping(1.0);
    crt::CrtRandom random(5);
    StereoBuffer block(11025);
    for (int i = 0; i < 11025; ++i)
        block.left[i] = block.right[i] = 0.5 * crt::WhiteNoise(random);
    delay.ProcessBlock(block, 11025);
    double firstPeak = 0.0, lastPeak = 0.0;
    for (int b = 0; b < 40; ++b) { // ten seconds of echoes
        for (int i = 0; i < 11025; ++i)
            block.left[i] = block.right[i] = 0.0;
        delay.ProcessBlock(block, 11025);
        double peak = 0.0;
        for (int i = 0; i < 11025; ++i)
            peak = std::max(peak, std::fabs(block.left[i]));
        (b == 0 ? firstPeak : lastPeak) = peak;
    }
    EXPECT_GT(firstPeak, 0.1);
    EXPECT_GT(lastPeak, 0.05);
    EXPECT_LT(lastPeak, 1.0);
}

// Both dampings run side by side in one register: the output is what two filters give sample by
// sample through lines shorter than the block, with exact zeros (which leave a filter as it is),
// a NaN and an infinity in the input, and levels whose stages overflow (which reset a filter).
TEST(TempoDelay, BlocksGiveWhatTheDampingsGiveSampleBySample)
{
    constexpr double kRate = 44100.0;
    TempoDelay delay;
    Prepare(delay, kRate, 60.0 * kRate / 100.0, 1.0); // lines of about 100 frames
    delay.SetAmount(0.7);
    delay.SetFeedback(0.9);
    delay.SetDamping(0.4);
    const int64_t lengths[2] = {delay.LeftLength(), delay.RightLength()};
    ASSERT_NE(lengths[0], lengths[1]);

    std::vector<double> lines[2] = {std::vector<double>(static_cast<size_t>(lengths[0])),
                                    std::vector<double>(static_cast<size_t>(lengths[1]))};
    int64_t positions[2] = {0, 0};
    Vorelan::VlFilterPaulKellett filters[2];
    for (auto& filter : filters) {
        filter.SetMode(Vorelan::VlFilterPaulKellett::kLowPass);
        filter.SetCoefficients(0.4, 0.0);
    }

    crt::CrtRandom noise(5);
    const double huge = std::numeric_limits<double>::max();
    int frame = 0;
    for (int frames : {256, 1, 37, 512, 300}) {
        StereoBuffer block(frames);
        for (int i = 0; i < frames; ++i, ++frame) {
            block.left[i] = noise.Next() % 7 == 0 ? 0.0 : noise.Next() / 32767.0 - 0.5;
            block.right[i] = frame % 5 == 0 ? 0.0 : noise.Next() / 32767.0 - 0.5;
            if (frame > 700 && frame < 720) // overflowing stages
                block.right[i] = (frame % 2 == 0 ? huge : -huge);
        }
        if (frames == 512) {
            block.left[3] = std::numeric_limits<double>::quiet_NaN();
            block.right[9] = std::numeric_limits<double>::infinity();
        }
        std::vector<double> expected[2];
        for (int c = 0; c < 2; ++c) {
            const double* in = c == 0 ? block.left : block.right;
            for (int i = 0; i < frames; ++i) {
                const double d = lines[c][static_cast<size_t>(positions[c])];
                lines[c][static_cast<size_t>(positions[c])] =
                    filters[c].ProcessSample(in[i] + 0.9 * d);
                positions[c] = (positions[c] + 1) % lengths[c];
                expected[c].push_back(in[i] + 0.7 * d);
            }
        }
        delay.ProcessBlock(block, frames);
        for (int i = 0; i < frames; ++i) {
            const double got[2] = {block.left[i], block.right[i]};
            for (int c = 0; c < 2; ++c) {
                if (std::isnan(got[c]) && std::isnan(expected[c][i]))
                    continue;
                ASSERT_EQ(got[c], expected[c][i])
                    << "channel " << c << " frame " << frame - frames + i;
            }
        }
    }
}
