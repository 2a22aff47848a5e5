/*
 * Checks CrtRandom against a fixed sequence, checks reseeding, and checks the range WhiteNoise
 * spans.
 */
#include "platform/crt/CrtRandom.h"

#include <gtest/gtest.h>

TEST(CrtRandom, FollowsTheRuntimeRecurrenceAfterASeed)
{
    crt::CrtRandom random(1800);
    const int expected[] = {5916, 21731, 31338, 29873, 28401, 2023, 7449, 6070};
    for (int value : expected)
        EXPECT_EQ(random.Next(), value);
}

TEST(CrtRandom, DefaultSeedIsOneAndReseedRestartsTheSequence)
{
    crt::CrtRandom fresh;
    // With seed 1, the state becomes 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41.
    EXPECT_EQ(fresh.Next(), 41); // the runtime's well-known first value
    crt::CrtRandom random(1600);
    int first = random.Next();
    random.Next();
    random.Seed(1600);
    EXPECT_EQ(random.Next(), first);
}

TEST(CrtRandom, StaysInRangeAndWhiteNoiseSpansMinusOneToOne)
{
    crt::CrtRandom random(7);
    double lowest = 1, highest = -1;
    for (int i = 0; i < 200000; ++i) {
        double v = crt::WhiteNoise(random);
        ASSERT_GE(v, -1.0);
        ASSERT_LE(v, 1.0);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // A draw of 0 maps to -1 and a draw of 32767 maps to +1, so over 200000 draws both ends should
    // come within 0.001.
    EXPECT_LT(lowest, -0.999);
    EXPECT_GT(highest, 0.999);
}
