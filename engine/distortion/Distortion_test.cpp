/*
 * Tests the waveshaper unit and its helpers. These cover the type table's names and lookups,
 * preparing and selecting the per-type curves, and processing in each mode with smoothing,
 * modulation and a quiet floor. They also cover the curve operations and the curve's text form
 * read from strings and files. PreparedDistortion prepares the curves on construction, since an
 * unprepared unit has no current curve. Most checks use Settle to feed constant input until the
 * amount smoother has settled, then compare the last sample with a formula built from the mode's
 * gain, the curve and the dry share.
 */
#include "engine/core/Phase.h"
#include "engine/distortion/CurveTextParser.h"
#include "engine/distortion/Distortion.h"
#include "platform/crt/testing/CommaLocale.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Vorelan;

namespace {

// Built once, on first use, and shared by every unit in this binary.
const DistortionDataProvider& Provider()
{
    static const DistortionDataProvider provider;
    return provider;
}

struct PreparedDistortion : Distortion {
    PreparedDistortion() : Distortion(Provider()) { PrepareCurves(); }
};

// The current curve's writable base points, which tests edit in place.
double* Points(Distortion& d)
{
    return d.CurrentCurve()->base.data;
}

// Snapshot of the current curve's base points, for comparing before and after.
std::vector<double> Copy(Distortion& d)
{
    return std::vector<double>(Points(d), Points(d) + d.CurrentCurve()->count);
}

// Joins tokens with commas and adds no trailing comma.
std::string Join(const std::vector<std::string>& tokens)
{
    std::string text;
    for (size_t i = 0; i < tokens.size(); ++i)
        text += (i ? "," : "") + tokens[i];
    return text;
}

// Input exactly on curve point i, where every interpolation mode returns the point itself.
double GridInput(int i)
{
    // Point i of 512 spread over -1..1 in steps of 2/511: i = 0 gives -1 and i = 511 gives 1. This
    // is also the identity curve's value at point i.
    return 2.0 * i / 511.0 - 1.0;
}

// Runs `frames` frames of a constant through the unit in blocks of up to 500 and returns the
// last output (left).
double Settle(Distortion& d, double x, int frames = 4000, const double* modulation = nullptr)
{
    StereoBuffer block(500);
    double last = x;
    for (int done = 0; done < frames; done += 500) {
        // The last block may be shorter than 500.
        const int n = std::min(500, frames - done);
        for (int i = 0; i < n; ++i)
            block.left[i] = block.right[i] = x;
        // The envelope pointer moves on with the frames already done, so an envelope array must
        // hold at least frames values.
        d.ProcessBlock(block, modulation != nullptr ? modulation + done : nullptr, n);
        last = block.left[n - 1];
    }
    return last;
}

} // namespace

TEST(DistortionType, NamesRoundTripAndOlderAliasesMapToTheirTypes)
{
    // All 42 names must be distinct. Every id except 0 round-trips, since "Linear" reads back as 0
    // anyway.
    std::set<std::string> names;
    for (int id = 0; id < kDistortionTypeCount; ++id) {
        names.insert(DistortionTypeName(id));
        if (id > 0) {
            EXPECT_EQ(DistortionTypeFromName(DistortionTypeName(id)), id) << id;
        }
    }
    EXPECT_EQ(names.size(), 42u);
    EXPECT_STREQ(DistortionTypeName(0), "Linear");
    EXPECT_STREQ(DistortionTypeName(39), "Public Enemy by O:STIN");
    EXPECT_STREQ(DistortionTypeName(42), "Distortion");
    EXPECT_STREQ(DistortionTypeName(-1), "Distortion");
    EXPECT_EQ(DistortionTypeFromName("Fuzz-Drive"), 19);
    EXPECT_EQ(DistortionTypeFromName("Vorelan-Drive"), 25);
    for (const char* other : {"Linear", "", "compressor", "Distortion", "Limiter "})
        EXPECT_EQ(DistortionTypeFromName(other), 0) << other;
    EXPECT_EQ(DistortionTypeFactor(1), 0.5);
    EXPECT_EQ(DistortionTypeFactor(3), 0.777);
    EXPECT_EQ(DistortionTypeFactor(8), 1.0);
    // Type 41 reuses table 13, the same table as type 12.
    EXPECT_EQ(DistortionTypeTable(41), 13);
    EXPECT_EQ(DistortionTypeTable(99), 0);
}

