#include "platform/standalone/StandaloneRenderer.h"

#include "platform/crt/testing/AllocationCounter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Left is 0.25 and right -0.5 plus the number of MIDI messages taken before the piece; records
// the longest piece asked for.
class ConstantPlug : public IPlugBase {
public:
    ConstantPlug() : IPlugBase(IPlugConfig{}) {}

    void HandleMidiMessage(const IMidiEvent& event) override
    {
        lastStatus = event.mStatus;
        ++messages;
    }
    void RenderBlock(double** /*inputs*/, double** outputs, int frames) override
    {
        longestPiece = std::max(longestPiece, frames);
        std::fill(outputs[0], outputs[0] + frames, 0.25);
        std::fill(outputs[1], outputs[1] + frames, -0.5 + messages);
    }

    int messages = 0;
    int longestPiece = 0;
    uint8_t lastStatus = 0;
};

} // namespace

TEST(StandaloneRenderer, RoutesLeftAndRightToTheirChannelsAndSilencesTheRest)
{
    MidiInputRing ring;
    ConstantPlug plug;
    plug.Reset(48000, 32);
    StandaloneRenderer renderer(ring);
    renderer.Prepare(&plug, 3, 2, 0, 64); // left on the third channel, right on the first

    std::vector<double> buffer(3 * 100, 9.0); // longer than the prepared 64 frames
    renderer.Render(buffer.data(), 100);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(buffer[i], -0.5) << i;
        ASSERT_EQ(buffer[100 + i], 0.0) << i;
        ASSERT_EQ(buffer[200 + i], 0.25) << i;
    }
    EXPECT_EQ(plug.longestPiece, 32); // never more than the announced block

    renderer.Prepare(&plug, 1, 0, 0, 64); // one channel takes both
    std::vector<double> mono(50, 9.0);
    renderer.Render(mono.data(), 50);
    EXPECT_EQ(mono[0], -0.25);
    EXPECT_EQ(mono[49], -0.25);
}

TEST(StandaloneRenderer, HandsWaitingMidiToTheInstrumentFirstWithoutAllocating)
{
    MidiInputRing ring;
    ConstantPlug plug;
    plug.Reset(48000, 32);
    StandaloneRenderer renderer(ring);
    renderer.Prepare(&plug, 2, 0, 1, 256);
    std::vector<double> buffer(2 * 256);

    ASSERT_TRUE(ring.Push({0, 0x90, 60, 100}));
    ASSERT_TRUE(ring.Push({0, 0x80, 60, 0}));
    {
        gw_test::AllocationScope allocations;
        renderer.Render(buffer.data(), 256);
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_EQ(plug.messages, 2);
    EXPECT_EQ(plug.lastStatus, 0x80);
    EXPECT_EQ(buffer[256], 1.5); // both were there before the first piece
    IMidiEvent left;
    EXPECT_FALSE(ring.Pop(left));
}

TEST(StandaloneRenderer, SilentBeforePrepare)
{
    MidiInputRing ring;
    StandaloneRenderer renderer(ring);
    std::vector<double> buffer(64, 9.0);
    renderer.Render(buffer.data(), 32);
    EXPECT_EQ(buffer[0], 9.0); // no channels known: nothing touched
}

TEST(MidiInputRing, KeepsOrderAndDropsTheNewestWhenFull)
{
    MidiInputRing ring;
    for (size_t i = 0; i < MidiInputRing::kCapacity; ++i)
        ASSERT_TRUE(ring.Push({0, 0x90, static_cast<uint8_t>(i % 128), 1}));
    EXPECT_FALSE(ring.Push({0, 0x80, 0, 0}));
    IMidiEvent event;
    ASSERT_TRUE(ring.Pop(event));
    EXPECT_EQ(event.mData1, 0);
    ASSERT_TRUE(ring.Push({0, 0x80, 5, 0}));
    ring.Clear();
    EXPECT_FALSE(ring.Pop(event));
}
