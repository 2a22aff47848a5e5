/*
 * Checks the provider's tables several ways: against golden rows sampled at four points, against
 * values worked out apart from the build, against shape facts of the formula tables and the two
 * stored curves, and against the seeded generator's draw count. A final test checks that a second
 * provider, built while another thread draws, equals the first. All tests but that last one share
 * the single provider made lazily by Provider(). When regeneration is requested, the golden test
 * prints fresh rows instead of checking them.
 */
#include "engine/distortion/DistortionDataProvider.h"
#include "platform/crt/CrtRandom.h"
#include "platform/crt/testing/Regenerate.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using Vorelan::DistortionDataProvider;

namespace {

// Set GW_REGENERATE=1 to print the golden rows anew after an intended change.
bool PrintGolden()
{
    return crt::testing::RegenerateRequested();
}

// A function-local static is built on the first call and then shared by every later test, so the
// 82 tables are built only once per test run.
const DistortionDataProvider& Provider()
{
    static const DistortionDataProvider provider;
    return provider;
}

// One table's values at the four points of kGoldenPoints; values[k] belongs to kGoldenPoints[k].
struct GoldenRow {
    int table;
    double values[4]; // at points 37, 180, 300, 466
};

// Two points lie near the ends of the table and two lie on either side of the centre, between 255
// and 256.
constexpr int kGoldenPoints[4] = {37, 180, 300, 466};

// Every table a consumer reads; 23-25 and 27-28 are the seeded ones.
constexpr GoldenRow kGolden[] = {
    {1, {-0.6637964775, -0.2954990215, 0.1741682975, 0.6559686888}},
    {2, {-0.7387964775, -0.2954990215, 0.1741682975, 0.7309686888}},
    {3, {-0.5000000000, -0.2954990215, 0.1741682975, 0.5000000000}},
    {4, {-0.5241988389, -0.2954990215, 0.1741682975, 0.5241988389}},
    {5, {-0.9742392854, -0.4476796821, 0.2701828331, 0.9619739541}},
    {6, {-1.0000000000, -0.6156454069, 0.3821587291, 1.0000000000}},
    {7, {-0.9976101144, -0.9673723924, 0.9371374864, 0.9969848082}},
    {8, {-1.0000000000, -1.0000000000, 1.0000000000, 1.0000000000}},
    {9, {-0.9717887486, -0.7801531573, 0.6848192438, 0.9650621178}},
    {13, {-0.8449436640, -0.3876972526, 0.1392390427, 0.8035653610}},
    {14, {-0.5314785760, -0.0028529484, 0.0000000746, 0.7823736653}},
    {15, {-0.5101181059, -0.1028376826, 0.4643885127, 0.5388140131}},
    {16, {-0.5463596265, -0.2689077751, 0.4643885127, 0.5388140131}},
    {17, {-0.7994921875, -0.5732681018, 0.3378864971, 0.8146484375}},
    {18, {-0.9188193352, -0.8595400946, 0.6038228863, 0.9164302319}},
    {19, {-0.6182982261, -0.8922037032, 0.5620376262, 0.4968373967}},
    {20, {-0.5393349474, -0.8128450543, 0.0034848589, 0.5560552855}},
    {21, {-0.5393349474, -0.8128450543, 0.5413559115, 0.4785549032}},
    {23, {-0.1220257865, -0.2345638465, 0.2082946803, 0.9476901842}},
    {24, {-0.9488355511, -0.4329814116, -0.0323190082, 0.1654234865}},
    {25, {-0.9976760556, -0.4266378843, -0.3696602891, 0.7761038133}},
    {27, {-0.0383099727, -0.2122946325, 0.6372871078, 0.2458006624}},
    {28, {-0.5273620419, -0.9837640552, 0.9999997498, 0.5090889487}},
    {29, {-0.9042358437, -0.1932327505, 0.0809292343, 0.8380784041}},
    {30, {-0.6523157208, 0.0472928898, 0.6559034573, 0.7798434442}},
    {31, {-0.8342147893, 0.2008226071, 0.9521808340, 0.9309538523}},
    {32, {-0.8702113179, -0.9730493513, 1.0000000000, 0.6476119200}},
    {34, {-0.8110371820, -0.1412943445, 0.1237134061, 0.8047749511}},
    {38, {-0.1450980392, -0.7058823529, 0.8274509804, 0.1764705882}},
    {41, {-0.7308027729, -0.7071676992, 0.2948452660, 0.7513893904}},
    {42, {-0.7896471679, 0.1173722447, 0.2163936424, 0.7298525423}},
    {43, {-0.6329843280, -0.2123796456, 0.3591592254, 0.6399747351}},
    {44, {-0.5555811272, 0.0541224134, -0.1384201063, 0.5173923789}},
    {45, {-1.0000000000, -0.5953590579, 0.0000000000, 1.0000000000}},
    {46, {-1.0000000000, -0.6726164470, 0.0190000000, 1.0000000000}},
    {47, {-0.5695650907, 0.4620239819, 0.0073806353, 0.5316450396}},
    {48, {-0.4563488340, -0.4000231780, 0.7197978775, 0.4688541919}},
    {49, {-1.0000000000, -0.3444990215, 0.3010757975, 1.0000000000}},
    {60, {-0.5291800816, 0.0455420455, -0.0112137695, 0.5940133560}},
    {77, {-0.5852378354, -0.1589102086, 0.4715513292, 0.9022998516}},
    {79, {-1.0000000000, -0.5193084312, 0.3134120864, 1.0000000000}},
    {81, {-0.9519978813, -0.7096980158, 0.5704795529, 0.7569814801}},
};

} // namespace