TEST(Distortion, PreparedTypeCurvesHoldTheirTablesAndType41SharesType12)
{
    // Before any selection, the current curve is type 0's.
    PreparedDistortion d;
    EXPECT_EQ(d.CurrentCurve(), d.CurveOfType(0));
    for (int id = 1; id < kDistortionTypeCount; ++id) {
        const double* table = Provider().Table(DistortionTypeTable(id));
        for (int n : {0, 77, 300, 511})
            EXPECT_EQ(d.CurveOfType(id)->base[n], table[n]) << id;
    }
    // The last id hands back the very same curve object as type 12, and an out-of-range id falls
    // back to type 0's curve.
    EXPECT_EQ(d.CurveOfType(41), d.CurveOfType(12));
    EXPECT_EQ(d.CurveOfType(-3), d.CurveOfType(0));

    // A type value of 1.0 maps to id 41 but returns type 12's shared curve.
    EXPECT_EQ(d.SelectType(1.0), d.CurveOfType(12));
    EXPECT_EQ(d.typeId, 41);
    // Making the shared curve the identity while 41 is selected shows up through type 12: point
    // 300 equals GridInput(300).
    d.ApplyCurveOperation(static_cast<int>(CurveOperation::Identity));
    d.SelectType(12.0 / 41.0);
    EXPECT_EQ(d.typeId, 12);
    EXPECT_EQ(d.CurrentCurve()->base[300], GridInput(300));
}

TEST(Distortion, SelectTypeRoundsAndClamps)
{
    // Ids are rounded from x * 41: 0.0125 * 41 = 0.51 gives 1, and 0.5 * 41 = 20.5 gives 21.
    // Values outside 0..1 clamp, and NaN gives 0.
    PreparedDistortion d;
    struct {
        double x;
        int id;
    } cases[] = {{0.0125, 1},
                 {0.0, 0},
                 {-4.0, 0},
                 {7.0, 41},
                 {0.5, 21},
                 {1.0, 41},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        d.SelectType(c.x);
        EXPECT_EQ(d.typeId, c.id) << c.x;
        EXPECT_EQ(d.CurrentCurve(), d.CurveOfType(c.id));
    }
}

TEST(Distortion, SetInterpolationReachesEveryCurveAndStaysInRange)
{
    // The mode is rounded from x * 3 (0.2 → 0.6 → 1, 0.5 → 1.5 → 2), clamped to 0..3, and set on
    // every type's curve.
    PreparedDistortion d;
    struct {
        double x;
        int mode;
    } cases[] = {{0.0, 0}, {0.2, 1}, {0.5, 2}, {1.0, 3}, {5.0, 3}, {-1.0, 0}};
    for (const auto& c : cases) {
        d.SetInterpolation(c.x);
        for (int id = 0; id < kDistortionTypeCount; ++id)
            EXPECT_EQ(d.CurveOfType(id)->interpolation, c.mode) << c.x;
    }
}

TEST(Distortion, ModesAtASettledFullAmount)
{
    // 25/511 ≈ 0.0489 lies on a grid point, so every interpolation mode returns the point itself.
    const double x = GridInput(268); // 0.0489...
    const double hot = GridInput(400);
    // At full settled amount the output is half shaped and half dry. Mode 0 applies the curve and
    // then a gain of 2. Mode 1 multiplies by 16 times the type factor (0.777 for type 3, 0.5 for
    // type 1) and clips to ±1. Mode 2 folds through 2 sin(16x π/2).
    struct Case {
        int type, mode;
        double input, expected;
    } cases[] = {
        {0, 0, x, 0.5 * 2.0 * x + 0.5 * x},
        {0, 1, x, 0.5 * std::clamp(16.0 * x, -1.0, 1.0) + 0.5 * x},
        {0, 1, hot, 0.5 + 0.5 * hot},
        {0, 1, -hot, -0.5 - 0.5 * hot},
        {0, 2, x, 0.5 * 2.0 * std::sin(16.0 * x * kPi / 2.0) + 0.5 * x},
        {0, 2, hot, 1.0 + 0.5 * hot}, // the fold spans -2..2
        {3, 1, x, 0.5 * 16.0 * 0.777 * x + 0.5 * x},
        {1, 1, x, 0.5 * 16.0 * 0.5 * x + 0.5 * x},
        {3, 0, hot, 0.5 * 2.0 * 0.5 + 0.5 * hot}, // the limiter's curve before a gain of 2
    };
    for (const Case& c : cases) {
        PreparedDistortion d;
        // A fresh unit for each case; Settle's 4000 frames bring the smoother to the full amount.
        d.SelectType(c.type / 41.0);
        d.mode = c.mode;
        d.amount = 1.0;
        EXPECT_NEAR(Settle(d, c.input), c.expected, 1e-9)
            << "type " << c.type << " mode " << c.mode;
    }
}

