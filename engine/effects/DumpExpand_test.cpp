#include "engine/effects/DumpExpand.h"
#include "engine/testing/StereoBlockSignals.h"

#include <gtest/gtest.h>

#include <cmath>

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
