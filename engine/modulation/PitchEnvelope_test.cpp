/*
 * Checks PitchEnvelope by its outputs: curve landmarks with the default 0.001 s attack and scales
 * of 20, the off switch, a fall that never rises, the display's scaling, the fallback to 1 for
 * non-finite fields or time, bit-for-bit agreement of ValuesAt and HoldsFrom with ValueAt, and how
 * far the lane power strays from std::pow. Each test writes the fields of a fresh envelope
 * directly.
 */
#include "engine/modulation/PitchEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::PitchEnvelope;

TEST(PitchEnvelope, CurveAtItsLandmarks)
{
    struct Case {
        const char* what;
        double amount, decay, power, drop, t, factor;
    };
    // attack is 0.001 s throughout.
    const Case cases[] = {
        {"start of the rise", 1.0, 0.1, 0.002, 0.0, 0.0, 1.0},
        {"halfway up", 1.0, 0.1, 0.002, 0.0, 0.0005, 11.0},
        {"peak", 1.0, 0.1, 0.002, 0.0, 0.001, 21.0},
        {"power 0.002 is exponent 0.04", 0.5, 0.1, 0.002, 0.0, 0.051,
         1.0 + std::pow(0.5, 0.04) * 10.0},
        {"power 1 is exponent 20", 0.5, 0.1, 1.0, 0.0, 0.051, 1.0 + std::pow(0.5, 20.0) * 10.0},
        {"after the fall", 1.0, 0.1, 0.5, 0.0, 0.2, 1.0},
        {"drop at start", 0.0, 0.1, 0.002, 0.5, 0.0, 1.0},
        {"drop halfway", 0.0, 0.1, 0.002, 0.5, 0.0505, 0.75},
        {"drop kept", 0.0, 0.1, 0.002, 0.5, 5.0, 0.5},
        {"full drop reaches 0", 0.0, 0.1, 0.002, 1.0, 0.2, 0.0},
        {"no fall with duration 0", 1.0, 0.0, 0.002, 0.0, 0.001, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PitchEnvelope env;
        env.amount = c.amount;
        env.decay = c.decay;
        env.power = c.power;
        env.drop = c.drop;
        EXPECT_NEAR(env.ValueAt(c.t), c.factor, 1e-9);
    }
}

// The off branch returns a literal 1.0, so exact equality must hold whatever amount and drop are.
TEST(PitchEnvelope, OffGivesExactlyOne)
{
    PitchEnvelope env;
    env.amount = 1.0;
    env.drop = 0.7;
    env.off = true;
    for (double t : {0.0, 0.0005, 0.05, 3.0})
        EXPECT_EQ(env.ValueAt(t), 1.0);
}

// Past the attack both the power curve and the drop term shrink as t grows, so no step may raise
// the value; by 0.4 s the fall that ends at 0.301 s is over and the value holds at 1 - 0.2.
TEST(PitchEnvelope, FallIsMonotonic)
{
    PitchEnvelope env;
    env.amount = 0.8;
    env.decay = 0.3;
    env.power = 0.3;
    env.drop = 0.2;
    double previous = env.ValueAt(env.attack);
    for (double t = env.attack; t < 0.4; t += 1.0 / 44100.0) {
        const double v = env.ValueAt(t);
        ASSERT_LE(v, previous) << t;
        previous = v;
    }
    EXPECT_NEAR(previous, 0.8, 1e-12);
}

// The span is 2.001 s over 198 points, and the expectation restates RenderDisplay's rule with 198
// and 20 standing for kDisplayPoints and amountScale. The last point, near 1.99 s, lies past the
// fall that ends at 0.501 s, so the drop shows unscaled.
TEST(PitchEnvelope, DisplayScalesTheRiseAndKeepsTheDrop)
{
    PitchEnvelope env;
    env.amount = 1.0;
    env.decay = 0.5;
    env.drop = 0.25;
    double out[PitchEnvelope::kDisplayPoints];
    env.RenderDisplay(out);
    const double span = env.attack + 2.0;
    for (int i = 0; i < PitchEnvelope::kDisplayPoints; ++i) {
        const double v = env.ValueAt(i / 198.0 * span) - 1.0;
        EXPECT_DOUBLE_EQ(out[i], v >= 0.0 ? v / 20.0 : v) << i;
    }
    EXPECT_EQ(out[0], 0.0);
    EXPECT_NEAR(out[197], -0.25, 1e-12);
}

// A NaN amount makes the rise NaN and an infinite drop makes the fall minus infinity, and both
// become 1; a NaN time fails every comparison and lands on 1 - drop, which is 1 here.
TEST(PitchEnvelope, NonFiniteFieldsNeverReachTheOscillators)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PitchEnvelope env;
    env.amount = nan;
    EXPECT_EQ(env.ValueAt(0.0005), 1.0);
    env.amount = 1.0;
    env.drop = std::numeric_limits<double>::infinity();
    EXPECT_EQ(env.ValueAt(0.05), 1.0);
    env.drop = 0.0;
    EXPECT_EQ(env.ValueAt(nan), 1.0);
}

