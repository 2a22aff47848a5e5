#include "engine/core/ChoiceIndex.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
    double x;
    int steps;
    int rounded; // RoundedChoice
    int held;    // ChoiceIndex
    int orNone;  // ChoiceIndexOrNone
};

// Stored values i / steps read back as i, halfway points round up, and the three readings differ
// only past the ends and for NaN.
TEST(ChoiceIndex, RoundsHoldsAndRejects)
{
    const Case cases[] = {
        {0.0, 4, 0, 0, 0},
        {0.25, 4, 1, 1, 1},
        {1.0, 4, 4, 4, 4},
        {1.0 / 9.0, 9, 1, 1, 1},
        {8.0 / 9.0, 9, 8, 8, 8},
        {0.125, 4, 1, 1, 1},
        {0.1249, 4, 0, 0, 0},
        {0.5, 1, 1, 1, 1},
        {0.4999, 1, 0, 0, 0},
        {1.1, 4, 4, 4, 4},
        {1.2, 4, 5, 4, -1},
        {1.5, 3, 5, 3, -1},
        {-0.1, 4, 0, 0, 0},
        {-0.2, 4, -1, 0, -1},
        {1e300, 40, 1000000000, 40, -1},
        {-1e300, 40, -1000000000, 0, -1},
        {kInf, 3, 1000000000, 3, -1},
        {-kInf, 3, -1000000000, 0, -1},
        {kNaN, 3, -1, 0, -1},
        {0.3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " steps=" << c.steps);
        EXPECT_EQ(Vorelan::RoundedChoice(c.x, c.steps), c.rounded);
        EXPECT_EQ(Vorelan::ChoiceIndex(c.x, c.steps), c.held);
        EXPECT_EQ(Vorelan::ChoiceIndexOrNone(c.x, c.steps), c.orNone);
    }
}

// Every stored entry of the widest choice (41 waveforms) reads back as itself.
TEST(ChoiceIndex, EveryStoredEntryReadsBack)
{
    for (int i = 0; i <= 40; ++i) {
        EXPECT_EQ(Vorelan::ChoiceIndex(i / 40.0, 40), i);
        EXPECT_EQ(Vorelan::ChoiceIndexOrNone(i / 40.0, 40), i);
    }
}

} // namespace
