// Every effect unit of the chain through silence, noise and extreme settings, and the reset
// contract: a reset unit behaves like a fresh one with the same settings.
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/effects/DumpExpand.h"
#include "engine/effects/Equalizer.h"
#include "engine/effects/FilterUnit.h"
#include "engine/effects/Phaser.h"
#include "engine/effects/RingModulator.h"
#include "engine/effects/Saturator.h"
#include "engine/effects/SoftKneeLimiter.h"
#include "engine/effects/TempoDelay.h"
#include "engine/testing/SilentPathStory.h"
#include "platform/crt/CrtRandom.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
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

namespace {

const DistortionDataProvider& SharedProvider()
{
    static const DistortionDataProvider provider;
    return provider;
}

// The full process and the silent path of a block unit, as the effect chain calls them.
template <class Unit> void ProcessFull(Unit& unit, StereoBuffer& io, int frames)
{
    unit.ProcessBlock(io, frames);
}
template <class Unit> bool PassBySilentPath(Unit& unit, int frames)
{
    if constexpr (std::is_same_v<Unit, RingModulator>) {
        unit.PassSilence(frames);
        return true;
    } else {
        return unit.PassSilence(frames);
    }
}

template <class Unit, class Steer>
int Story(Unit& full, Unit& skipping, const std::string& story, Steer steer)
{
    return Vorelan::testing::RunSilentPathStory(full, skipping, story, steer, ProcessFull<Unit>,
                                                PassBySilentPath<Unit>);
}

// Rings after noise, glides, smoothers and switch fades running through the silence.
const std::string kStory = "ssscsstctnssscssnsctttsscss";

} // namespace

// Each unit's silent path moves on exactly what its full process moves over silence (glides,
// smoothing, sweeps, carrier phases, fades, the sweep filter's quiet restart, the delay's
// positions), and refuses while the unit still sounds: every later output is the same.
TEST(SilentPath, FilterUnitMatchesTheFullProcess)
{
    for (double typeB : {0.0, 0.6, 1.0}) {
        FilterUnit full, skipping;
        for (FilterUnit* unit : {&full, &skipping}) {
            unit->CreateFilters(SharedProvider());
            unit->SetBlockSize(kBlock);
            unit->SelectFilterB(typeB);
            unit->SetDrive(0.6);
            unit->SetMorph(0.3);
        }
        const auto steer = [](FilterUnit& unit, int change) {
            unit.SetCutoff(0.2 + 0.1 * change);
            unit.SetResonance(0.5);
            unit.SetMorph(change % 2 ? 0.9 : 0.1);
            unit.SetBypass(change == 1);
            if (change == 3)
                unit.SelectFilterA(0.7);
        };
        EXPECT_GE(Story(full, skipping, kStory, steer), 8) << typeB;
    }
}

TEST(SilentPath, RingModulatorMatchesTheFullProcessInEveryMode)
{
    for (double waveform : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        RingModulator full, skipping;
        for (RingModulator* unit : {&full, &skipping}) {
            unit->SetAmount(0.7);
            unit->SetFrequency(0.3);
            unit->SetWaveform(waveform);
        }
        const auto steer = [](RingModulator& unit, int change) {
            unit.SetAmount(0.2 + 0.2 * change);
            unit.SetFrequency(0.9 - 0.2 * change);
            unit.SetBypass(change == 1 || change == 3);
        };
        EXPECT_GE(Story(full, skipping, kStory, steer), 15) << waveform;
    }
}

TEST(SilentPath, PhaserMatchesTheFullProcess)
{
    Phaser full, skipping;
    for (Phaser* unit : {&full, &skipping}) {
        unit->SetDepth(0.6);
        unit->SetFeedback(0.7);
        unit->SetRate(0.3);
    }
    const auto steer = [](Phaser& unit, int change) {
        unit.SetDepth(change % 2 ? 0.9 : 0.2);
        unit.SetRate(0.1 * change);
        unit.SetBypass(change == 1);
    };
    EXPECT_GE(Story(full, skipping, kStory, steer), 5);
}

