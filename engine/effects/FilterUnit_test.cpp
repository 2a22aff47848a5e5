/*
 * Tests FilterUnit through its public calls: how the type knobs round to designs, orders and
 * names, and how cutoff, resonance and transition speed reach the chosen designs. It also checks
 * that the morph ends select A or B by measured gain, that the bypass fade mixes in the saturated
 * input, and that blocks the unit cannot process pass unchanged.
 */
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/effects/FilterUnit.h"
#include "engine/effects/Saturator.h"
#include "engine/testing/StereoBlockSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using Vorelan::FilterUnit;
using Vorelan::StereoBuffer;
using Vorelan::testing::BlockSineGain;
using Vorelan::testing::Db;

namespace {

// One provider is shared by every test and built on first use.
const Vorelan::DistortionDataProvider& Provider()
{
    static const Vorelan::DistortionDataProvider provider;
    return provider;
}

// Reads the stored value of parameter `id` from a design; the id must exist in it.
double Param(const Dsp::SmoothedFilterDesign* d, int id)
{
    return d->GetParams()[d->FindParamIndex(id)];
}

// Measures the unit's sine gain at `hz` by feeding blocks through ProcessBlock; Db turns the ratio
// into decibels.
double Gain(FilterUnit& unit, double hz, double rate = 44100.0)
{
    return BlockSineGain([&](StereoBuffer& b, int n) { unit.ProcessBlock(b, n); }, hz, rate);
}

} // namespace

TEST(FilterUnit, TypeKnobsChooseTheDesigns)
{
    FilterUnit unit;
    unit.CreateFilters(Provider());
    // Type A is floor(3x + 0.5): 0.49 gives floor(1.97) = 1 and 0.5 gives 2. 1.5 gives 5, which is
    // kept as the type while the design falls back to the RBJ low-pass.
    struct CaseA {
        double x;
        int type;
        Dsp::DesignKind kind;
    } casesA[] = {{0.0, 0, Dsp::DesignKind::RbjLowPass},
                  {0.49, 1, Dsp::DesignKind::RbjHighPass},
                  {0.5, 2, Dsp::DesignKind::RbjBandPass1},
                  {1.0, 3, Dsp::DesignKind::RbjBandStop},
                  {1.5, 5, Dsp::DesignKind::RbjLowPass}};
    for (const CaseA& c : casesA) {
        unit.SelectFilterA(c.x);
        EXPECT_EQ(unit.GetTypeA(), c.type) << c.x;
        EXPECT_EQ(unit.GetFilterA()->GetKind(), c.kind) << c.x;
    }
    // Type B is floor(5x + 0.5): 0.1 gives 1, 0.4 gives 2, 0.6 gives 3 and 0.8 gives 4. 1.2 gives
    // 6, which is kept with the 12 dB high-pass and has no name. The order column shows that
    // member order differs from type order.
    struct CaseB {
        double x;
        int type;
        Dsp::DesignKind kind;
        double order;
        const char* name;
    } casesB[] = {
        {0.0, 0, Dsp::DesignKind::ChebyshevIHighPass, 2, "Chebyshev HighPass 12dB"},
        {0.1, 1, Dsp::DesignKind::ChebyshevIHighPass, 4, "Chebyshev HighPass 24dB"},
        {0.4, 2, Dsp::DesignKind::ChebyshevILowPass, 2, "Chebyshev LowPass 12dB"},
        {0.6, 3, Dsp::DesignKind::ChebyshevILowPass, 4, "Chebyshev LowPass 24dB"},
        {0.8, 4, Dsp::DesignKind::ButterworthBandPass, 2, "Butterworth BandPass 12dB"},
        {1.0, 5, Dsp::DesignKind::ButterworthBandStop, 2, "Butterworth BandStop 12dB"},
        {1.2, 6, Dsp::DesignKind::ChebyshevIHighPass, 2, ""}, // kept out of range
    };
    for (const CaseB& c : casesB) {
        unit.SelectFilterB(c.x);
        EXPECT_EQ(unit.GetTypeB(), c.type) << c.x;
        EXPECT_EQ(unit.GetFilterB()->GetKind(), c.kind) << c.x;
        EXPECT_EQ(Param(unit.GetFilterB(), Dsp::idOrder), c.order) << c.x;
        EXPECT_EQ(std::string(Vorelan::FilterBTypeName(c.type)), c.name);
    }
    EXPECT_STREQ(Vorelan::FilterATypeName(2), "RBJ BandPass 1");
    EXPECT_STREQ(Vorelan::FilterATypeName(4), "");
    EXPECT_STREQ(Vorelan::FilterATypeName(-1), "");
    // NaN is ignored, so the type from the 1.5 case stays at 5.
    unit.SelectFilterA(std::nan(""));
    EXPECT_EQ(unit.GetTypeA(), 5);
}