// With regeneration requested, each row is printed with ten decimals in the source form of
// kGolden, ready to paste, and nothing is checked. The tolerance of 5e-11 is half of the last
// printed digit.
TEST(DistortionDataProvider, GoldenValuesOfEveryReadTable)
{
    const auto& p = Provider();
    for (const GoldenRow& row : kGolden) {
        if (PrintGolden()) {
            std::printf("    {%d, {%.10f, %.10f, %.10f, %.10f}},\n", row.table,
                        p.Table(row.table)[37], p.Table(row.table)[180], p.Table(row.table)[300],
                        p.Table(row.table)[466]);
            continue;
        }
        // EXPECT rather than ASSERT is used so that one bad point does not hide the others; each
        // failure names its table and point.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(p.Table(row.table)[kGoldenPoints[k]], row.values[k], 5e-11)
                << "table " << row.table << " point " << kGoldenPoints[k];
    }
}

// Values worked out by hand from the formulas and the seeded draw order, apart from this code.
TEST(DistortionDataProvider, MatchesIndependentlyComputedValues)
{
    // For table 4, points 408 and 511 both sit at its ceiling of 0.5241988389, while 407 lies just
    // below it and 103 holds the negative. The cases for 23-25 and 27-28 test the seeded draw
    // order directly.
    const auto& p = Provider();
    struct {
        int table, point;
        double value;
    } cases[] = {
        {4, 407, 0.5231456872},  {4, 408, 0.5241988389},   {4, 511, 0.5241988389},
        {4, 103, -0.5241988389}, {9, 257, 0.0734728775},   {81, 100, 0.1968117965},
        {23, 400, 0.9851043776}, {24, 100, -0.7146118807}, {25, 511, 0.6713953796},
        {27, 511, 0.5885769904}, {28, 400, 0.6763555919},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(p.Table(c.table)[c.point], c.value, 5e-11)
            << "table " << c.table << " point " << c.point;
}

TEST(DistortionDataProvider, RandomGroupsTakeExactly1088DrawsFromSeed1600)
{
    // 1088 is the sum of the two group counts, 704 + 384.
    EXPECT_EQ(Provider().DrawCount(), 1088);
    // A fresh generator with the same seed is advanced past the build's draws. Pinning its next
    // value catches a change of generator or of seed even where the draw count stays the same.
    crt::CrtRandom random(DistortionDataProvider::kSeed);
    for (int i = 0; i < 1088; ++i)
        random.Next();
    EXPECT_EQ(random.Next(), 17794); // the next draw, as computed apart from the build
}

TEST(DistortionDataProvider, ShapeFactsOfTheFormulaTables)
{
    const auto& p = Provider();
    for (int n = 0; n < 512; ++n) {
        // The ramp must match this formula exactly: point 0 is -1 and each step is 2/511.
        EXPECT_EQ(p.Table(0)[n], n * (2.0 / 511.0) - 1.0);
        const double x = p.Table(0)[n];
        // Full clip: +-1 except the four centre points.
        const double clip = (n >= 254 && n <= 257) ? 0.0 : (x < 0 ? -1.0 : 1.0);
        EXPECT_EQ(p.Table(8)[n], clip) << n;
        if (std::fabs(x) >= 0.5) {
            EXPECT_EQ(std::fabs(p.Table(3)[n]), 0.5) << n;
        }
        // The condition 1.777|x| >= 1 holds from about |x| >= 0.563 outward.
        if (1.777 * std::fabs(x) >= 1.0) {
            EXPECT_EQ(std::fabs(p.Table(6)[n]), 1.0) << n;
        }
    }
    // EXPECT_EQ treats -0.0 as equal to 0.0, so the zero at 254 is checked separately to be
    // negative, matching its side of the ramp.
    EXPECT_TRUE(std::signbit(p.Table(8)[254]));
    // Odd tables mirror; 16, 30 and 32 have two halves of their own.
    EXPECT_EQ(p.Table(5)[100], -p.Table(5)[411]);
    EXPECT_NE(p.Table(16)[100], -p.Table(16)[411]);
    EXPECT_NE(p.Table(30)[100], -p.Table(30)[411]);
    EXPECT_NE(p.Table(32)[100], -p.Table(32)[411]);
    // A pointer comparison: an out-of-range number returns table 0 itself.
    EXPECT_EQ(p.Table(-1), p.Table(0));
    EXPECT_EQ(p.Table(82), p.Table(0));
}

TEST(DistortionDataProvider, StoredCurvesPassThroughTheirShapePoints)
{
    const auto& p = Provider();
    const int points[10] = {0, 64, 128, 192, 255, 256, 320, 384, 448, 511};
    const double table60[10] = {-0.9777, -0.3540, -0.8486, 0.1224, 0.0,
                                0.0,     -0.0146, 0.4126,  0.5501, 0.7108};
    const double table77[10] = {-0.7984, -0.4238, 0.0024, -0.2450, -0.0360,
                                -0.0188, 0.6738,  0.9817, 0.9813,  0.4176};
    for (int k = 0; k < 10; ++k) {
        EXPECT_NEAR(p.Table(60)[points[k]], table60[k], 1e-12) << points[k];
        EXPECT_NEAR(p.Table(77)[points[k]], table77[k], 1e-12) << points[k];
    }
    // Extremes: 60 touches -1 at 97 and +1 at 383; 77 touches -1 at 214 and peaks at 0.9817.
    EXPECT_NEAR(p.Table(60)[97], -1.0, 1e-12);
    EXPECT_NEAR(p.Table(60)[383], 1.0, 1e-12);
    EXPECT_NEAR(p.Table(77)[214], -1.0, 1e-12);
    // The extremes start at 0, so the bounds below only catch an overshoot past ±1. The peak of 77
    // must equal its value at point 384.
    double low60 = 0, high60 = 0, low77 = 0, high77 = 0;
    for (int n = 0; n < 512; ++n) {
        low60 = std::min(low60, p.Table(60)[n]);
        high60 = std::max(high60, p.Table(60)[n]);
        low77 = std::min(low77, p.Table(77)[n]);
        high77 = std::max(high77, p.Table(77)[n]);
    }
    EXPECT_GE(low60, -1.0 - 1e-12);
    EXPECT_LE(high60, 1.0 + 1e-12);
    EXPECT_GE(low77, -1.0 - 1e-12);
    EXPECT_NEAR(high77, 0.9817, 1e-12);
}

TEST(DistortionDataProvider, ProvidersAreIdenticalWhileAnotherThreadDraws)
{
    std::atomic<bool> stop{false};
    // The noise thread draws from a generator of its own, seed 7, for as long as the second
    // provider is building.
    std::thread noise([&] {
        crt::CrtRandom other(7);
        while (!stop.load())
            other.Next();
    });
    // Built while the noise thread is running; matching tables show that the build draws only from
    // the provider's own generator.
    DistortionDataProvider second;
    stop = true;
    noise.join();
    // ASSERT stops at the first mismatch instead of reporting up to 82 × 512 failures.
    for (int t = 0; t < DistortionDataProvider::kTableCount; ++t)
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ(second.Table(t)[n], Provider().Table(t)[n]) << t << " " << n;
}
