#include "engine/oscillators/Sampler.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vorelan::Sampler;

TEST(Sampler, ReadsItsPointsAndIsSilentOutside)
{
    const double data[] = {0.0, 1.0, -1.0, 0.5};
    Sampler s;
    s.SetBuffer(data, 4, 4.0); // one sample per 0.25 s
    EXPECT_EQ(s.GetDuration(), 1.0);
    struct Case {
        double t, value;
    };
    const Case cases[] = {
        {0.0, 0.0},
        {0.25, 1.0},
        {0.5, -1.0},
        {0.75, 0.5},
        {-0.01, 0.0},
        {1.0, 0.0},
        {5.0, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(s.ValueAt(c.t), c.value) << c.t;
}

// A sample read at another rate keeps its band: a 15 kHz tone recorded at 44.1 kHz and read at
// 48 kHz (between its points) is the tone, where a straight line between points errs by a third.
TEST(Sampler, KeepsTheTopOctaveBetweenPoints)
{
    constexpr double kPi = 3.14159265358979323846;
    std::vector<double> tone(4410);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::sin(2.0 * kPi * 15000.0 * static_cast<double>(i) / 44100.0);
    Sampler s;
    s.SetBuffer(tone.data(), static_cast<int32_t>(tone.size()), 44100.0);
    double worst = 0.0;
    for (int i = 480; i < 4320; ++i) { // away from the ends, where the kernel reads silence
        const double t = i / 48000.0;
        worst = std::max(worst, std::abs(s.ValueAt(t) - std::sin(2.0 * kPi * 15000.0 * t)));
    }
    EXPECT_LT(worst, 0.02);
}

TEST(Sampler, ReadsNoFurtherThanItsLastSampleNearTheEnd)
{
    // Times within an ulp of the duration, at rates where t * rate rounds up to the size.
    const double data[] = {0.25, 0.5, 0.75};
    for (double rate : {44100.0, 48000.0, 3.0, 7.0, 0.1}) {
        Sampler s;
        s.SetBuffer(data, 3, rate);
        double t = s.GetDuration();
        for (int i = 0; i < 8; ++i) {
            t = std::nextafter(t, 0.0);
            const double v = s.ValueAt(t);
            EXPECT_GE(v, 0.5) << rate;
            EXPECT_LE(v, 0.75) << rate;
        }
    }
}

TEST(Sampler, SilentSamplerIsZeroEverywhere)
{
    const double zero = 0.0;
    Sampler s;
    s.SetBuffer(&zero, 1, 44100.0);
    EXPECT_DOUBLE_EQ(s.GetDuration(), 1.0 / 44100.0);
    for (double t : {0.0, 0.5 / 44100.0, 1.0 / 44100.0, 0.1, -1.0})
        EXPECT_EQ(s.ValueAt(t), 0.0);
}

TEST(Sampler, ShorterBufferReplacesTheWholeSample)
{
    const double longer[] = {9.0, 9.0, 9.0, 9.0, 9.0};
    const double shorter[] = {1.0, 2.0};
    Sampler s;
    s.SetBuffer(longer, 5, 2.0);
    s.SetBuffer(shorter, 2, 2.0);
    EXPECT_EQ(s.GetSize(), 2);
    EXPECT_EQ(s.GetDuration(), 1.0);
    // The last point, and past it never the stale 9 of the longer buffer.
    EXPECT_DOUBLE_EQ(s.ValueAt(0.5), 2.0);
    EXPECT_LT(std::abs(s.ValueAt(0.75)), 2.5);
    EXPECT_EQ(s.ValueAt(1.5), 0.0);
}

TEST(Sampler, HostileBuffersLeaveItSilentAndFinite)
{
    const double data[] = {1.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 1.0};
    Sampler s;
    s.SetBuffer(data, 4, 1.0);
    EXPECT_EQ(s.ValueAt(1.0), 0.0);
    EXPECT_EQ(s.ValueAt(3.0), 1.0);
    EXPECT_TRUE(std::isfinite(s.ValueAt(2.5)));

    struct Case {
        const double* data;
        int32_t length;
        double rate;
    };
    const Case cases[] = {
        {nullptr, 4, 44100.0},
        {data, 0, 44100.0},
        {data, -5, 44100.0},
        {data, 4, 0.0},
        {data, 4, -44100.0},
        {data, 4, std::numeric_limits<double>::quiet_NaN()},
        {data, 4, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        Sampler bad;
        bad.SetBuffer(c.data, c.length, c.rate);
        EXPECT_EQ(bad.GetDuration(), 0.0);
        EXPECT_EQ(bad.ValueAt(0.0), 0.0);
    }
}

TEST(Sampler, SampleRateLeavesPlaybackSpeedAlone)
{
    const double data[] = {0.0, 1.0, 0.0};
    Sampler s;
    s.SetBuffer(data, 3, 44100.0);
    const double before = s.ValueAt(1.5 / 44100.0);
    s.SetSampleRate(96000.0);
    EXPECT_EQ(s.GetSampleRate(), 96000.0);
    EXPECT_EQ(s.GetRate(), 44100.0);
    EXPECT_EQ(s.ValueAt(1.5 / 44100.0), before);
}
