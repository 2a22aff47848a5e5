// The framework base under concurrent use: one thread renders (with MIDI before each block)
// while others edit parameters as the editor and as the host, recall and modify presets, save
// and load state and reset. Run under ThreadSanitizer these find data races; in any build they
// check that the render always sees a state that parameter application completed.

#include "platform/iplug/IPlugBase.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kParams = 8;
constexpr int kPresets = 4;
constexpr int kBlock = 128; // frames per render piece

IPlugConfig ThreadConfig()
{
    IPlugConfig config;
    config.effectName = "Threads";
    config.paramCount = kParams;
    config.presetCount = kPresets;
    config.channelIO = "0-2";
    config.blockSize = kBlock;
    return config;
}

// An instrument whose render reads what parameter application wrote, so a torn or unlocked
// update shows as a mismatch (and as a race under ThreadSanitizer).
class ThreadPlug : public IPlugBase {
public:
    ThreadPlug() : IPlugBase(ThreadConfig())
    {
        for (int i = 0; i < kParams; ++i)
            GetParam(i)->InitDouble("p", 0.1 * i, 0.0, i == 3 ? 1.259 : 1.0, 0.001);
        for (int i = 0; i < kParams; ++i)
            applied[i] = GetParam(i)->Value();
    }

    void ApplyParameterChange(int index) override
    {
        applied[static_cast<size_t>(index)] = GetParam(index)->Value();
        ++applications;
    }
    void PrepareForSampleRate() override { phaseStep = 440.0 / GetSampleRate(); }
    void HandleMidiMessage(const IMidiEvent& event) override { lastKey = event.mData1; }
    void RenderBlock(double**, double** outputs, int frames) override
    {
        ++renders;
        for (int i = 0; i < kParams; ++i)
            if (applied[static_cast<size_t>(i)] != GetParam(i)->Value())
                ++mismatches;
        double level = 0.0;
        for (double v : applied)
            level += v;
        level = level / (kParams + 1.259) * (lastKey / 127.0);
        for (int i = 0; i < frames; ++i) {
            phase += phaseStep;
            phase -= std::floor(phase);
            outputs[0][i] = outputs[1][i] = level * std::sin(6.283185307179586 * phase);
        }
    }

    // All guarded by the instance lock.
    std::array<double, kParams> applied{}; // values as parameter application last saw them
    double phase = 0.0;                    // cycles
    double phaseStep = 0.01;               // cycles per frame
    int lastKey = 64;                      // key of the last MIDI message
    long applications = 0;
    long renders = 0;
    long mismatches = 0; // renders that saw a value its application had not yet seen
};

// Counts reports; called from any thread.
class CountingHost : public IPlugHost {
public:
    void InformHostOfParamChange(int index, double normalized) override
    {
        if (index >= 0 && index < kParams && normalized >= 0.0 && normalized <= 1.0)
            ++changes;
        else
            ++bad;
    }
    void InformHostOfPresetsChange() override { ++presetChanges; }
    std::atomic<long> changes{0};
    std::atomic<long> presetChanges{0};
    std::atomic<long> bad{0};
};

// Controls as the framework sets them: always under the instance lock.
class ValueEditor : public IPlugEditor {
public:
    void SetControlsFromParam(int index, double value, bool normalized) override
    {
        if (index >= 0 && index < kParams && normalized)
            values[static_cast<size_t>(index)] = value;
    }
    std::array<double, kParams> values{};
};

} // namespace

