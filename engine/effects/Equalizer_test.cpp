/*
 * Checks the equalizer through its public calls: the knob-to-decibel mapping read back from each
 * shelf design's gain parameter, the measured sine gain of flat and single-band settings, and how
 * blocks longer than the work buffer are handled.
 */
#include "engine/effects/Equalizer.h"
#include "engine/testing/StereoBlockSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using Vorelan::Equalizer;
using Vorelan::StereoBuffer;
using Vorelan::testing::BlockSineGain;
using Vorelan::testing::Db;

namespace {

// Reads the gain in dB held in the parameter set of the band's design, found by looking up the
// position of the gain id in that set.
double GainDb(const Equalizer& unit, int band)
{
    const Dsp::SmoothedFilterDesign* d = unit.GetDesign(band);
    return d->GetParams()[d->FindParamIndex(Dsp::idGain)];
}

// Measures the unit's sine gain at `hz` with BlockSineGain, which feeds blocks through
// ProcessBlock; the tests turn the ratio into dB with Db.
double Gain(Equalizer& unit, double hz, double rate = 44100.0)
{
    return BlockSineGain([&](StereoBuffer& b, int n) { unit.ProcessBlock(b, n); }, hz, rate);
}

} // namespace

// Knob x maps to -24 + 48x dB: 0 gives -24, 0.5 gives 0, 1 gives 24 and 0.75 gives 12. Before any
// call, each shelf sits at -6 dB.
TEST(Equalizer, KnobsMapToShelfGainsAndStartAtMinusSix)
{
    Equalizer unit;
    for (int band = 0; band < 3; ++band)
        EXPECT_EQ(GainDb(unit, band), -6.0);
    unit.SetBandGain(Equalizer::kMid, 0.0);
    EXPECT_EQ(GainDb(unit, Equalizer::kMid), -24.0);
    unit.SetBandGain(Equalizer::kMid, 0.5);
    EXPECT_EQ(GainDb(unit, Equalizer::kMid), 0.0);
    unit.SetBandGain(Equalizer::kMid, 1.0);
    EXPECT_EQ(GainDb(unit, Equalizer::kMid), 24.0);
    unit.SetBandGain(Equalizer::kLow, 0.75);
    EXPECT_EQ(GainDb(unit, Equalizer::kLow), 12.0);
    EXPECT_EQ(unit.GetBandGain(Equalizer::kLow), 0.75);
    // Unknown bands and NaN knobs change nothing.
    unit.SetBandGain(3, 0.0);
    unit.SetBandGain(-1, 0.0);
    unit.SetBandGain(Equalizer::kHigh, std::nan(""));
    // The high shelf was never set, so after the NaN knob it still reads the starting -6 dB.
    EXPECT_EQ(GainDb(unit, Equalizer::kHigh), -6.0);
}

TEST(Equalizer, FlatAtZeroDecibelsAndEachBandLiftsItsRange)
{
    Equalizer flat;
    for (int band = 0; band < 3; ++band)
        flat.SetBandGain(band, 0.5);
    for (double hz : {60.0, 400.0, 2000.0, 9000.0})
        EXPECT_NEAR(Db(Gain(flat, hz)), 0.0, 1e-3) << hz;

    Equalizer bass;
    bass.SetBandGain(Equalizer::kLow, 0.75);
    bass.SetBandGain(Equalizer::kMid, 0.5);
    bass.SetBandGain(Equalizer::kHigh, 0.5);
    EXPECT_NEAR(Db(Gain(bass, 30.0)), 12.0, 0.1);
    EXPECT_NEAR(Db(Gain(bass, 400.0)), 6.0, 0.1); // half the gain at the cutoff
    EXPECT_NEAR(Db(Gain(bass, 12000.0)), 0.0, 0.05);

    Equalizer mid;
    mid.SetBandGain(Equalizer::kLow, 0.5);
    mid.SetBandGain(Equalizer::kMid, 0.0);
    mid.SetBandGain(Equalizer::kHigh, 0.5);
    // The mid band is 1500 Hz wide around 2000 Hz, so its edges are 1250 and 2750 Hz; their
    // geometric mean, about 1854 Hz, is where the cut is measured.
    const double centre = std::sqrt(1250.0 * 2750.0);
    EXPECT_NEAR(Db(Gain(mid, centre)), -24.0, 0.2);
    EXPECT_NEAR(Db(Gain(mid, 40.0)), 0.0, 0.05);

    Equalizer treble;
    treble.SetBandGain(Equalizer::kLow, 0.5);
    treble.SetBandGain(Equalizer::kMid, 0.5);
    treble.SetBandGain(Equalizer::kHigh, 1.0);
    EXPECT_NEAR(Db(Gain(treble, 18000.0)), 24.0, 0.5);
    EXPECT_NEAR(Db(Gain(treble, 100.0)), 0.0, 0.05);
}

TEST(Equalizer, LongBlockPassesUnchanged)
{
    Equalizer unit;
    // 1500 frames exceed a fresh unit's work buffer, so the first call leaves the block as it is.
    // SetBlockSize(1500) then lets the second call equalise it, and the -6 dB start gains change
    // the level.
    StereoBuffer block(1500);
    for (int i = 0; i < 1500; ++i)
        block.left[i] = block.right[i] = 0.5;
    unit.ProcessBlock(block, 1500);
    EXPECT_EQ(block.left[1499], 0.5);
    unit.SetBlockSize(1500);
    unit.ProcessBlock(block, 1500);
    EXPECT_NE(block.left[1499], 0.5);
}
