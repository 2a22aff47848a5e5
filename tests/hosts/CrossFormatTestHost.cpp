// The same notes rendered through the VST 2.4 module, the VST3 module and the offline renderer
// (the instrument linked in) give the same samples.
// Usage: gw_cross_format_test_host <GroxWenlo.so> <GroxWenlo.vst3/.../GroxWenlo.so>

#include "plugin/GroxWenlo.h"
#include "tests/hosts/Vst2Host.h"
#include "tests/hosts/Vst3Host.h"
#include "tools/render/OfflineRender.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plays one fixed note list through three routes and requires the outputs to match sample for
// sample: the linked instrument through tools::RenderOffline, the VST 2.4 module through vst2host
// and the VST3 module through vst3host. Each route returns the left channel followed by the right,
// kBlocks blocks of kBlock frames each, so the three vectors compare index by index. main stores
// the two module paths before any test runs.
std::string gVst2Path;
std::string gVst3Path;

// At 48 kHz, 40 blocks of 256 frames are 10240 frames, about 0.213 s. The last event, at frame
// 7000, falls in block 27, well inside the render.
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kBlocks = 40;

// {frame, status, key, velocity}: notes on and off inside blocks and exactly on block starts.
const std::vector<std::array<int, 4>> kNotes = {
    {300, 0x90, 36, 127}, {1024, 0x90, 48, 90}, {2600, 0x80, 36, 0},
    {3072, 0x80, 48, 0},  {4000, 0x90, 55, 64}, {7000, 0x80, 55, 0},
};

std::vector<double> RenderOfflineNotes()
{
    // The instrument is built in the test process itself, so this route loads no module.
    GroxWenlo plug(PlugFormat::kStandalone);
    std::vector<tools::TimedMidiMessage> messages;
    messages.reserve(kNotes.size());
    // Each frame becomes seconds with a quarter frame added. Frame 300 gives 300.25 / 48000 s,
    // which turned back into frames is 300.25, so truncating and rounding both land on frame 300
    // and match the hosts' whole-frame offsets.
    for (const auto& note : kNotes)
        messages.push_back({(note[0] + 0.25) / kRate, static_cast<uint8_t>(note[1]),
                            static_cast<uint8_t>(note[2]), static_cast<uint8_t>(note[3])});
    tools::RenderSettings settings;
    settings.sampleRate = kRate;
    settings.blockSize = kBlock;
    // 10240 / 48000 s, the same length in frames as the two hosted renders.
    settings.seconds = kBlock * kBlocks / kRate;
    tools::RenderResult result = tools::RenderOffline(plug, settings, messages);
    // Appends the right channel after the left, the layout the hosted renders build.
    result.left.insert(result.left.end(), result.right.begin(), result.right.end());
    return result.left;
}

std::vector<double> RenderVst2Notes()
{
    vst2host::Module module(gVst2Path);
    vst2host::Instance instance(module, kRate, kBlock);
    std::vector<double> left, right;
    // Events are sent per block with offsets inside it. Frame 1024 goes to block 4 at offset 0,
    // and frame 2600 to block 10 at offset 40. A block with no notes still sends an empty list.
    for (int b = 0; b < kBlocks; ++b) {
        std::vector<std::array<int, 4>> due;
        for (const auto& note : kNotes)
            if (note[0] / kBlock == b)
                due.push_back({note[0] % kBlock, note[1], note[2], note[3]});
        instance.SendMidi(due);
        // The block's output holds its left samples first, then its right, so the first kBlock
        // values go to left.
        std::vector<double> out = instance.RenderDouble(kBlock);
        left.insert(left.end(), out.begin(), out.begin() + kBlock);
        right.insert(right.end(), out.begin() + kBlock, out.end());
    }
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

std::vector<double> RenderVst3Notes()
{
    vst3host::Module module(gVst3Path);
    auto** factory = module.getFactory();
    v3_class_info_2 info{};
    // Only the factory's first class is instantiated.
    vst3host::Vtbl<v3_plugin_factory_cpp>(factory)->v2.get_class_info_2(factory, 0, &info);
    std::vector<double> left, right;
    {
        // The instance lives in its own scope so that it is destroyed before the factory reference
        // is dropped below.
        vst3host::Instance instance(factory, info.class_id, kRate, kBlock);
        for (int b = 0; b < kBlocks; ++b) {
            vst3host::EventList events;
            for (const auto& note : kNotes)
                if (note[0] / kBlock == b)
                    events.Note(note[1] == 0x90, note[0] % kBlock, note[2], note[3] / 127.0f);
            std::vector<double> out = instance.Process(kBlock, &events);
            left.insert(left.end(), out.begin(), out.begin() + kBlock);
            right.insert(right.end(), out.begin() + kBlock, out.end());
        }
    }
    vst3host::Vtbl<v3_funknown>(factory)->unref(factory);
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

TEST(CrossFormat, SameNotesGiveTheSameSamplesInEveryDeliverable)
{
    std::vector<double> offline = RenderOfflineNotes();
    std::vector<double> vst2 = RenderVst2Notes();
    std::vector<double> vst3 = RenderVst3Notes();
    ASSERT_EQ(offline.size(), vst2.size());
    ASSERT_EQ(offline.size(), vst3.size());
    // The energy must exceed 1e-3 so that three silent renders cannot pass by matching one
    // another.
    double energy = 0.0;
    for (double s : offline)
        energy += s * s;
    EXPECT_GT(energy, 1e-3);
    // The comparison is exact equality, with no tolerance. ASSERT stops at the first differing
    // sample and names the format and the index.
    for (size_t i = 0; i < offline.size(); ++i) {
        ASSERT_EQ(vst2[i], offline[i]) << "VST 2.4, sample " << i;
        ASSERT_EQ(vst3[i], offline[i]) << "VST3, sample " << i;
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags, so argv[1] and argv[2] are the two module
    // paths. Fewer arguments give exit status 2 without running any test.
    if (argc < 3) {
        fprintf(stderr, "usage: %s <vst2 module> <vst3 module>\n", argv[0]);
        return 2;
    }
    gVst2Path = argv[1];
    gVst3Path = argv[2];
    return RUN_ALL_TESTS();
}