// Many type curves do not pass through 0 (type 10's value at 0 is about 0.13). Silence in every
// mode gives exact silence, before, during and after a note, so a note neither starts nor ends
// on a step.
TEST(Distortion, SilenceStaysSilentWithCurvesThatMissZero)
{
    for (int type : {10, 29, 31, 36}) {
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE("type " + std::to_string(type) + " mode " + std::to_string(mode));
            PreparedDistortion d;
            d.SelectType(type / 41.0);
            // Confirms the curve is nonzero at 0, so an exact zero output shows the unit forces
            // silence rather than the curve providing it.
            ASSERT_NE(d.CurrentCurve()->Lookup(0.0, d.CurrentCurve()->base), 0.0);
            d.mode = mode;
            d.amount = 0.9;
            EXPECT_EQ(Settle(d, 0.0, 300), 0.0); // while the amount rises from 0

            StereoBuffer note(441);
            for (int i = 0; i < 441; ++i)
                note.left[i] = note.right[i] = 0.5 * std::sin(2.0 * kPi * 50.0 * i / 44100.0);
            // A 10 ms stretch of 50 Hz between silences; the silence right after it must again be
            // exactly 0.
            d.ProcessBlock(note, nullptr, 441);
            EXPECT_EQ(Settle(d, 0.0, 10), 0.0);
        }
    }
}

// Type 26 is nearly a sign function at 0: the fading tail of a filter before the unit, far below
// hearing, would come out as a steady level. Below the quiet floor only the dry share is left.
TEST(Distortion, InputBelowTheQuietFloorIsNotLifted)
{
    PreparedDistortion d;
    d.SelectType(26 / 41.0);
    d.amount = 1.0;
    struct Case {
        double input;
        bool shaped;
    } cases[] = {{0.5e-6, false}, {-0.9e-6, false}, {1e-5, true}, {-1e-5, true}};
    // Inputs of size 0.5e-6 and 0.9e-6 give only the dry half, while 1e-5 is shaped, so the floor
    // lies between these sizes.
    for (const Case& c : cases) {
        const double out = Settle(d, c.input);
        const double dry = 0.5 * c.input; // at full amount, half shaped and half dry
        if (c.shaped)
            EXPECT_GT(std::fabs(out - dry), 1e-3) << c.input;
        else
            EXPECT_NEAR(out, dry, 1e-12) << c.input;
    }
}

TEST(Distortion, AmountZeroBypassAndBadLengthsLeaveTheBlockAlone)
{
    PreparedDistortion d;
    d.amount = 0.8;
    // 50 frames at 0.8 leave the smoother partway up.
    Settle(d, 0.3, 50);
    const double smoothed = d.SmoothedAmount();
    ASSERT_GT(smoothed, 0.0);

    d.amount = 0.0;
    // Amount 0 passes the input unchanged and freezes the smoother.
    EXPECT_EQ(Settle(d, 0.3, 64), 0.3);
    EXPECT_EQ(d.SmoothedAmount(), smoothed); // frozen, not decayed
    d.amount = 0.8;
    d.bypass = true;
    EXPECT_EQ(Settle(d, 0.3, 64), 0.3);
    d.bypass = false;

    StereoBuffer big(2048);
    big.left[0] = 0.3;
    d.ProcessBlock(big, nullptr, 2048); // longer than the 1024-frame work buffer
    EXPECT_EQ(big.left[0], 0.3);
    // A negative frame count changes neither the block nor the smoother.
    d.ProcessBlock(big, nullptr, -5);
    EXPECT_EQ(big.left[0], 0.3);
    EXPECT_EQ(d.SmoothedAmount(), smoothed);

    Settle(d, 0.3, 1); // resumes from the frozen state
    // One frame resumes the one-pole step from the frozen value: 0.9777 times that value plus
    // 0.0223 times 0.8.
    EXPECT_DOUBLE_EQ(d.SmoothedAmount(), 0.9777 * smoothed + (1.0 - 0.9777) * 0.8);

    // Once the work buffer is enlarged, the 2048-frame block is processed.
    d.SetBlockSize(2048);
    d.ProcessBlock(big, nullptr, 2048);
    EXPECT_NE(big.left[0], 0.3);
}

