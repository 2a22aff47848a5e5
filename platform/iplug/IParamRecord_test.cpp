/*
 * Checks the parameter record against worked values: decimals derived from steps, typing and texts
 * set by InitDouble, the linear and shaped normalised scales, and clamping of out-of-range,
 * infinite and NaN input. Values are compared exactly where the arithmetic is exact, and with
 * EXPECT_DOUBLE_EQ or a 1e-15 bound where rounding enters.
 */
#include "platform/iplug/IParamRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(IParamRecord, DisplayPrecisionFollowsTheStep)
{
    // 0.2 gives 1 because 0.2 * 10 rounds to exactly 2.0; thirds, sixths and sevenths never reach
    // a whole number and stop at the limit of 6; 0 is already whole.
    struct Case {
        double step;
        int decimals;
    } cases[] = {{1.0, 0},
                 {0.1, 1},
                 {0.2, 1},
                 {0.25, 2},
                 {0.001, 3},
                 {1.0 / 3.0, 6},
                 {1.0 / 6.0, 6},
                 {1.0 / 7.0, 6},
                 {5.0, 0},
                 {0.0, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 6}};
    for (Case c : cases)
        EXPECT_EQ(IParamRecord::DisplayPrecisionForStep(c.step), c.decimals) << c.step;
}

TEST(IParamRecord, InitDoubleFillsTheRecordAndTypesItOnce)
{
    IParamRecord p;
    EXPECT_EQ(p.GetType(), IParamRecord::Type::kNone);
    p.InitDouble("Osc1 LFO1 Freq.", 0.25, 0.0, 1.0, 0.001, "Hz", "Oscillator 1");
    EXPECT_EQ(p.GetType(), IParamRecord::Type::kDouble);
    EXPECT_EQ(p.GetName(), "Osc1 LFO1 Freq.");
    EXPECT_EQ(p.GetLabel(), "Hz");
    EXPECT_EQ(p.GetGroup(), "Oscillator 1");
    EXPECT_EQ(p.Value(), 0.25);
    EXPECT_EQ(p.GetDefault(), 0.25);
    EXPECT_EQ(p.GetDisplayPrecision(), 3);
    EXPECT_EQ(p.GetDisplayText(), "0.250");

    // A second declaration keeps the type and replaces the rest.
    p.InitDouble("Other", 2.0, 0.0, 1.0, 1.0);
    EXPECT_EQ(p.GetType(), IParamRecord::Type::kDouble);
    EXPECT_EQ(p.GetName(), "Other");
    EXPECT_EQ(p.Value(), 1.0); // initial value clamped into the range
    // Step 1 gives 0 decimals, so the clamped value shows as "1".
    EXPECT_EQ(p.GetDisplayText(), "1");
}

TEST(IParamRecord, TextsAreCutTo31Bytes)
{
    IParamRecord p;
    std::string longName(40, 'n');
    // The null label becomes empty, while both 40-byte texts keep only their first 31 bytes.
    p.InitDouble(longName.c_str(), 0.0, 0.0, 1.0, 0.001, nullptr, longName.c_str());
    EXPECT_EQ(p.GetName(), std::string(31, 'n'));
    EXPECT_EQ(p.GetGroup(), std::string(31, 'n'));
    EXPECT_EQ(p.GetLabel(), "");
}

TEST(IParamRecord, NormalisedValueScalesTheRange)
{
    IParamRecord p;
    p.InitDouble("Sub-Osc Amount", 0.0, 0.0, 1.259, 0.001);
    p.SetNormalized(1.0);
    EXPECT_EQ(p.Value(), 1.259);
    EXPECT_EQ(p.GetNormalized(), 1.0);
    p.SetNormalized(0.5);
    // 0.5 * 1.259 is not exact in binary, hence the comparison that tolerates a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(p.Value(), 0.6295);
    EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.5);

    // Round trips over the range.
    for (int i = 0; i <= 100; ++i) {
        double n = i / 100.0;
        p.SetNormalized(n);
        EXPECT_NEAR(p.GetNormalized(), n, 1e-15);
        EXPECT_NEAR(p.FromNormalized(p.ToNormalized(p.Value())), p.Value(), 1e-15);
    }
}

TEST(IParamRecord, SettersClampAndMapNanToTheMinimum)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    IParamRecord p;
    p.InitDouble("x", 0.5, 0.0, 1.259, 0.001);
    struct Case {
        double normalized;
        double real;
    } cases[] = {{-0.5, 0.0}, {1.5, 1.259}, {nan, 0.0}, {inf, 1.259}, {-inf, 0.0}};
    for (Case c : cases) {
        // Moving to the middle first makes every case change the value, so a setter that ignored
        // its input would fail.
        p.SetNormalized(0.5);
        p.SetNormalized(c.normalized);
        EXPECT_EQ(p.Value(), c.real) << c.normalized;
    }
    for (Case c : cases) {
        // The same inputs scaled to real values: NaN times 1.259 stays NaN and lands on the
        // minimum, and the infinities land on the bounds.
        p.Set(c.normalized * 1.259);
        EXPECT_EQ(p.Value(), std::isnan(c.normalized) ? 0.0 : c.real);
    }
    // Values are never rounded to the step.
    IParamRecord choice;
    choice.InitDouble("Osc1 Filter Type Left", 0.0, 0.0, 1.0, 0.2);
    // 0.5 lies between the 0.2 steps at 0.4 and 0.6, yet it is kept as is; the step only fixes the
    // display at one decimal.
    choice.SetNormalized(0.5);
    EXPECT_EQ(choice.Value(), 0.5);
    EXPECT_EQ(choice.GetDisplayText(), "0.5");
}

TEST(IParamRecord, ShapeBendsTheNormalisedScale)
{
    IParamRecord p;
    p.InitDouble("curved", 0.0, 0.0, 4.0, 0.001, "", "", 2.0);
    p.SetNormalized(0.5);
    EXPECT_DOUBLE_EQ(p.Value(), 1.0); // 0.5^2 * 4
    EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.5);

    IParamRecord broken;
    // Equal bounds become 1..2 and the negative shape becomes linear, so the scale stays finite.
    broken.InitDouble("broken", 0.0, 1.0, 1.0, 0.001, "", "", -2.0);
    EXPECT_EQ(broken.GetShape(), 1.0);
    EXPECT_EQ(broken.GetMax(), 2.0);
    broken.SetNormalized(0.5);
    EXPECT_TRUE(std::isfinite(broken.Value()));
}
