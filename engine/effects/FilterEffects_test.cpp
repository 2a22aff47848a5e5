// Properties every filter-based effect unit shares: finite output whatever the knobs and the
// sample rate, the end of the bypass crossfade, and a reset that matches a fresh unit.
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/effects/DumpExpand.h"
#include "engine/effects/Equalizer.h"
#include "engine/effects/FilterUnit.h"
#include "engine/testing/StereoBlockSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Vorelan;

namespace {

// One provider is shared by every test and built on first use.
const DistortionDataProvider& Provider()
{
    static const DistortionDataProvider provider;
    return provider;
}

// Knob settings: variant 0 all 0, 1 all 1, 2 and 3 mixed.
template <typename Unit> struct UnitTraits;

template <> struct UnitTraits<DumpExpand> {
    static std::unique_ptr<DumpExpand> Make() { return std::make_unique<DumpExpand>(); }
    static void Set(DumpExpand& u, int variant) { u.SetPosition(variant & 1 ? 1.0 : 0.0); }
};

template <> struct UnitTraits<Equalizer> {
    static std::unique_ptr<Equalizer> Make() { return std::make_unique<Equalizer>(); }
    // Band b gets 1 when variant + b is odd. Variant 0 gives 0, 1, 0 and variant 1 gives 1, 0, 1,
    // so flipping the low bit swaps every band between -24 and +24 dB.
    static void Set(Equalizer& u, int variant)
    {
        for (int band = 0; band < 3; ++band)
            u.SetBandGain(band, ((variant + band) & 1) ? 1.0 : 0.0);
    }
};

template <> struct UnitTraits<FilterUnit> {
    static std::unique_ptr<FilterUnit> Make()
    {
        auto u = std::make_unique<FilterUnit>();
        u->CreateFilters(Provider());
        return u;
    }
    // x follows bit 0, and y is x flipped when bit 1 is set. Variant 2 gives band-stop A, the 24
    // dB low-pass B (0.6 gives type 3), full cutoff and zero resonance. Variant 3 gives low-pass
    // A, the 12 dB high-pass B, full cutoff, full resonance and speed index 2.
    static void Set(FilterUnit& u, int variant)
    {
        const double x = variant & 1 ? 1.0 : 0.0;
        const double y = variant & 2 ? 1.0 - x : x;
        u.SelectFilterA(y);
        u.SelectFilterB(variant == 2 ? 0.6 : y);
        u.SetCutoff(variant >= 2 ? 1.0 : x);
        u.SetResonance(x);
        u.SetMorph(0.5);
        u.SetDrive(y);
        u.SetTransitionSpeed(x);
    }
};

// The sample-rate reset's sequence.
template <typename Unit> void Rerate(Unit& u, double rate, int block)
{
    // The rate goes in first so the designs are retuned, then the buffers are sized, then the
    // reset ends the glides that the rate change started.
    u.SetSampleRate(rate);
    u.SetBlockSize(block);
    u.ResetFilters();
}

template <typename Unit> class FilterEffect : public ::testing::Test {
};
using Units = ::testing::Types<DumpExpand, Equalizer, FilterUnit>;
TYPED_TEST_SUITE(FilterEffect, Units);

} // namespace

TYPED_TEST(FilterEffect, OutputStaysFiniteForSilenceNoiseAndExtremeKnobs)
{
    using T = UnitTraits<TypeParam>;
    // Each rate and variant gets a fresh unit, so a run that blows up cannot carry its state into
    // the next case.
    for (double rate : {22050.0, 32000.0, 44100.0, 96000.0}) {
        for (int variant = 0; variant < 4; ++variant) {
            auto unit = T::Make();
            Rerate(*unit, rate, 512);
            T::Set(*unit, variant);
            StereoBuffer block(512);
            unsigned seed = 11;
            double peak = 0.0;
            // 8 silent blocks, then 24 blocks of noise at amplitude 4, then 8 blocks of a DC step,
            // with the knobs thrown at block 20 while noise plays.
            for (int b = 0; b < 40; ++b) {
                if (b < 8)
                    block.Clear(512);
                else if (b < 32)
                    Vorelan::testing::FillNoise(block, 512, seed, 4.0);
                else
                    for (int i = 0; i < 512; ++i)
                        block.left[i] = block.right[i] = 1.0; // DC step
                if (b == 20) // knobs thrown to the other end mid-stream
                    T::Set(*unit, variant ^ 1);
                unit->ProcessBlock(block, 512);
                for (int i = 0; i < 512; ++i) {
                    ASSERT_TRUE(std::isfinite(block.left[i]) && std::isfinite(block.right[i]))
                        << rate << " variant " << variant << " block " << b;
                    peak = std::max({peak, std::abs(block.left[i]), std::abs(block.right[i])});
                }
            }
            // Finite output is not enough: the peak over all 40 blocks must also stay below 1000.
            EXPECT_LT(peak, 1000.0) << rate << " variant " << variant;
        }
    }
}

TYPED_TEST(FilterEffect, FinishedBypassLeavesBlocksUntouched)
{
    auto unit = UnitTraits<TypeParam>::Make();
    UnitTraits<TypeParam>::Set(*unit, 3);
    unit->SetBypass(true);
    StereoBuffer block(256);
    unsigned seed = 3;
    for (int b = 0; b < 2; ++b) { // 512 frames: the 500-step ramp ends in the second block
        Vorelan::testing::FillNoise(block, 256, seed);
        unit->ProcessBlock(block, 256);
    }
    EXPECT_TRUE(unit->IsFullyBypassed());
    Vorelan::testing::FillNoise(block, 256, seed);
    StereoBuffer copy(256);
    // The fresh noise is copied so that the next processed block can be compared bit for bit.
    for (int i = 0; i < 256; ++i) {
        copy.left[i] = block.left[i];
        copy.right[i] = block.right[i];
    }
    unit->ProcessBlock(block, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(block.left[i] == copy.left[i] && block.right[i] == copy.right[i]);

    // Switched back on, the ramp rises again and the unit filters once more.
    unit->SetBypass(false);
    // Three 256-frame blocks are 768 frames, longer than the 500-step ramp, so the fade gain ends
    // at exactly 1.
    for (int b = 0; b < 3; ++b)
        unit->ProcessBlock(block, 256);
    EXPECT_EQ(unit->GetFadeGain(), 1.0);
}

TYPED_TEST(FilterEffect, ResetUnitBehavesLikeAFreshOne)
{
    using T = UnitTraits<TypeParam>;
    // Two units with the same knobs that see the same frame count differ only in filter history:
    // one gets noise, the other silence.
    auto used = T::Make();
    auto fresh = T::Make();
    T::Set(*used, 2);
    T::Set(*fresh, 2);
    StereoBuffer a(512), b(512);
    unsigned seed = 9;
    for (int n = 0; n < 8; ++n) { // same number of frames: the glides and smoothers match
        Vorelan::testing::FillNoise(a, 512, seed);
        b.Clear(512);
        used->ProcessBlock(a, 512);
        fresh->ProcessBlock(b, 512);
    }
    // After both resets the history is cleared and the glides are ended, so the same sine must
    // give bit-identical output from the first sample on.
    used->ResetFilters();
    fresh->ResetFilters();
    for (int n = 0; n < 4; ++n) {
        for (int i = 0; i < 512; ++i)
            a.left[i] = a.right[i] = b.left[i] = b.right[i] = std::sin(0.05 * (n * 512 + i));
        used->ProcessBlock(a, 512);
        fresh->ProcessBlock(b, 512);
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE(a.left[i] == b.left[i] && a.right[i] == b.right[i]) << n << " " << i;
    }
}