TEST(Distortion, ModulationScalesTheShapedShareAndTheGain)
{
    const double x = GridInput(268);
    std::vector<double> zeros(4000, 0.0), halves(4000, 0.5), ones(4000, 1.0);

    PreparedDistortion silentEnvelope;
    silentEnvelope.amount = 1.0;
    // An all-zero envelope removes the shaped share, so the output equals the input.
    EXPECT_EQ(Settle(silentEnvelope, x, 4000, zeros.data()), x);

    PreparedDistortion full, plain;
    full.amount = plain.amount = 1.0;
    EXPECT_EQ(Settle(full, x, 4000, ones.data()), Settle(plain, x));

    PreparedDistortion half, halfAmount;
    half.amount = 1.0;
    halfAmount.amount = 0.5;
    // Envelope 0.5 at amount 1 gives c = 0.5. The gain is 1 + 15c = 8.5 with clipping, and the mix
    // is c/2 shaped plus 1 - c/2 dry. Amount 0.5 without an envelope gives the same result.
    const double c = 0.5;
    const double expected =
        c * 0.5 * std::clamp((c * 15.0 + 1.0) * x, -1.0, 1.0) + (1.0 - c * 0.5) * x;
    EXPECT_NEAR(Settle(half, x, 4000, halves.data()), expected, 1e-9);
    EXPECT_NEAR(Settle(halfAmount, x), expected, 1e-9);
    EXPECT_NEAR(half.SmoothedAmount(), 1.0, 1e-12); // the product does not feed back
}

