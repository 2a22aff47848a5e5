#include "engine/effects/DumpExpand.h"
#include "engine/testing/StereoBlockSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Vorelan::DumpExpand;
using Vorelan::StereoBuffer;
using Vorelan::testing::BlockSineGain;
using Vorelan::testing::Db;

namespace {

double Cutoff(const Dsp::SmoothedFilterDesign* design)
{
    return design->GetParams()[design->FindParamIndex(Dsp::idFrequency)];
}

double Gain(DumpExpand& unit, double hz, double rate)
{
    return BlockSineGain([&](StereoBuffer& b, int n) { unit.ProcessBlock(b, n); }, hz, rate);
}

} // namespace

TEST(DumpExpand, PositionSetsBothCutoffs)
{
    struct Case {
        double rate, x, lowPassHz, highPassHz;
    } cases[] = {
        // The ends stand at 20 Hz and 21 kHz at every rate, as at 44.1 kHz.
        {44100, 0.5, 21000, 20},    {48000, 0.5, 21000, 20},    {44100, 0.25, 469.4678, 20},
        {44100, 0.0, 20, 20},       {96000, 0.0, 20, 20},       {44100, -3.0, 20, 20},
        {44100, 1.0, 21000, 21000}, {48000, 7.0, 21000, 21000}, {32000, 0.5, 21000, 20},
    };
    for (const Case& c : cases) {
        DumpExpand unit;
        unit.SetSampleRate(c.rate);
        unit.SetPosition(c.x);
        EXPECT_NEAR(Cutoff(unit.GetLowPass()), c.lowPassHz, 1e-3) << c.rate << " " << c.x;
        EXPECT_NEAR(Cutoff(unit.GetHighPass()), c.highPassHz, 1e-3) << c.rate << " " << c.x;
        EXPECT_EQ(unit.GetPosition(), std::min(1.0, std::max(0.0, c.x)));
    }
    DumpExpand unit;
    unit.SetPosition(0.3);
    unit.SetPosition(std::nan(""));
    EXPECT_EQ(unit.GetPosition(), 0.3);
}

TEST(DumpExpand, MiddleIsOpenAndTheHalvesCloseEachSide)
{
    DumpExpand open;
    // Two order-2 Chebyshev sections of 0.01 dB ripple each: at most 0.02 dB down, and a hair.
    EXPECT_NEAR(Db(Gain(open, 1000.0, 44100.0)), 0.0, 0.025);
    DumpExpand dark;
    dark.SetPosition(0.2); // low-pass at 216.6 Hz with 0.01 dB ripple: -25.5 dB at 3 kHz
    EXPECT_LT(Db(Gain(dark, 3000.0, 44100.0)), -24.0);
    EXPECT_NEAR(Db(Gain(dark, 100.0, 44100.0)), 0.0, 0.02);
    DumpExpand thin;
    thin.SetPosition(0.8); // high-pass at 1014 Hz: -31.6 dB at 50 Hz
    EXPECT_LT(Db(Gain(thin, 50.0, 44100.0)), -30.0);
    EXPECT_NEAR(Db(Gain(thin, 10000.0, 44100.0)), 0.0, 0.1);
}

TEST(DumpExpand, LongBlockPassesUnchanged)
{
    DumpExpand unit;
    unit.SetPosition(0.1);
    StereoBuffer block(2048);
    for (int i = 0; i < 2048; ++i)
        block.left[i] = block.right[i] = std::sin(i * 0.5);
    unit.ProcessBlock(block, 2048);
    EXPECT_EQ(block.left[1000], std::sin(1000 * 0.5));
    unit.SetBlockSize(2048);
    unit.ProcessBlock(block, 2048);
    EXPECT_NE(block.left[1000], std::sin(1000 * 0.5));
}

namespace {

// A one-sided pulse of 0.5 for 0.1 s, then `silence` frames of quiet input, through the unit in
// blocks of `block`; returns the output.
std::vector<double> PulseThenQuiet(int block, int silence, double quiet = 0.0)
{
    DumpExpand unit;
    unit.SetSampleRate(44100.0);
    unit.SetBlockSize(block);
    const int total = 4410 + silence;
    std::vector<double> out;
    StereoBuffer b(block);
    for (int start = 0; start < total; start += block) {
        const int n = std::min(block, total - start);
        for (int i = 0; i < n; ++i)
            b.left[i] = b.right[i] = start + i < 4410 ? 0.5 : quiet;
        unit.ProcessBlock(b, n);
        out.insert(out.end(), b.left, b.left + n);
    }
    return out;
}

} // namespace

// The high-pass at rest rings on for a quarter second after a one-sided pulse. Once the input
// has been quiet for 20 ms, the ring fades out over 10 ms and the output is exact silence, in
// blocks of any length; a sound that comes back starts from filters at rest.
TEST(DumpExpand, RingAfterTheInputFallsQuietFadesOut)
{
    const std::vector<double> out = PulseThenQuiet(64, 13230);
    const int end = 4410;
    EXPECT_GT(std::fabs(out[end + 800]), 0.05); // still ringing within the hold, untouched
    for (int i = end + 1323; i < static_cast<int>(out.size()); ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0.0) << i;
    for (int i = end + 882; i < end + 1323; ++i) // the fade never lifts the ring
        ASSERT_LE(std::fabs(out[static_cast<size_t>(i)]),
                  std::fabs(out[static_cast<size_t>(end + 881)]) + 1e-9);
    EXPECT_EQ(PulseThenQuiet(1000, 13230), out);
    EXPECT_EQ(PulseThenQuiet(1, 13230), out);

    // Input just above the quiet level keeps the filters' ring.
    const std::vector<double> faint = PulseThenQuiet(64, 13230, 2e-6);
    EXPECT_GT(std::fabs(faint[static_cast<size_t>(end + 4000)]), 1e-3);

    // After the restart a fresh pulse comes out as from a fresh unit.
    DumpExpand used;
    DumpExpand fresh;
    StereoBuffer a(512);
    StereoBuffer b(512);
    for (int k = 0; k < 20; ++k) { // 0.5 for 512 frames, then quiet well past the restart
        for (int i = 0; i < 512; ++i)
            a.left[i] = a.right[i] = k == 0 ? 0.5 : 0.0;
        used.ProcessBlock(a, 512);
    }
    for (int i = 0; i < 512; ++i)
        a.left[i] = a.right[i] = b.left[i] = b.right[i] = std::sin(i * 0.05);
    used.ProcessBlock(a, 512);
    fresh.ProcessBlock(b, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(a.left[i], b.left[i]) << i;
}
