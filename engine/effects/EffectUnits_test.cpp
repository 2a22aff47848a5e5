// Every effect unit of the chain through silence, noise and extreme settings, and the reset
// contract: a reset unit behaves like a fresh one with the same settings.
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/effects/Phaser.h"
#include "engine/effects/RingModulator.h"
#include "engine/effects/Saturator.h"
#include "engine/effects/SoftKneeLimiter.h"
#include "engine/effects/TempoDelay.h"
#include "platform/crt/CrtRandom.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace Vorelan;

namespace {

constexpr int kBlock = 512;

// Knob values the setters may meet: the range's ends, beyond it, and not a number at all.
const double kExtremeKnobs[] = {0.0,
                                1.0,
                                0.5,
                                -1e9,
                                1e9,
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};

template <class Unit> struct Traits;

template <> struct Traits<RingModulator> {
    static void Configure(RingModulator& unit, double knob)
    {
        unit.SetSampleRate(44100.0);
        unit.SetAmount(knob);
        unit.SetFrequency(knob);
        unit.SetWaveform(knob);
    }
    static void Process(RingModulator& unit, StereoBuffer& io) { unit.ProcessBlock(io, kBlock); }
};

template <> struct Traits<Phaser> {
    static void Configure(Phaser& unit, double knob)
    {
        unit.SetDepth(knob);
        unit.SetFeedback(knob);
        unit.SetRate(knob);
    }
    static void Process(Phaser& unit, StereoBuffer& io) { unit.ProcessBlock(io, kBlock); }
};

template <> struct Traits<TempoDelay> {
    static void Configure(TempoDelay& unit, double knob)
    {
        unit.SetSampleRate(44100.0);
        unit.SetAmount(knob);
        unit.SetFeedback(knob);
        unit.SetDamping(knob);
        unit.SetSpread(knob);
        unit.SetTempo(knob * 1000.0);
    }
    static void Process(TempoDelay& unit, StereoBuffer& io) { unit.ProcessBlock(io, kBlock); }
};

template <> struct Traits<Saturator> {
    static const DistortionDataProvider& Provider()
    {
        static const DistortionDataProvider provider;
        return provider;
    }
    static void Configure(Saturator& unit, double knob)
    {
        unit.AssignCurve(Provider());
        unit.SetAmount(knob);
    }
    static void Process(Saturator& unit, StereoBuffer& io) { unit.ProcessBlock(io, kBlock); }
};

template <> struct Traits<SoftKneeLimiter> {
    static void Configure(SoftKneeLimiter& unit, double knob)
    {
        unit.SetThreshold(knob);
        unit.SetMode(1.0);
        unit.Reset(); // settled at the new level, as a limiter built with it
    }
    static void Process(SoftKneeLimiter& unit, StereoBuffer& io)
    {
        for (int i = 0; i < kBlock; ++i)
            unit.ProcessFrame(io.left[i], io.right[i]);
    }
};

template <class Unit> std::unique_ptr<Unit> Make()
{
    if constexpr (std::is_same_v<Unit, Saturator>)
        return std::make_unique<Saturator>(0);
    else
        return std::make_unique<Unit>();
}

void FillNoise(StereoBuffer& io, crt::CrtRandom& random, double level)
{
    for (int i = 0; i < kBlock; ++i) {
        io.left[i] = level * crt::WhiteNoise(random);
        io.right[i] = level * crt::WhiteNoise(random);
    }
}

::testing::AssertionResult AllFinite(const StereoBuffer& io)
{
    for (int i = 0; i < kBlock; ++i)
        if (!std::isfinite(io.left[i]) || !std::isfinite(io.right[i]))
            return ::testing::AssertionFailure() << "frame " << i << " is not finite";
    return ::testing::AssertionSuccess();
}

template <class Unit> class EffectUnit : public ::testing::Test {
};
using Units = ::testing::Types<RingModulator, Phaser, TempoDelay, Saturator, SoftKneeLimiter>;
TYPED_TEST_SUITE(EffectUnit, Units);

} // namespace

TYPED_TEST(EffectUnit, SilenceStaysSilent)
{
    auto unit = Make<TypeParam>();
    Traits<TypeParam>::Configure(*unit, 0.8);
    StereoBuffer io(kBlock);
    for (int b = 0; b < 20; ++b) {
        io.Clear(kBlock);
        Traits<TypeParam>::Process(*unit, io);
        ASSERT_TRUE(AllFinite(io));
        for (int i = 0; i < kBlock; ++i)
            ASSERT_LT(std::fabs(io.left[i]) + std::fabs(io.right[i]), 1e-9) << i;
    }
}

TYPED_TEST(EffectUnit, NoiseAndExtremeSettingsGiveFiniteOutput)
{
    crt::CrtRandom random(42);
    for (double knob : kExtremeKnobs) {
        auto unit = Make<TypeParam>();
        Traits<TypeParam>::Configure(*unit, 0.7);
        Traits<TypeParam>::Configure(*unit, knob);
        StereoBuffer io(kBlock);
        for (int b = 0; b < 200; ++b) {
            FillNoise(io, random, b % 2 ? 1.0 : 1000.0);
            Traits<TypeParam>::Process(*unit, io);
            ASSERT_TRUE(AllFinite(io)) << "knob " << knob << " block " << b;
        }
    }
}

// A single NaN sample from upstream passes through but never sticks in a unit's state.
TYPED_TEST(EffectUnit, NanInputDoesNotLatch)
{
    auto unit = Make<TypeParam>();
    Traits<TypeParam>::Configure(*unit, 0.9);
    StereoBuffer io(kBlock);
    crt::CrtRandom random(1);
    FillNoise(io, random, 0.5);
    io.left[10] = std::numeric_limits<double>::quiet_NaN();
    Traits<TypeParam>::Process(*unit, io);
    for (int b = 0; b < 400; ++b) { // long enough for every echo of the delay
        FillNoise(io, random, 0.5);
        Traits<TypeParam>::Process(*unit, io);
        ASSERT_TRUE(AllFinite(io)) << "block " << b;
    }
}

TYPED_TEST(EffectUnit, ResetUnitBehavesLikeAFreshOne)
{
    crt::CrtRandom random(7);
    auto used = Make<TypeParam>();
    Traits<TypeParam>::Configure(*used, 0.6);
    StereoBuffer io(kBlock);
    for (int b = 0; b < 30; ++b) {
        FillNoise(io, random, 0.8);
        Traits<TypeParam>::Process(*used, io);
    }
    used->Reset();

    auto fresh = Make<TypeParam>();
    Traits<TypeParam>::Configure(*fresh, 0.6);
    StereoBuffer a(kBlock), b(kBlock);
    for (int block = 0; block < 5; ++block) {
        FillNoise(a, random, 0.8);
        std::copy(a.left, a.left + kBlock, b.left);
        std::copy(a.right, a.right + kBlock, b.right);
        Traits<TypeParam>::Process(*used, a);
        Traits<TypeParam>::Process(*fresh, b);
        for (int i = 0; i < kBlock; ++i) {
            ASSERT_EQ(a.left[i], b.left[i]) << "block " << block << " frame " << i;
            ASSERT_EQ(a.right[i], b.right[i]) << "block " << block << " frame " << i;
        }
    }
}