TEST(Distortion, CurveOperations)
{
    using Op = CurveOperation;
    auto apply = [](Distortion& d, Op op) { d.ApplyCurveOperation(static_cast<int>(op)); };

    { // ResetToType and Identity
        PreparedDistortion d;
        d.SelectType(5 / 41.0);
        // Identity resets both the base and the active points. ResetToType then reloads type 5's
        // table, which is table 5.
        apply(d, Op::Identity);
        EXPECT_EQ(Points(d)[100], GridInput(100));
        EXPECT_EQ(d.CurrentCurve()->active[100], GridInput(100));
        apply(d, Op::ResetToType);
        EXPECT_EQ(Points(d)[100], Provider().Table(5)[100]);
    }
    { // Normalize, also of an all-zero curve
        PreparedDistortion d;
        for (int i = 0; i < 512; ++i)
            Points(d)[i] *= 0.25;
        // The largest magnitude was 0.25, so scaling it back to 1 restores the ramp. An all-zero
        // curve has nothing to scale and stays zero.
        apply(d, Op::Normalize);
        EXPECT_EQ(Points(d)[0], -1.0);
        EXPECT_NEAR(Points(d)[300], GridInput(300), 1e-15);
        std::fill(Points(d), Points(d) + 512, 0.0);
        apply(d, Op::Normalize);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(Points(d)[i], 0.0);
    }
    { // Smooth: a constant stays, a spike spreads both ways, values are clamped
        PreparedDistortion d;
        std::fill(Points(d), Points(d) + 512, 0.0);
        Points(d)[100] = 1.0;
        // A single spike at 100 drops below half and spreads to its neighbours, fading with
        // distance.
        apply(d, Op::Smooth);
        EXPECT_LT(Points(d)[100], 0.5);
        EXPECT_GT(Points(d)[99], 0.0);
        EXPECT_GT(Points(d)[101], Points(d)[102]);
        std::fill(Points(d), Points(d) + 512, 3.0);
        // A constant 3 is unchanged by averaging and is then clamped to 1.
        apply(d, Op::Smooth);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(Points(d)[i], 1.0);
    }
    { // TaperCentre
        PreparedDistortion d;
        // Points 248..263 are scaled by 0.125 per point of distance from the central pair: 255 and
        // 256 by 0, 252 by 0.375, and 248 and 263 by 0.875. Points 247 and 264 are unchanged.
        apply(d, Op::TaperCentre);
        EXPECT_EQ(Points(d)[255], 0.0);
        EXPECT_EQ(Points(d)[256], 0.0);
        EXPECT_EQ(Points(d)[248], GridInput(248) * 0.875);
        EXPECT_EQ(Points(d)[263], GridInput(263) * 0.875);
        EXPECT_EQ(Points(d)[252], GridInput(252) * 0.375);
        EXPECT_EQ(Points(d)[247], GridInput(247));
        EXPECT_EQ(Points(d)[264], GridInput(264));
    }
    { // Staircase: 16 runs of 32, each the value of its first point; twice changes nothing
        PreparedDistortion d;
        apply(d, Op::Staircase);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(Points(d)[i], GridInput(i / 32 * 32)) << i;
        const auto once = Copy(d);
        apply(d, Op::Staircase);
        EXPECT_EQ(Copy(d), once);
    }
    { // AddNoise: offsets of at most 0.0777 away from or towards 0, clamped, repeatable
        PreparedDistortion d, e;
        // Two fresh units add the same noise, so the generator starts from a fixed state, and more
        // than 500 of the 512 points move.
        apply(d, Op::AddNoise);
        apply(e, Op::AddNoise);
        EXPECT_EQ(Copy(d), Copy(e));
        int moved = 0;
        for (int i = 0; i < 512; ++i) {
            const double was = GridInput(i);
            ASSERT_LE(std::fabs(Points(d)[i] - was), 0.0777 + 1e-15) << i;
            ASSERT_LE(std::fabs(Points(d)[i]), 1.0);
            moved += Points(d)[i] != was;
        }
        EXPECT_GT(moved, 500);
        const auto first = Copy(d);
        apply(d, Op::Identity);
        // A second application on the same unit draws new values.
        apply(d, Op::AddNoise);
        EXPECT_NE(Copy(d), first); // the generator moves on
    }
    { // None and unknown codes
        PreparedDistortion d;
        // 6 is None, 8 is the no-pending value, and -1 and 99 lie outside the codes; none of them
        // changes the identity curve.
        for (int code : {6, 8, -1, 99})
            d.ApplyCurveOperation(code);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(Points(d)[i], GridInput(i));
    }
    { // Without a current curve nothing happens
        Distortion unprepared(Provider());
        unprepared.ApplyCurveOperation(4);
        EXPECT_EQ(unprepared.CurrentCurve(), nullptr);
        EXPECT_FALSE(unprepared.CurveFromText("1,2"));
        EXPECT_EQ(unprepared.CurveToText(), "");
    }
}

TEST(Distortion, AddNoiseAppliedToBothLeavesOneCurve)
{
    PreparedDistortion shown, heard;
    // Type 13 is seeded from table 15. The interpolation set on shown is carried over to heard,
    // and the other types' curves stay as they were.
    shown.SelectType(13 / 41.0);
    heard.SelectType(13 / 41.0);
    shown.SetInterpolation(1.0 / 3.0);
    ApplyCurveOperationToBoth(shown, heard, static_cast<int>(CurveOperation::AddNoise));
    EXPECT_EQ(Copy(shown), Copy(heard));
    EXPECT_EQ(heard.CurrentCurve()->interpolation, 1);
    EXPECT_NE(shown.CurrentCurve()->base[200], Provider().Table(15)[200]);
    EXPECT_EQ(heard.CurveOfType(0)->base[200], GridInput(200)); // other types untouched
}

TEST(Distortion, CopyCurveFromIgnoresMissingCurves)
{
    // Null and unprepared sources are skipped in both directions, leaving the identity curve.
    PreparedDistortion d;
    Distortion unprepared(Provider());
    d.CopyCurveFrom(nullptr);
    d.CopyCurveFrom(&unprepared);
    unprepared.CopyCurveFrom(&d);
    EXPECT_EQ(Points(d)[3], GridInput(3));
}

