/*
 * Checks the nine clicks through ClickSamples::Get alone: each length against kLengths, a peak of
 * exactly 1.0 near the start, a tail that falls to zero, most energy in the first half, and that
 * repeated or out-of-range positions give back the same stored vector.
 */
#include "engine/oscillators/ClickSamples.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using Vorelan::ClickSamples;

TEST(ClickSamples, LengthsPeaksAndSilentTails)
{
    for (int p = 1; p <= ClickSamples::kCount; ++p) {
        SCOPED_TRACE(p);
        const std::vector<double>& click = ClickSamples::Get(p);
        ASSERT_EQ(static_cast<int32_t>(click.size()), ClickSamples::kLengths[p - 1]);
        int peakAt = 0;
        for (size_t i = 0; i < click.size(); ++i) {
            ASSERT_TRUE(std::isfinite(click[i]));
            // The strict comparison keeps the first index that reaches the largest magnitude, so
            // the check below tests the earliest peak.
            if (std::fabs(click[i]) > std::fabs(click[peakAt]))
                peakAt = static_cast<int>(i);
        }
        EXPECT_EQ(std::fabs(click[peakAt]), 1.0);
        EXPECT_LT(peakAt, 220);
        EXPECT_EQ(click.back(), 0.0);
        for (size_t i = click.size() - 8; i < click.size(); ++i)
            EXPECT_LE(std::fabs(click[i]), 2e-5) << i;
    }
}

// A click is a transient: nearly all of its energy lies in its first half.
TEST(ClickSamples, EnergySitsAtTheStart)
{
    for (int p = 1; p <= ClickSamples::kCount; ++p) {
        SCOPED_TRACE(p);
        const std::vector<double>& click = ClickSamples::Get(p);
        double head = 0.0, total = 0.0;
        for (size_t i = 0; i < click.size(); ++i) {
            total += click[i] * click[i];
            if (i < click.size() / 2)
                head += click[i] * click[i];
        }
        EXPECT_GT(head, 0.95 * total);
    }
}

TEST(ClickSamples, SameValuesOnEveryCallAndClampedPositions)
{
    const std::vector<double> first = ClickSamples::Get(5);
    EXPECT_EQ(ClickSamples::Get(5), first);
    // Comparing addresses shows that a clamped position returns the very same vector, not just
    // equal values.
    EXPECT_EQ(&ClickSamples::Get(0), &ClickSamples::Get(1));
    EXPECT_EQ(&ClickSamples::Get(12), &ClickSamples::Get(9));
    EXPECT_NE(ClickSamples::Get(4), ClickSamples::Get(5));
}
