#include "engine/modulation/AdsrEnvelope.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::AdsrEnvelope;

namespace {

// Steps until the stage changes away from `from`; returns the number of steps taken.
int StepsInStage(AdsrEnvelope& env, int from, int limit = 1 << 22)
{
    int steps = 0;
    while (env.GetStage() == from && steps < limit) {
        env.NextSample();
        ++steps;
    }
    return steps;
}

// Duration 0.2 gives a time scale of 1 s, so normalised times read as seconds.
AdsrEnvelope MakeEnvelope(double attack, double decay, double sustain, double release)
{
    AdsrEnvelope env("Volume Envelope");
    env.SetTimeScale(0.2);
    env.SetAttack(attack);
    env.SetDecay(decay);
    env.SetSustain(sustain);
    env.SetRelease(release);
    return env;
}

} // namespace

TEST(AdsrEnvelope, ConstructedValuesAndCurveRatios)
{
    AdsrEnvelope env("Filter Envelope");
    EXPECT_EQ(env.GetName(), "Filter Envelope");
    EXPECT_EQ(env.GetStage(), AdsrEnvelope::kIdle);
    EXPECT_EQ(env.GetLevel(), 0.0);
    EXPECT_EQ(env.GetSustain(), 1.0);
    EXPECT_EQ(env.GetTimeScale(), 0.2);
    EXPECT_NEAR(env.GetAttackRatio(), 0.54000198, 1e-8);
    EXPECT_NEAR(env.GetDecayReleaseRatio(), 0.10800198, 1e-8);
    env.SetCurve(0.0);
    EXPECT_NEAR(env.GetAttackRatio(), 1.9800523e-6, 1e-15);
    env.SetCurve(1.0);
    EXPECT_NEAR(env.GetAttackRatio(), 20.0000019800523, 1e-12);
    EXPECT_NEAR(env.GetDecayReleaseRatio(), 4.0000019800523, 1e-12);
}

TEST(AdsrEnvelope, TimeScaleIsFiveTimesDurationWithAFloor)
{
    AdsrEnvelope env("Volume Envelope");
    env.SetAttack(0.5);
    env.SetTimeScale(0.0);
    EXPECT_DOUBLE_EQ(env.GetTimeScale(), 0.005);
    EXPECT_DOUBLE_EQ(env.GetAttackSamples(), 0.5 * 0.005 * 44100.0);
    env.SetTimeScale(0.4);
    EXPECT_DOUBLE_EQ(env.GetTimeScale(), 2.0);
    EXPECT_DOUBLE_EQ(env.GetAttackSamples(), 0.5 * 2.0 * 44100.0);
}

// Segment lengths in samples follow the rate, so their lengths in seconds stay the same, also
// when the rate changes after the times were set.
TEST(AdsrEnvelope, SegmentLengthsFollowTheSampleRate)
{
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0}) {
        SCOPED_TRACE(rate);
        AdsrEnvelope env = MakeEnvelope(0.01, 0.05, 0.0, 0.02);
        env.SetSampleRate(rate);
        EXPECT_DOUBLE_EQ(env.GetAttackSamples(), 0.01 * rate);
        EXPECT_DOUBLE_EQ(env.GetDecaySamples(), 0.05 * rate);
        EXPECT_DOUBLE_EQ(env.GetReleaseSamples(), 0.02 * rate);

        env.Trigger();
        EXPECT_NEAR(StepsInStage(env, AdsrEnvelope::kAttack), 0.01 * rate, 1.0);
        EXPECT_EQ(env.GetLevel(), 1.0);
        // The decay aims at sustain - ratio, so reaching sustain 0 takes its whole length.
        EXPECT_NEAR(StepsInStage(env, AdsrEnvelope::kDecay), 0.05 * rate, 1.0);
        EXPECT_EQ(env.GetLevel(), 0.0);

        env.SetSustain(1.0);
        env.Trigger();
        StepsInStage(env, AdsrEnvelope::kAttack);
        StepsInStage(env, AdsrEnvelope::kDecay);
        env.Release();
        EXPECT_NEAR(StepsInStage(env, AdsrEnvelope::kRelease), 0.02 * rate, 1.0);
        EXPECT_EQ(env.GetStage(), AdsrEnvelope::kIdle);
        EXPECT_EQ(env.GetLevel(), 0.0);
    }
}

