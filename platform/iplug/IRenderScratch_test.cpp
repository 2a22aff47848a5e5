#include "platform/iplug/IRenderScratch.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <vector>

namespace {

IPlugConfig RampConfig()
{
    IPlugConfig config;
    config.effectName = "Ramp";
    config.channelIO = "0-2";
    config.blockSize = 64;
    return config;
}

// Renders a ramp that runs on across calls: left n, right -n for the n-th frame rendered.
class RampPlug : public IPlugBase {
public:
    RampPlug() : IPlugBase(RampConfig()) { Reset(44100.0, 64); }

    void RenderBlock(double** /*inputs*/, double** outputs, int frames) override
    {
        pieces.push_back(frames);
        for (int i = 0; i < frames; ++i, ++next) {
            outputs[0][i] = next;
            outputs[1][i] = -next;
        }
    }

    std::vector<int> pieces;
    int next = 0;
};

// Renders a constant, the same on both channels.
class ConstantPlug : public IPlugBase {
public:
    explicit ConstantPlug(double value) : IPlugBase(RampConfig()), value(value)
    {
        Reset(44100.0, 64);
    }

    void RenderBlock(double** /*inputs*/, double** outputs, int frames) override
    {
        for (int i = 0; i < frames; ++i)
            outputs[0][i] = outputs[1][i] = value;
    }

    double value;
};

} // namespace

// A double too small for a normal float becomes 0 in the conversion, not a subnormal float: the
// conversion runs under the render's flush-to-zero, which the caller gets back unchanged.
TEST(IRenderScratch, ConversionToFloatFlushesWhatWouldBeSubnormal)
{
    for (double tiny : {1e-40, -3e-42, 1e-45}) {
        SCOPED_TRACE(tiny);
        ConstantPlug plug(tiny);
        IRenderScratch scratch;
        scratch.Resize(plug.NOutputs(), 64);
        std::vector<float> left(100, 9.0f), right(100, 9.0f);
        float* outputs[] = {left.data(), right.data()};
        const unsigned before = _mm_getcsr();
        scratch.Render(plug, outputs, 2, 100, false);
        EXPECT_EQ(_mm_getcsr(), before);
        for (size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(left[i], 0.0f) << i;
            ASSERT_EQ(right[i], 0.0f) << i;
        }
    }
}

TEST(IRenderScratch, LongCallsAreRenderedInPiecesAndJoinedInOrder)
{
    RampPlug plug;
    IRenderScratch scratch;
    scratch.Resize(plug.NOutputs(), 8);
    std::vector<float> left(20, 9.0f), right(20, 9.0f);
    float* outputs[] = {left.data(), right.data()};
    scratch.Render(plug, outputs, 2, 20, false);
    EXPECT_EQ(plug.pieces, (std::vector<int>{8, 8, 4}));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(left[i], static_cast<float>(i));
        EXPECT_EQ(right[i], static_cast<float>(-i));
    }
}

TEST(IRenderScratch, AccumulatesAndSkipsChannelsTheHostLeavesOut)
{
    RampPlug plug;
    IRenderScratch scratch;
    scratch.Resize(plug.NOutputs(), 16);

    std::vector<float> left(4, 0.5f);
    float* floats[] = {left.data(), nullptr};
    scratch.Render(plug, floats, 2, 4, true);
    EXPECT_EQ(left, (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f}));

    // Only the first output asked for: the render still covers both channels.
    std::vector<double> first(3, 7.0), second(3, 7.0);
    double* doubles[] = {first.data(), second.data()};
    scratch.Render(plug, doubles, 1, 3);
    EXPECT_EQ(first, (std::vector<double>{4.0, 5.0, 6.0}));
    EXPECT_EQ(second, (std::vector<double>(3, 7.0)));
    EXPECT_EQ(plug.next, 7);
}

TEST(IRenderScratch, WithoutRoomForEveryOutputNothingIsRenderedOrWritten)
{
    RampPlug plug;
    std::vector<double> left(4, 7.0), right(4, 7.0);
    double* outputs[] = {left.data(), right.data()};

    IRenderScratch unsized;
    unsized.Render(plug, outputs, 2, 4);
    IRenderScratch oneChannel;
    oneChannel.Resize(1, 16);
    oneChannel.Render(plug, outputs, 2, 4);

    EXPECT_TRUE(plug.pieces.empty());
    EXPECT_EQ(left, (std::vector<double>(4, 7.0)));
    EXPECT_EQ(right, (std::vector<double>(4, 7.0)));
}