TEST(CurveText, IdentityCurveTextHasItsExactForm)
{
    // 512 values with ten decimals joined by 511 commas and nothing else. The second value is -1 +
    // 2/511 = -0.9960861057.
    PreparedDistortion d;
    const std::string text = d.CurveToText();
    EXPECT_EQ(text.size(), 6911u);
    EXPECT_EQ(text.rfind("-1.0000000000,-0.9960861057,-0.9921722114,", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 13), ",1.0000000000");
    EXPECT_EQ(text.find_first_of(" \n\r"), std::string::npos);
}

TEST(CurveText, RoundTripRestoresPointsToTenDecimals)
{
    // Ten decimals keep each point within 0.5e-10, and writing the read curve gives identical
    // text.
    PreparedDistortion source, target;
    source.SelectType(33 / 41.0);
    source.ApplyCurveOperation(static_cast<int>(CurveOperation::AddNoise));
    ASSERT_TRUE(target.CurveFromText(source.CurveToText()));
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR(Points(target)[i], Points(source)[i], 0.5e-10) << i;
    EXPECT_EQ(target.CurveToText(), source.CurveToText());

    // Negative zeros of the full-clip table keep their sign in the text.
    source.SelectType(18 / 41.0);
    // Type 18's table holds negative zeros, which print as -0.0000000000.
    EXPECT_NE(source.CurveToText().find("-0.0000000000,-0.0000000000,0.0000000000"),
              std::string::npos);
}

TEST(CurveText, ShortTextsAreRefusedAndExtraValuesIgnored)
{
    // 512 tokens are needed. Fewer are refused and leave the curve unchanged, with point 0 still
    // at -1.
    std::vector<std::string> tokens(512, "0.5");
    PreparedDistortion d;

    tokens.resize(511);
    EXPECT_FALSE(d.CurveFromText(Join(tokens)));
    EXPECT_FALSE(d.CurveFromText(Join(tokens) + ",")); // a trailing comma adds no token
    EXPECT_FALSE(d.CurveFromText(""));
    EXPECT_EQ(Points(d)[0], -1.0);

    // 512 tokens are accepted, and a 513th is ignored.
    tokens.push_back("0.25");
    tokens.push_back("0.75"); // 513th
    EXPECT_TRUE(d.CurveFromText(Join(tokens)));
    EXPECT_EQ(Points(d)[0], 0.5);
    EXPECT_EQ(Points(d)[511], 0.25);

    EXPECT_TRUE(d.CurveFromText(Join(tokens) + ",\n"));
    // A newline after a final comma counts as a 512th token that reads 0.
    EXPECT_TRUE(d.CurveFromText(Join(std::vector<std::string>(511, "1")) + ",\n")); // "\n" = 0
    EXPECT_EQ(Points(d)[511], 0.0);
}

TEST(CurveText, TokensReadLikeAtofInTheCLocaleWithNonFiniteAsZero)
{
    // Tokens read like atof in the C locale: leading whitespace and a sign are allowed and the
    // longest decimal prefix is kept, while anything else gives 0. Non-finite results, hex forms
    // and overflow also give 0, and -0 keeps its sign.
    struct {
        const char* token;
        double value;
    } cases[] = {
        {"0.25", 0.25},    {"  -0.5", -0.5}, {"\n0.125", 0.125}, {"+.5", 0.5},     {"3.", 3.0},
        {"1e-2", 0.01},    {"2E+1x", 20.0},  {"1e", 1.0},        {"0.5junk", 0.5}, {"abc", 0.0},
        {"", 0.0},         {"-", 0.0},       {".", 0.0},         {"nan", 0.0},     {"-inf", 0.0},
        {"INFINITY", 0.0}, {"1e999", 0.0},   {"0x1p3", 0.0},     {"0,75", 0.0},    {"- 1", 0.0},
        {"-0", -0.0},
    };
    for (const auto& c : cases) {
        const double v = CurveTextParser::TokenValue(c.token);
        EXPECT_EQ(v, c.value) << '"' << c.token << '"';
        EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.token;
    }

    // A decimal comma splits one value into two tokens, as the format defines.
    double values[3] = {9, 9, 9};
    CurveTextParser parser(values, 3);
    parser.Feed("0,5,nan");
    EXPECT_EQ(parser.Finish(), 3);
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[1], 5.0);
    EXPECT_EQ(values[2], 0.0);

    // Chunk borders may fall anywhere; an overlong token keeps its first characters.
    double chunked[2] = {};
    // 0.2 and 5 fed separately join into 0.25. The 100000-digit token keeps only its first
    // characters and reads as about 0.777...
    CurveTextParser streamed(chunked, 2);
    streamed.Feed("0.2");
    streamed.Feed("5,");
    streamed.Feed("0.");
    streamed.Feed(std::string(100000, '7'));
    EXPECT_EQ(streamed.Finish(), 2);
    EXPECT_EQ(chunked[0], 0.25);
    EXPECT_DOUBLE_EQ(chunked[1], 7.0 / 9.0);
}