TEST(AdsrEnvelope, AttackFollowsItsExponentialCurve)
{
    // level_k = (1 + r)(1 - c^k) with c^n = r / (1 + r): halfway the level is
    // (1 + r)(1 - sqrt(r / (1 + r))).
    for (double rate : {44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        AdsrEnvelope env = MakeEnvelope(0.02, 0.1, 0.5, 0.1);
        env.SetSampleRate(rate);
        const double r = env.GetAttackRatio();
        const int half = static_cast<int>(0.01 * rate);
        env.Trigger();
        for (int i = 0; i < half; ++i)
            env.NextSample();
        EXPECT_NEAR(env.GetLevel(), (1.0 + r) * (1.0 - std::sqrt(r / (1.0 + r))), 1e-9);
    }
}

// Attack and decay of length 0 jump in one step; a release of 0 takes the shortest release.
TEST(AdsrEnvelope, ZeroLengthSegmentsJumpInOneStep)
{
    AdsrEnvelope env = MakeEnvelope(0.0, 0.0, 0.4, 0.0);
    env.Trigger();
    EXPECT_EQ(env.NextSample(), 1.0);
    EXPECT_EQ(env.GetStage(), AdsrEnvelope::kDecay);
    EXPECT_EQ(env.NextSample(), 0.4);
    EXPECT_EQ(env.GetStage(), AdsrEnvelope::kSustain);
    EXPECT_DOUBLE_EQ(env.NextSample(), 0.4);
    env.Release();
    EXPECT_NEAR(StepsInStage(env, AdsrEnvelope::kRelease),
                AdsrEnvelope::kShortestReleaseSeconds * 44100.0, 1.0);
    EXPECT_EQ(env.GetLevel(), 0.0);
}

// A release never ends the sound sooner than the shortest release, from whatever level and at
// whatever rate, and falls along a gentle curve (no step larger than a straight fade's 1.5 times);
// a set release that lasts longer from its level runs exactly its own curve.
TEST(AdsrEnvelope, ReleaseTakesAtLeastTheShortestTime)
{
    struct Case {
        const char* what;
        double release; // seconds at full level
        double curve;
        double sustain; // the level the release starts from
        double rate;
        bool ownCurve; // the set release runs unchanged
    };
    const Case cases[] = {
        {"release 0 from half level", 0.0, 0.3, 0.5, 44100.0, false},
        {"release 0 at 96 kHz", 0.0, 0.3, 0.5, 96000.0, false},
        {"drum tail: short release from a low level", 0.03, 0.6, 0.05, 44100.0, false},
        {"drum tail at 48 kHz", 0.03, 0.6, 0.05, 48000.0, false},
        {"strongly bent curve from a low level", 0.004, 0.0, 0.02, 44100.0, false},
        {"full level, set release longer", 0.03, 0.6, 1.0, 44100.0, true},
        {"full level, curve 0", 0.1, 0.0, 1.0, 48000.0, true},
        {"low level, long release", 1.0, 0.3, 0.05, 44100.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsrEnvelope env = MakeEnvelope(0.0, 0.0, c.sustain, c.release);
        env.SetCurve(c.curve);
        env.SetSampleRate(c.rate);
        env.Trigger();
        StepsInStage(env, AdsrEnvelope::kAttack);
        StepsInStage(env, AdsrEnvelope::kDecay);
        ASSERT_EQ(env.GetStage(), AdsrEnvelope::kSustain);
        const double start = env.GetLevel();
        ASSERT_DOUBLE_EQ(start, c.sustain);
        env.Release();

        const double shortest = AdsrEnvelope::kShortestReleaseSeconds * c.rate;
        const double r = env.GetDecayReleaseRatio();
        const double coef = AdsrEnvelope::Coefficient(env.GetReleaseSamples(), r);
        const double base = -r * (1.0 - coef);
        double own = start; // the set release's own curve
        double previous = start;
        double largestStep = 0.0;
        int steps = 0;
        while (env.GetStage() == AdsrEnvelope::kRelease && steps < (1 << 22)) {
            const double level = env.NextSample();
            own = std::max(0.0, coef * own + base);
            if (c.ownCurve) {
                ASSERT_EQ(level, own) << steps;
            }
            ASSERT_LE(level, previous);
            largestStep = std::max(largestStep, previous - level);
            previous = level;
            ++steps;
        }
        EXPECT_EQ(env.GetLevel(), 0.0);
        EXPECT_GE(steps, shortest - 1.0);
        if (!c.ownCurve) {
            EXPECT_NEAR(steps, shortest, 1.0);
            EXPECT_LE(largestStep, 1.5 * start / shortest);
        }
    }
}

TEST(AdsrEnvelope, FullSustainEndsTheDecayOnItsFirstStep)
{
    AdsrEnvelope env = MakeEnvelope(0.0, 0.5, 1.0, 0.1);
    env.Trigger();
    env.NextSample();
    EXPECT_EQ(env.NextSample(), 1.0);
    EXPECT_EQ(env.GetStage(), AdsrEnvelope::kSustain);
}

TEST(AdsrEnvelope, ReleaseStartsFromTheCurrentLevelInEveryStage)
{
    struct Case {
        const char* what;
        int steps; // after the trigger, at 44.1 kHz: attack 441, decay 2205 steps
        int stage;
    };
    const Case cases[] = {
        {"attack", 200, AdsrEnvelope::kAttack},
        {"decay", 1000, AdsrEnvelope::kDecay},
        {"sustain", 5000, AdsrEnvelope::kSustain},
        {"release", 5000, AdsrEnvelope::kRelease},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsrEnvelope env = MakeEnvelope(0.01, 0.05, 0.5, 0.03);
        env.Trigger();
        for (int i = 0; i < c.steps; ++i)
            env.NextSample();
        if (c.stage == AdsrEnvelope::kRelease) {
            env.Release();
            for (int i = 0; i < 300; ++i)
                env.NextSample();
        }
        ASSERT_EQ(env.GetStage(), c.stage);
        double previous = env.GetLevel();
        ASSERT_GT(previous, 0.0);
        env.Release();
        ASSERT_EQ(env.GetStage(), AdsrEnvelope::kRelease);
        int steps = 0;
        while (env.GetStage() != AdsrEnvelope::kIdle) {
            const double level = env.NextSample();
            ASSERT_LE(level, previous);
            ASSERT_GE(level, 0.0);
            previous = level;
            ASSERT_LE(++steps, 0.03 * 44100 + 1);
        }
        EXPECT_EQ(env.GetLevel(), 0.0);
    }

    AdsrEnvelope idle = MakeEnvelope(0.01, 0.05, 0.5, 0.03);
    idle.Release();
    EXPECT_EQ(idle.GetStage(), AdsrEnvelope::kIdle);
}

TEST(AdsrEnvelope, SustainChangesGlideWhileHeld)
{
    AdsrEnvelope env = MakeEnvelope(0.0, 0.0, 0.5, 0.1);
    env.Trigger();
    env.NextSample();
    env.NextSample();
    ASSERT_EQ(env.GetStage(), AdsrEnvelope::kSustain);
    env.SetSustain(0.8);
    EXPECT_DOUBLE_EQ(env.NextSample(), 0.99 * 0.5 + 0.01 * 0.8);
    for (int i = 0; i < 5000; ++i)
        env.NextSample();
    EXPECT_NEAR(env.GetLevel(), 0.8, 1e-12);
}

TEST(AdsrEnvelope, ResetEnvelopeRunsLikeAFreshOne)
{
    AdsrEnvelope fresh = MakeEnvelope(0.01, 0.02, 0.3, 0.01);
    AdsrEnvelope used = MakeEnvelope(0.01, 0.02, 0.3, 0.01);
    used.Trigger();
    for (int i = 0; i < 1500; ++i)
        used.NextSample();
    used.Release();
    used.NextSample();
    used.Reset();
    EXPECT_EQ(used.GetStage(), AdsrEnvelope::kIdle);
    EXPECT_EQ(used.GetLevel(), 0.0);
    fresh.Trigger();
    used.Trigger();
    for (int i = 0; i < 3000; ++i) {
        if (i == 2500) {
            fresh.Release();
            used.Release();
        }
        ASSERT_EQ(fresh.NextSample(), used.NextSample()) << i;
    }
}

TEST(AdsrEnvelope, OutsideInputsNeverMakeTheLevelNonFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AdsrEnvelope env = MakeEnvelope(0.01, 0.02, 0.3, 0.01);
    for (double bad : {nan, inf, -inf}) {
        env.SetAttack(bad);
        env.SetDecay(bad);
        env.SetSustain(bad);
        env.SetRelease(bad);
        env.SetTimeScale(bad);
        env.SetCurve(bad);
        env.SetSampleRate(bad);
    }
    env.SetSampleRate(0.0);
    env.SetSampleRate(-48000.0);
    EXPECT_EQ(env.GetSampleRate(), 44100.0);
    EXPECT_EQ(env.GetSustain(), 0.3);
    EXPECT_DOUBLE_EQ(env.GetAttackSamples(), 441.0);

    // Out of range normalised values clamp to 0..1.
    AdsrEnvelope wide = MakeEnvelope(-3.0, 1e300, 7.0, 1e300);
    EXPECT_EQ(wide.GetAttackSamples(), 0.0);
    EXPECT_DOUBLE_EQ(wide.GetDecaySamples(), 44100.0);
    EXPECT_EQ(wide.GetSustain(), 1.0);

    for (AdsrEnvelope* e : {&env, &wide}) {
        e->Trigger();
        for (int i = 0; i < 50000; ++i) {
            if (i == 30000)
                e->Release();
            ASSERT_TRUE(std::isfinite(e->NextSample()));
        }
    }
}

TEST(AdsrEnvelope, DisplayMapsSegmentsOntoThirds)
{
    AdsrEnvelope env = MakeEnvelope(0.5, 0.5, 0.4, 0.5);
    double out[AdsrEnvelope::kDisplayPoints];
    env.RenderDisplay(out, 1.0);
    // Attack over int(0.5 / 3 * 116) = 19 points, release from 116 - 19 = 97.
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[115], 0.0);
    for (int i = 1; i < 19; ++i)
        EXPECT_GT(out[i], out[i - 1]) << i;
    EXPECT_NEAR(out[18], 1.0, 0.02);
    // The decay restarts from 1 and falls towards the sustain level.
    EXPECT_LT(out[19], 1.0);
    EXPECT_GT(out[19], 0.9);
    EXPECT_NEAR(out[96], 0.4, 0.05);
    for (int i = 20; i < 97; ++i) {
        EXPECT_LE(out[i], out[i - 1]) << i;
        EXPECT_GE(out[i], 0.4) << i;
    }
    for (int i = 98; i < 115; ++i)
        EXPECT_LE(out[i], out[i - 1]) << i;

    double scaled[AdsrEnvelope::kDisplayPoints];
    env.RenderDisplay(scaled, 41.0);
    for (int i = 0; i < AdsrEnvelope::kDisplayPoints; ++i)
        EXPECT_DOUBLE_EQ(scaled[i], 41.0 * out[i]);
}

TEST(AdsrEnvelope, DisplayStaysInsideItsPoints)
{
    // Extreme settings at a changed rate: nothing is written past the 116 points, every value
    // is finite and within 0..scale.
    for (double t : {0.0, 1.0}) {
        for (double sustain : {0.0, 1.0}) {
            AdsrEnvelope env = MakeEnvelope(t, t, sustain, t);
            env.SetSampleRate(96000.0);
            env.SetCurve(t);
            std::vector<double> out(AdsrEnvelope::kDisplayPoints + 2, -7.0);
            env.RenderDisplay(out.data() + 1, 2.0);
            EXPECT_EQ(out.front(), -7.0);
            EXPECT_EQ(out.back(), -7.0);
            for (int i = 1; i <= AdsrEnvelope::kDisplayPoints; ++i) {
                EXPECT_TRUE(std::isfinite(out[i]));
                EXPECT_GE(out[i], 0.0);
                EXPECT_LE(out[i], 2.0);
            }
        }
    }
}

TEST(AdsrEnvelope, RunLevelsMatchesSteppingFrameByFrame)
{
    // Each case: settings, then a script of chunks; a release or a sustain change may come
    // between chunks. One envelope runs RunLevels chunk by chunk, a twin steps with GetLevel and
    // NextSample; levels and state must agree bit for bit. Where HoldsLevel says so before a
    // chunk, every level of it is the level before and the envelope stays where it was.
    struct Case {
        const char* what;
        double attack, decay, sustain, release;
        int releaseAfter; // chunks before the release, -1 for none
        int sustainAfter; // chunks before the sustain moves to 0.8, -1 for none
        bool trigger;     // false: stays idle
        int chunk;        // frames per RunLevels call
    };
    const Case cases[] = {
        {"whole run in small chunks", 0.002, 0.005, 0.4, 0.003, 20, -1, true, 13},
        {"chunk larger than the attack", 0.001, 0.004, 0.5, 0.002, 10, -1, true, 64},
        {"zero-length segments", 0.0, 0.0, 0.3, 0.0, 3, -1, true, 7},
        {"release during the attack", 0.05, 0.01, 0.5, 0.002, 2, -1, true, 64},
        {"release during the decay", 0.001, 0.05, 0.2, 0.004, 5, -1, true, 32},
        {"full sustain", 0.001, 0.01, 1.0, 0.002, 8, -1, true, 64},
        {"zero sustain", 0.0, 0.002, 0.0, 0.002, 8, -1, true, 64},
        {"sustain glides while held", 0.0, 0.0, 0.5, 0.01, 30, 4, true, 64},
        {"held without release", 0.001, 0.002, 0.6, 0.01, -1, -1, true, 100},
        {"idle", 0.01, 0.01, 0.5, 0.01, 2, -1, false, 64},
        {"single frames", 0.0005, 0.001, 0.5, 0.0005, 100, -1, true, 1},
        {"shortest release from a drum's tail", 0.0, 0.02, 0.0, 0.003, 12, -1, true, 64},
    };
    constexpr int kChunks = 60;
    int heldChunks = 0; // chunks where HoldsLevel was true
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsrEnvelope run = MakeEnvelope(c.attack, c.decay, c.sustain, c.release);
        AdsrEnvelope stepped = MakeEnvelope(c.attack, c.decay, c.sustain, c.release);
        if (c.trigger) {
            run.Trigger();
            stepped.Trigger();
        }
        std::vector<double> levels(static_cast<size_t>(c.chunk));
        for (int n = 0; n < kChunks; ++n) {
            if (n == c.releaseAfter) {
                run.Release();
                stepped.Release();
            }
            if (n == c.sustainAfter) {
                run.SetSustain(0.8);
                stepped.SetSustain(0.8);
            }
            const bool holds = run.HoldsLevel();
            const double levelBefore = run.GetLevel();
            const int stageBefore = run.GetStage();
            run.RunLevels(levels.data(), c.chunk);
            for (int i = 0; i < c.chunk; ++i) {
                ASSERT_EQ(levels[static_cast<size_t>(i)], stepped.GetLevel()) << n << ' ' << i;
                if (holds) {
                    ASSERT_EQ(levels[static_cast<size_t>(i)], levelBefore) << n << ' ' << i;
                }
                stepped.NextSample();
            }
            ASSERT_EQ(run.GetStage(), stepped.GetStage()) << n;
            ASSERT_EQ(run.GetLevel(), stepped.GetLevel()) << n;
            if (holds) {
                ASSERT_EQ(run.GetStage(), stageBefore) << n;
                ASSERT_EQ(run.GetLevel(), levelBefore) << n;
            }
            heldChunks += holds ? 1 : 0;
        }
    }
    EXPECT_GT(heldChunks, 0); // the idle and the held cases hold
}
