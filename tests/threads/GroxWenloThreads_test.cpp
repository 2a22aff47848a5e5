// The instrument under concurrent use, as a host and its editor drive it: one thread renders
// with notes and bends before each block while others automate parameters, edit from the editor,
// recall presets, save and load state, save and load program and curve files and post editor
// requests (curve operations, auditions, peak resets, scope zoom and freeze), and the editor's own
// thread paints and takes mouse events (pages, curve strokes, menus, scope buttons and wheel). Run
// under ThreadSanitizer these find data races; in any build the output stays finite and within
// the clip.

#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "plugin/GroxWenlo.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBlock = 256; // frames per host block

// No user wave files of the machine take part.
void UseEmptyUserFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/gw-threads-data-XXXXXX";
        return std::string(::mkdtemp(pattern) != nullptr ? pattern : "/nonexistent");
    }();
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

} // namespace

TEST(GroxWenloThreads, RenderStaysFiniteWhileHostAndEditorThreadsChangeEverything)
{
    UseEmptyUserFolder();
    GroxWenlo plug(PlugFormat::kVst3);
    plug.Reset(44100.0, kBlock);
    plug.ActivationChanged(true);

    std::atomic<bool> stop{false};
    std::atomic<long> badSamples{0};
    std::atomic<long> badStates{0};
    std::array<std::atomic<long>, 6> rounds{}; // per helper thread
    // Hosts and editors act between blocks, not in a tight loop: a short pause after each round
    // (and between blocks) lets every thread take the instance lock in turn, where threads that
    // take it back at once could keep another out for the whole run.
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::microseconds(20)); };
    auto othersBusy = [&] {
        for (const auto& n : rounds)
            if (n.load() < 20)
                return true;
        return false;
    };

    std::thread audio([&] {
        std::vector<double> left(2 * kBlock), right(2 * kBlock);
        double* outputs[2] = {left.data(), right.data()};
        for (int block = 0; block < 400 || (othersBusy() && block < 100000); ++block) {
            const uint8_t key = static_cast<uint8_t>(36 + block * 7 % 48);
            plug.ProcessMidiMessage(IMidiEvent{block % kBlock, 0x90, key, 100});
            plug.ProcessMidiMessage(IMidiEvent{3, 0xE0, 0, static_cast<uint8_t>(block % 128)});
            if (block % 3 == 0)
                plug.ProcessMidiMessage(IMidiEvent{7, 0x80, static_cast<uint8_t>(key - 21), 0});
            plug.SetHostTempo(100.0 + block % 40);
            const int frames = 1 + block * 53 % (2 * kBlock);
            plug.ProcessBlock(nullptr, outputs, frames);
            for (int i = 0; i < frames; ++i)
                for (double v : {left[i], right[i]})
                    if (!std::isfinite(v) || std::fabs(v) > GroxWenlo::kOutputClip)
                        ++badSamples;
            pause();
        }
        stop = true;
    });
    std::thread editor([&] {
        std::mt19937 random(11);
        while (!stop) {
            const int id = static_cast<int>(random() % GroxWenlo::kParamCount);
            plug.SetParamFromGui(id, (random() % 1001) / 1000.0);
            (void)plug.GetParam(id)->GetDisplayText();
            switch (random() % 5) {
            case 0:
                plug.RequestCurveOperation(static_cast<int>(random() % 8));
                break;
            case 1:
                plug.RequestAudition(48, 1 + static_cast<int>(random() % 2));
                break;
            case 2:
                plug.RequestPeakReset();
                break;
            case 3:
                plug.ZoomScope(random() % 2 == 0, 1.0);
                break;
            default:
                plug.SetScopeFreeze(random() % 2 == 0);
                break;
            }
            (void)plug.PeakLeft();
            (void)plug.PeakRight();
            ++rounds[0];
            pause();
        }
    });
    std::thread host([&] {
        std::mt19937 random(12);
        while (!stop) {
            for (int i = 0; i < 16; ++i)
                plug.SetParamFromHost(static_cast<int>(random() % GroxWenlo::kParamCount),
                                      (random() % 1001) / 1000.0);
            ++rounds[1];
            pause();
        }
    });
    std::thread presets([&] {
        std::mt19937 random(13);
        while (!stop) {
            if (!plug.RecallPreset(static_cast<int>(random() % GroxWenlo::kPresetCount)))
                ++badStates;
            (void)plug.GetPresetName(static_cast<int>(random() % GroxWenlo::kPresetCount));
            ++rounds[2];
            pause();
        }
    });
    std::thread state([&] {
        while (!stop) {
            IStateChunk chunk;
            if (!plug.WriteStateChunk(chunk) || chunk.Size() != GroxWenlo::kStateBytes)
                ++badStates;
            if (plug.ReadStateChunk(chunk, 0) != GroxWenlo::kStateBytes)
                ++badStates;
            ++rounds[3];
            pause();
        }
    });
    std::thread files([&] {
        char pattern[] = "/tmp/gw-threads-files-XXXXXX";
        const std::string folder = ::mkdtemp(pattern) != nullptr ? pattern : "/nonexistent";
        const std::string program = folder + "/program.vl";
        const std::string curve = folder + "/curve.csv";
        while (!stop) {
            if (!plug.SaveProgramFile(program) || !plug.LoadProgramFile(program))
                ++badStates;
            if (!plug.SaveCurveCsv(curve) || !plug.LoadCurveCsv(curve))
                ++badStates;
            ++rounds[4];
            pause();
        }
        ::unlink(program.c_str());
        ::unlink(curve.c_str());
        ::rmdir(folder.c_str());
    });
    std::thread painter([&] {
        auto& window = dynamic_cast<IGraphicsHeadless&>(*plug.Graphics());
        std::mt19937 random(14);
        IMouseMod right;
        right.R = true;
        for (int round = 0; !stop; ++round) {
            const int x = static_cast<int>(random() % 128);
            const int y = static_cast<int>(random() % 200);
            switch (round % 8) {
            case 0:
                window.Click(600, 805); // scope page
                break;
            case 1:
                window.Wheel(600, 250, random() % 2 == 0 ? 1 : -1);
                window.Click(150, 445); // freeze or unfreeze
                window.Click(210, 445); // draw mode
                break;
            case 2:
                window.Click(520, 805); // synth page
                break;
            case 3:
                window.Drag(837 + x, 391 + y - 36, 837 + 127 - x, 391 + 200 - y, 9); // stroke
                break;
            case 4:
                window.ScriptMenuChoice({static_cast<int>(random() % 8)});
                window.Click(900, 450, right); // curve menu
                break;
            case 5:
                window.ScriptMenuChoice({static_cast<int>(random() % 41)});
                window.Click(140, 135); // a waveform
                break;
            case 6:
                window.ScriptMenuChoice({static_cast<int>(random() % 14)});
                window.Click(700, 560); // a program
                break;
            default:
                window.Drag(300, 100, 300 - x, 100 - y, 3); // a knob
                break;
            }
            window.Tick();
            ++rounds[5];
            pause();
        }
    });
    audio.join();
    for (std::thread* t : {&editor, &host, &presets, &state, &files, &painter})
        t->join();
    plug.ActivationChanged(false);

    EXPECT_EQ(badSamples.load(), 0);
    EXPECT_EQ(badStates.load(), 0);
    for (const auto& n : rounds)
        EXPECT_GE(n.load(), 20);
}