TEST(CurveText, WritingAndReadingIgnoreTheProcessLocale)
{
    // Puts a comma decimal point into the C++ global locale and, where one is available, the C
    // locale, then writes and reads the curve. Both results must match the C-locale forms.
    PreparedDistortion d;
    const std::string before = d.CurveToText();

    struct CommaNumbers : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale saved = std::locale::global(std::locale(std::locale(), new CommaNumbers));
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const bool commaLocale = crt_testing::SetCommaLocale();
    const double libcReads = std::strtod("0.5", nullptr); // 0 under a comma locale

    const std::string during = d.CurveToText();
    const bool read = d.CurveFromText(before);
    const double point = Points(d)[1];

    // Both locales are restored before any assertion can end the test early.
    std::setlocale(LC_ALL, savedC.c_str());
    std::locale::global(saved);
    EXPECT_EQ(during, before);
    EXPECT_TRUE(read);
    EXPECT_NEAR(point, GridInput(1), 1e-10);
    if (!commaLocale)
        GTEST_SKIP() << "no comma-decimal C locale available; checked the C++ global locale only";
    EXPECT_EQ(libcReads, 0.0) << "the C locale did not switch to a decimal comma";
}

TEST(CurveText, FileReadingAcceptsRegularFilesOnly)
{
    // A valid curve text followed by CRLF and junk is accepted. A three-value file is refused and
    // leaves the curve as it was, and a removed path and a directory are both refused.
    PreparedDistortion source, d;
    source.SelectType(20 / 41.0);
    // The process id in the file name keeps parallel runs from sharing one file.
    const std::string path = ::testing::TempDir() + "curve_" + std::to_string(getpid()) + ".csv";
    {
        std::ofstream file(path, std::ios::binary);
        file << source.CurveToText() << "\r\n" << std::string(20000, 'x');
    }
    EXPECT_TRUE(d.CurveFromFile(path));
    EXPECT_NEAR(Points(d)[400], Provider().Table(DistortionTypeTable(20))[400], 1e-10);
    {
        std::ofstream file(path, std::ios::binary);
        file << "0.1,0.2,0.3\n";
    }
    EXPECT_FALSE(d.CurveFromFile(path));
    EXPECT_NEAR(Points(d)[400], Provider().Table(DistortionTypeTable(20))[400], 1e-10);
    std::remove(path.c_str());
    EXPECT_FALSE(d.CurveFromFile(path));
    EXPECT_FALSE(d.CurveFromFile(::testing::TempDir()));
}

TEST(Distortion, PreviewsDrawTheCurveEndToEndAndOneSineCycle)
{
    PreparedDistortion d;
    d.SelectType(3 / 41.0);
    double curve[128], wave[120];
    // Type 3's curve ends at ±0.5. Preview point j samples the active points at input j * 2/127 -
    // 1.
    d.RenderPreview(curve, wave);
    EXPECT_EQ(curve[0], -0.5);
    EXPECT_EQ(curve[127], 0.5);
    EXPECT_NEAR(curve[64],
                d.CurrentCurve()->Lookup(64 * (2.0 / 127.0) - 1.0, d.CurrentCurve()->active), 0.0);
    for (int j = 0; j < 120; ++j)
        ASSERT_EQ(wave[j], std::sin(kTwoPi * j / 120)) << "amount 0 leaves the plain sine";

    d.amount = 1.0;
    // Rendering the preview advances the smoother towards amount 1, and the driven sine rises
    // above the plain one.
    d.RenderPreview(curve, wave);
    EXPECT_GT(d.SmoothedAmount(), 0.9);
    EXPECT_GT(wave[10], std::sin(kTwoPi * 10 / 120)); // 0.5 driven up towards the limit
}