TEST(FilterUnit, KnobsReachTheCurrentFilters)
{
    FilterUnit unit;
    unit.CreateFilters(Provider());
    EXPECT_EQ(Param(unit.GetFilterA(), Dsp::idFrequency), 22040.0); // constructor knobs
    // Cutoff is 10 * 2204^x Hz: 0 gives 10 Hz, and 0.5 gives 10 * sqrt(2204), about 469.47 Hz.
    unit.SetCutoff(0.0);
    EXPECT_NEAR(Param(unit.GetFilterA(), Dsp::idFrequency), 10.0, 1e-9);
    EXPECT_NEAR(Param(unit.GetFilterB(), Dsp::idFrequency), 10.0, 1e-9);
    unit.SetCutoff(0.5);
    EXPECT_NEAR(Param(unit.GetFilterA(), Dsp::idFrequency), 469.4678, 1e-4);

    // Resonance 0.4375 gives Q 0.70711 on the RBJ low-pass. On the Chebyshev it gives a ripple of
    // 0.001 + 11.999 * 0.4375, about 5.25 dB.
    unit.SetResonance(0.4375);
    EXPECT_NEAR(Param(unit.GetFilterA(), Dsp::idQ), 0.70711, 1e-5);
    EXPECT_NEAR(Param(unit.GetFilterB(), Dsp::idRippleDb), 0.001 + 11.999 * 0.4375, 1e-12);
    unit.SelectFilterA(1.0); // band-stop: the knob is the bandwidth
    EXPECT_NEAR(Param(unit.GetFilterA(), Dsp::idBandwidth), 0.70711, 1e-5);
    unit.SelectFilterB(0.8); // Butterworth band-pass: bandwidth in Hz
    EXPECT_NEAR(Param(unit.GetFilterB(), Dsp::idBandwidthHz), 10.0 * std::pow(2204.0, 0.4375),
                1e-9);
    // The newly chosen design also took the stored cutoff knob, through ApplyKnobs.
    EXPECT_NEAR(Param(unit.GetFilterB(), Dsp::idFrequency), 469.4678, 1e-4);

    // Defaults before any call: speed 1 with 512-sample glides.
    EXPECT_EQ(unit.GetTransitionSpeed(), 1);
    EXPECT_EQ(unit.GetTransitionSamples(), 512);
    // Speed index is floor(2x + 0.5): 0.24 gives 0 and 0.25 gives 1. Only index 0 selects 2048
    // samples, and out-of-range knobs land at the ends.
    for (auto [x, speed, samples] : {std::tuple{0.0, 0, 2048},
                                     {0.24, 0, 2048},
                                     {0.25, 1, 512},
                                     {0.8, 2, 512},
                                     {-4.0, 0, 2048},
                                     {9.0, 2, 512}}) {
        unit.SetTransitionSpeed(x);
        EXPECT_EQ(unit.GetTransitionSpeed(), speed) << x;
        EXPECT_EQ(unit.GetFilterA()->GetTransitionSamples(), samples) << x;
        EXPECT_EQ(unit.GetFilterB()->GetTransitionSamples(), samples) << x;
    }
}