TEST(SilentPath, EqualizerMatchesTheFullProcess)
{
    Equalizer full, skipping;
    const auto steer = [](Equalizer& unit, int change) {
        unit.SetBandGain(change % 3, 0.9 - 0.15 * change);
        unit.SetBypass(change == 1);
    };
    EXPECT_GE(Story(full, skipping, kStory, steer), 5);
}

// Quiet input restarts the filters after 30 ms: on a long block, inside a short one, and after
// input that is quiet without being silence.
TEST(SilentPath, SweepFilterMatchesTheFullProcessThroughItsQuietRestart)
{
    DumpExpand full, skipping;
    const auto steer = [](DumpExpand& unit, int change) {
        unit.SetPosition(change % 2 ? 0.8 : 0.3);
        unit.SetBypass(change == 3);
    };
    EXPECT_GE(Story(full, skipping, kStory + "nssssnqqsssstttttttttttttttttcss", steer), 10);
}

TEST(SilentPath, SaturatorsMatchTheFullProcess)
{
    for (int type : {0, 1}) {
        Saturator full(type), skipping(type);
        for (Saturator* unit : {&full, &skipping}) {
            unit->AssignCurve(SharedProvider());
            unit->SetAmount(0.4);
        }
        const auto steer = [](Saturator& unit, int change) { unit.SetAmount(0.3 * change); };
        EXPECT_GE(Story(full, skipping, kStory, steer), 8) << type;
    }
}

// Without feedback a line holds its input for one delay; once it has written zeros over the
// whole delay, also after the delay changed, it is known to be silent again.
TEST(SilentPath, TempoDelayMatchesTheFullProcessAndFindsItsLinesSilentAgain)
{
    TempoDelay full, skipping;
    for (TempoDelay* unit : {&full, &skipping}) {
        unit->SetSampleRate(44100.0);
        unit->SetAmount(0.5);
        unit->SetFeedback(0.0);
        unit->SetDamping(0.5);
        unit->SetTempo(2000.0); // 1323 frames
    }
    const auto steer = [](TempoDelay& unit, int change) {
        unit.SetTempo(change % 2 ? 3000.0 : 1500.0 + 100.0 * change);
        unit.SetSpread(0.2 * change);
    };
    // Changes alternate a longer and a shorter delay. Noise before a shortening stays in the
    // line beyond the new delay and sounds again once it grows; the positions the silent path
    // leaves show in which frames a shorter delay plays what is in the line.
    EXPECT_GE(Story(full, skipping, "ssnsssssscncsssscssssnctssscnssscns", steer), 5);

    TempoDelay ringing;
    ringing.SetSampleRate(44100.0);
    ringing.SetFeedback(0.5);
    StereoBuffer io(kBlock);
    io.left[0] = 1.0;
    ringing.ProcessBlock(io, kBlock);
    EXPECT_FALSE(ringing.PassSilence(kBlock));
}

TEST(SilentPath, LimiterMatchesTheFullProcess)
{
    SoftKneeLimiter full, skipping;
    const auto steer = [](SoftKneeLimiter& unit, int change) {
        unit.SetThreshold(change % 2 ? 0.01 : 0.4);
        unit.SetMode(change == 2 ? 0.0 : 1.0);
    };
    const auto process = [](SoftKneeLimiter& unit, StereoBuffer& io, int frames) {
        for (int i = 0; i < frames; ++i)
            unit.ProcessFrame(io.left[i], io.right[i]);
    };
    const auto pass = [](SoftKneeLimiter& unit, int frames) { return unit.PassSilence(frames); };
    EXPECT_GE(Vorelan::testing::RunSilentPathStory(full, skipping, kStory, steer, process, pass),
              15);
    EXPECT_EQ(full.knee, skipping.knee);
    EXPECT_EQ(full.lower, skipping.lower);
    EXPECT_EQ(full.upper, skipping.upper);
}
