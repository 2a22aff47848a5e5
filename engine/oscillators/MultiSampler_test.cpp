/*
 * Tests MultiSampler blending and clamping on two layers. The first is ten constant samplers,
 * where every expected blend is a weighted sum of known constants. The second is the real click
 * layer: a silent one-sample sampler followed by the nine clicks. It also checks that each click
 * stops at its recorded length when read at other rates, and that setting a sample rate leaves the
 * output unchanged.
 */
#include "engine/oscillators/ClickSamples.h"
#include "engine/oscillators/MultiSampler.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using Vorelan::ClickSamples;
using Vorelan::MultiSampler;

namespace {

// Ten samplers of one second, sampler k holding the constant 1 + k^2 so that any blend of two
// neighbours is told apart from any other.
double Constant(int k)
{
    return 1.0 + k * k;
}

MultiSampler ConstantLayer()
{
    MultiSampler layer;
    for (int k = 0; k < 10; ++k) {
        const double data[] = {Constant(k), Constant(k)};
        // Two samples at 2 Hz make each sampler one second long, so t = 0.5 lies inside every
        // sampler and t = 1.0 is already past the end.
        layer.AppendBuffer(data, 2, 2.0);
    }
    return layer;
}

MultiSampler ClickLayer()
{
    MultiSampler layer;
    const double zero = 0.0;
    // The silent sampler takes position 0, so At(p) for p = 1..9 is ClickSamples position p.
    layer.AppendBuffer(&zero, 1, 44100.0);
    ClickSamples::AppendTo(layer);
    return layer;
}

} // namespace

TEST(MultiSampler, BlendWeightsAcrossTheBlendValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double c;
        std::map<int, double> weights; // sampler -> weight
    };
    // With ten samplers, e = 9c. For c = 0.25, e = 2.25, so sampler 2 weighs 0.75 and sampler 3
    // weighs 0.25. For c = 0.95, e = 8.55. The values -0.5 and 3.0 clamp to the first and last
    // sampler.
    const Case cases[] = {
        {0.0, {{0, 1.0}}},           {1.0 / 18.0, {{0, 0.5}, {1, 0.5}}},
        {1.0 / 9.0, {{1, 1.0}}},     {0.25, {{2, 0.75}, {3, 0.25}}},
        {0.5, {{4, 0.5}, {5, 0.5}}}, {0.95, {{8, 0.45}, {9, 0.55}}},
        {1.0, {{9, 1.0}}},           {-0.5, {{0, 1.0}}},
        {3.0, {{9, 1.0}}},
    };
    MultiSampler layer = ConstantLayer();
    for (const Case& c : cases) {
        double expected = 0.0;
        for (auto [k, w] : c.weights)
            expected += w * Constant(k);
        EXPECT_NEAR(layer.Blend(c.c, 0.5), expected, 1e-12) << c.c;
    }
    EXPECT_EQ(layer.Blend(nan, 0.5), 0.0);
    EXPECT_EQ(layer.Blend(0.5, 1.0), 0.0); // past every sampler's end
    EXPECT_EQ(MultiSampler().Blend(0.5, 0.0), 0.0);
}

TEST(MultiSampler, PositionsAreClamped)
{
    MultiSampler layer = ConstantLayer();
    EXPECT_EQ(layer.Count(), 10);
    EXPECT_EQ(layer.At(-3).ValueAt(0.0), Constant(0));
    EXPECT_EQ(layer.At(4).ValueAt(0.0), Constant(4));
    EXPECT_EQ(layer.At(42).ValueAt(0.0), Constant(9));
}

TEST(MultiSampler, ClickLayerPlaysEachClickOnceAtItsRecordedSpeed)
{
    MultiSampler layer = ClickLayer();
    ASSERT_EQ(layer.Count(), 10);
    for (int p = 1; p <= 9; ++p) {
        SCOPED_TRACE(p);
        const int32_t n = ClickSamples::kLengths[p - 1];
        EXPECT_EQ(layer.At(p).GetSize(), n);
        EXPECT_DOUBLE_EQ(layer.At(p).GetDuration(), n / 44100.0);
        // At 96 kHz the click lasts the same time and then stays silent.
        for (int i = 0; i < 4 * n; ++i) {
            const double t = i / 96000.0;
            if (t >= n / 44100.0) {
                ASSERT_EQ(layer.At(p).ValueAt(t), 0.0);
            }
        }
    }
    // c = 1 is click 9 alone, c = 1/18 half of click 1, c = 0.5 clicks 4 and 5 equally.
    for (int i = 0; i < 9000; i += 7) {
        const double t = i / 48000.0;
        ASSERT_EQ(layer.Blend(1.0, t), layer.At(9).ValueAt(t));
        ASSERT_NEAR(layer.Blend(1.0 / 18.0, t), 0.5 * layer.At(1).ValueAt(t), 1e-12);
        ASSERT_NEAR(layer.Blend(0.5, t), 0.5 * (layer.At(4).ValueAt(t) + layer.At(5).ValueAt(t)),
                    1e-12);
    }
    // 0.1866 s is just past the longest click (8224 / 44100 ≈ 0.18649 s), so Blend returns 0
    // without reading any sampler.
    EXPECT_EQ(layer.Blend(1.0, 0.1866), 0.0);
}

TEST(MultiSampler, BaseRateIsOnlyStored)
{
    MultiSampler layer = ClickLayer();
    const double before = layer.Blend(0.3, 0.001);
    layer.SetSampleRate(88200.0);
    EXPECT_EQ(layer.GetSampleRate(), 88200.0);
    EXPECT_EQ(layer.Blend(0.3, 0.001), before);
}