TEST(FilterUnit, MorphPicksFilterAOrFilterB)
{
    // A: RBJ low-pass at 1 kHz, Q 0.7071; B: 24 dB Chebyshev high-pass at 1 kHz.
    auto make = [](double morph) {
        auto unit = std::make_unique<FilterUnit>();
        unit->CreateFilters(Provider());
        unit->SelectFilterB(0.1);
        // x = ln 100 / ln 2204 makes 2204^x = 100, so the cutoff is 10 * 100 = 1000 Hz.
        unit->SetCutoff(std::log(100.0) / std::log(2204.0));
        unit->SetResonance(0.4375);
        unit->SetMorph(morph);
        return unit;
    };
    auto a = make(0.0);
    // At its cutoff a Q 0.7071 low-pass is down 3.0103 dB, and at 60 Hz it passes almost
    // unchanged.
    EXPECT_NEAR(Db(Gain(*a, 1000.0)), -3.0103, 0.02);
    EXPECT_NEAR(Db(Gain(*a, 60.0)), 0.0, 0.02);
    EXPECT_NEAR(a->GetMorphState(), 0.0, 1e-12);
    auto b = make(1.0);
    // 60 Hz lies about four octaves under the 1 kHz cutoff of the 24 dB high-pass, so more than 60
    // dB of cut is required.
    EXPECT_LT(Db(Gain(*b, 60.0)), -60.0);
    EXPECT_NEAR(b->GetMorphState(), 1.0, 1e-12);
}

TEST(FilterUnit, FadingOutMixesTheSaturatedInputThenLeavesBlocksAlone)
{
    // Three twins fed the same block: one fades out, one keeps filtering, and a bare saturator
    // configured like the unit's gives the dry part.
    FilterUnit fading, filtering;
    Vorelan::Saturator saturator(1);
    saturator.AssignCurve(Provider());
    saturator.SetBlend(0.25, 4.0);
    saturator.SetAmount(0.7);
    for (FilterUnit* u : {&fading, &filtering}) {
        u->CreateFilters(Provider());
        u->SetCutoff(0.4);
        u->SetDrive(0.7);
    }
    // Bypass is switched on before the first block, so the fade starts at its first sample.
    fading.SetBypass(true);
    StereoBuffer x(600), y(600), dry(600);
    unsigned seed = 5;
    Vorelan::testing::FillNoise(x, 600, seed, 0.8);
    std::memcpy(y.left, x.left, 600 * sizeof(double));
    std::memcpy(y.right, x.right, 600 * sizeof(double));
    std::memcpy(dry.left, x.left, 600 * sizeof(double));
    std::memcpy(dry.right, x.right, 600 * sizeof(double));
    fading.ProcessBlock(x, 600);
    filtering.ProcessBlock(y, 600);
    saturator.ProcessBlock(dry, 600);
    for (int i = 0; i < 600; ++i) {
        // The fade gain is 0.998 at i = 0 and falls by 0.002 per sample to 0.002 at i = 498, then
        // stays at 0. Sample 10, for example, is 0.978 of the filtering twin plus 0.022 of the
        // saturated dry signal.
        const double g = i < 499 ? 0.998 - 0.002 * i : 0.0;
        ASSERT_NEAR(x.left[i], (1 - g) * dry.left[i] + g * y.left[i], 1e-12) << i;
        ASSERT_NEAR(x.right[i], (1 - g) * dry.right[i] + g * y.right[i], 1e-12) << i;
    }
    EXPECT_TRUE(fading.IsFullyBypassed());
    // Fully bypassed: not even the saturator runs.
    Vorelan::testing::FillNoise(x, 600, seed, 0.8);
    const double before = x.left[123];
    fading.ProcessBlock(x, 600);
    EXPECT_EQ(x.left[123], before);
}

TEST(FilterUnit, PassesBlocksItCannotProcess)
{
    // Without CreateFilters the unit has no designs, so even a short block passes unchanged.
    FilterUnit withoutDesigns;
    StereoBuffer block(2048);
    block.left[10] = 0.5;
    withoutDesigns.ProcessBlock(block, 100);
    EXPECT_EQ(block.left[10], 0.5);
    FilterUnit unit;
    unit.CreateFilters(Provider());
    unit.SetCutoff(0.1);
    unit.ProcessBlock(block, 2048); // longer than the 1024-frame scratch buffers
    EXPECT_EQ(block.left[10], 0.5);
    unit.SetBlockSize(2048);
    // Once the scratch buffers hold 2048 frames, the same block is filtered at the low 0.1 cutoff
    // and the sample changes.
    unit.ProcessBlock(block, 2048);
    EXPECT_NE(block.left[10], 0.5);
}