// The run form gives ValueAt's bits at every time, also where the fields are odd; where
// HoldsFrom says the value holds, it is ValueAt's at that time and at every later one.
TEST(PitchEnvelope, ValuesAtMatchesValueAt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        bool off;
        double attack, decay, drop;
    };
    // With a negative decay the attack outlasts attack + decay, so times between 0.03 and 0.05 s
    // still rise; this is why a held value also needs t >= attack.
    const Case cases[] = {
        {"rise, fall and drop", false, 0.001, 0.1, 0.3}, {"off", true, 0.001, 0.1, 0.3},
        {"infinite drop", false, 0.001, 0.1, inf},       {"negative fall", false, 0.05, -0.02, 0.1},
        {"no attack, no fall", false, 0.0, 0.0, 0.2},    {"NaN drop", false, 0.001, 0.1, nan},
    };
    // The first four times pair up for the lanes: NaN with -1 lies outside the fall and goes frame
    // by frame, while infinity with 0.101 lies past the fall and ends the lane loop.
    std::vector<double> seconds = {nan, -1.0, inf, 0.101, 0.1};
    for (int n = 0; n < 300; ++n)
        seconds.emplace_back(n * 0.0005);
    for (const Case& c : cases) {
        PitchEnvelope env;
        env.off = c.off;
        env.amount = 0.4;
        env.power = 0.3;
        env.attack = c.attack;
        env.decay = c.decay;
        env.drop = c.drop;
        std::vector<double> values(seconds.size());
        env.ValuesAt(seconds.data(), values.data(), static_cast<int>(seconds.size()));
        for (size_t i = 0; i < seconds.size(); ++i) {
            const double expected = env.ValueAt(seconds[i]);
            // memcmp compares bits, so even the sign of a zero result must agree.
            EXPECT_EQ(std::memcmp(&values[i], &expected, sizeof(double)), 0)
                << c.what << " at " << seconds[i];
            double held = 0.0;
            if (!env.HoldsFrom(seconds[i], held))
                continue;
            for (double later : {seconds[i], seconds[i] + 0.0005, seconds[i] + 10.0, inf}) {
                const double at = env.ValueAt(later);
                EXPECT_EQ(std::memcmp(&held, &at, sizeof(double)), 0)
                    << c.what << " held from " << seconds[i] << " at " << later;
            }
        }
    }
}

// The fall's power is computed in lanes (and the single value the same way): it stays within
// 1e-13 of the peak of the std::pow curve at every frame of a fall at 48 kHz, for the smallest,
// a middle and the largest power.
TEST(PitchEnvelope, FallFollowsThePowerCurveClosely)
{
    // The exponents are 0.04, 4 and 20; the 14400 frames span 0.3 s, and only frames inside the
    // fall, from 0.001 to 0.201 s, are measured against a bound of 2e-12.
    for (double power : {0.002, 0.2, 1.0}) {
        PitchEnvelope env;
        env.amount = 1.0;
        env.decay = 0.2;
        env.power = power;
        env.drop = 0.3;
        const double peak = env.amountScale * env.amount;
        const double length = env.attack + env.decay;
        std::vector<double> seconds, values;
        for (int i = 0; i < 48000 * 3 / 10; ++i)
            seconds.push_back(i / 48000.0);
        values.resize(seconds.size());
        env.ValuesAt(seconds.data(), values.data(), static_cast<int>(seconds.size()));
        double worst = 0.0;
        for (size_t i = 0; i < seconds.size(); ++i) {
            const double t = seconds[i];
            if (t < env.attack || t >= length)
                continue;
            const double u = (t - env.attack) / env.decay;
            const double want =
                1.0 + std::pow(1.0 - u, env.powerScale * power) * peak - env.drop * t / length;
            worst = std::max(worst, std::abs(values[i] - want));
        }
        EXPECT_LT(worst, 1e-13 * peak) << "power " << power;
    }
}