TEST(IPlugBaseThreads, RenderStaysConsistentWhileOtherThreadsEditPresetsAndState)
{
    ThreadPlug plug;
    CountingHost host;
    plug.SetHost(&host);
    auto editor = std::make_unique<ValueEditor>();
    ValueEditor* controls = editor.get();
    plug.AttachGui(std::move(editor));
    IStateChunk initial;
    plug.WriteStateChunk(initial);
    for (int p = 0; p < kPresets; ++p)
        ASSERT_TRUE(plug.StorePresetFromChunk("preset", initial));
    plug.Reset(44100.0, kBlock);

    std::atomic<bool> stop{false};
    std::atomic<long> badBlocks{0};
    // Rounds done by each of the four other threads; the render goes on until every one has
    // overlapped it for a while.
    std::array<std::atomic<long>, 4> rounds{};
    auto othersBusy = [&] {
        for (const auto& n : rounds)
            if (n.load() < 200)
                return true;
        return false;
    };
    std::atomic<long> badStates{0};

    std::thread audio([&] {
        std::vector<double> left(3 * kBlock), right(3 * kBlock);
        double* outputs[2] = {left.data(), right.data()};
        for (int block = 0; block < 3000 || (othersBusy() && block < 1000000); ++block) {
            IMidiEvent event;
            event.mStatus = 0x90;
            event.mData1 = static_cast<uint8_t>(block % 128);
            event.mData2 = 100;
            plug.ProcessMidiMessage(event);
            const int frames = 1 + block * 37 % (3 * kBlock); // also longer than one piece
            plug.ProcessBlock(nullptr, outputs, frames);
            for (int i = 0; i < frames; ++i)
                if (!std::isfinite(left[i]) || std::fabs(left[i]) > 1.0 || left[i] != right[i])
                    ++badBlocks;
        }
        stop = true;
    });
    auto editorThread = [&](unsigned seed) {
        std::mt19937 random(seed);
        while (!stop) {
            plug.SetParamFromGui(static_cast<int>(random() % kParams), (random() % 1001) / 1000.0);
            (void)plug.GetParam(static_cast<int>(random() % kParams))->GetDisplayText();
            ++rounds[0];
        }
    };
    std::thread gui(editorThread, 1u);
    std::thread host1([&] {
        std::mt19937 random(2);
        while (!stop) {
            plug.SetParamFromHost(static_cast<int>(random() % kParams), (random() % 1001) / 1000.0);
            plug.SetHostTempo(60.0 + random() % 120);
            ++rounds[1];
        }
    });
    std::thread presets([&] {
        std::mt19937 random(3);
        while (!stop) {
            const int index = static_cast<int>(random() % kPresets);
            if (!plug.RecallPreset(index))
                ++badStates;
            if (random() % 4 == 0) {
                plug.ModifyCurrentPreset("edited");
                plug.NotifyPresetsChanged();
            }
            (void)plug.GetPresetName(index);
            (void)plug.IsPresetInitialized(index);
            ++rounds[2];
        }
    });
    std::thread state([&] {
        int round = 0;
        while (!stop) {
            IStateChunk chunk;
            {
                // Saved and compared without another change in between.
                std::lock_guard guard(plug.GetInstanceLock());
                if (!plug.WriteStateChunk(chunk) || !plug.CompareStateChunk(chunk, 0))
                    ++badStates;
            }
            if (plug.ReadStateChunk(chunk, 0) != 8 * kParams)
                ++badStates;
            if (++round % 50 == 0)
                plug.Reset(round % 100 == 0 ? 48000.0 : 44100.0, kBlock);
            ++rounds[3];
        }
    });
    audio.join();
    for (std::thread* t : {&gui, &host1, &presets, &state})
        t->join();

    EXPECT_EQ(badBlocks.load(), 0);
    EXPECT_EQ(badStates.load(), 0);
    EXPECT_EQ(host.bad.load(), 0);
    EXPECT_GT(host.changes.load(), 0);
    for (const auto& n : rounds)
        EXPECT_GE(n.load(), 200);
    std::lock_guard guard(plug.GetInstanceLock());
    EXPECT_EQ(plug.renders >= 3000, true);
    EXPECT_EQ(plug.mismatches, 0);
    for (int i = 0; i < kParams; ++i) {
        EXPECT_EQ(plug.applied[i], plug.GetParam(i)->Value()) << i;
    }
    // The controls follow host edits and recalls, not the editor's own edits, so they are in
    // range but need not match the last value.
    for (double v : controls->values)
        EXPECT_TRUE(v >= 0.0 && v <= 1.0);
}
