// The factory programs play at comparable loudness. Each program plays a phrase a producer would
// play: drums one 0.2 s hit at key 48, effects one 3 s note, pads a four-note chord, the rest
// keys 36, 48 and 60 for 1 s each; its loudness is the RMS of both channels over the 10 ms
// windows within 30 dB of its loudest window, in dBFS. All 128 are held to the range: the
// programs whose values are given from outside reach it through their output volume alone.

#include "plugin/GroxWenlo.h"
#include "tests/render/RenderMeasure.h"
#include "tools/render/OfflineRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr double kMaxSpreadDb = 12.0;

std::vector<tools::TimedMidiMessage> TypicalNotes(int program, double& seconds)
{
    std::vector<tools::TimedMidiMessage> messages;
    if (program <= 66) {
        tools::AddNote(messages, 48, 0.0, 0.2);
        seconds = 1.5;
    } else if (program <= 70) {
        tools::AddNote(messages, 48, 0.0, 3.0);
        seconds = 5.0;
    } else if (render_measure::KindOf(program) == render_measure::Kind::kPad) {
        for (int key : {48, 55, 60, 63})
            tools::AddNote(messages, key, 0.0, 3.0);
        seconds = 5.0;
    } else {
        for (int k = 0; k < 3; ++k)
            tools::AddNote(messages, 36 + 12 * k, 1.25 * k, 1.0);
        seconds = 5.0;
    }
    return messages;
}

// RMS over the 10 ms windows within 30 dB of the loudest one, in dBFS.
double LoudnessDb(const tools::RenderResult& r)
{
    const auto window = static_cast<size_t>(0.01 * kRate);
    std::vector<double> energies;
    for (size_t start = 0; start + window <= r.left.size(); start += window) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += r.left[i] * r.left[i] + r.right[i] * r.right[i];
        energies.push_back(sum / (2.0 * static_cast<double>(window)));
    }
    const double loudest = *std::max_element(energies.begin(), energies.end());
    double sum = 0.0;
    int count = 0;
    for (double e : energies)
        if (e > loudest * 1e-3) {
            sum += e;
            ++count;
        }
    return count > 0 ? 10.0 * std::log10(sum / count) : -999.0;
}

TEST(ProgramLoudness, FactoryProgramsLieWithin12Db)
{
    GroxWenlo plug;
    std::vector<std::pair<double, int>> levels;
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        ASSERT_TRUE(plug.RecallPreset(n));
        tools::RenderSettings settings;
        settings.sampleRate = kRate;
        const std::vector<tools::TimedMidiMessage> messages = TypicalNotes(n, settings.seconds);
        const double db = LoudnessDb(tools::RenderOffline(plug, settings, messages));
        std::printf("program %3d %-28s %6.1f dBFS\n", n, plug.GetPresetName(n).c_str(), db);
        levels.emplace_back(db, n);
    }
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    std::printf("spread %.1f dB: program %d at %.1f to program %d at %.1f dBFS\n",
                loudest->first - quietest->first, quietest->second, quietest->first,
                loudest->second, loudest->first);
    EXPECT_LE(loudest->first - quietest->first, kMaxSpreadDb);
}

// Every program sounds at every velocity and grows louder with it: velocity 1 fades toward
// silence with no threshold below which a note vanishes. Where the distortion and the limiter
// hold the hits of a hard kick at one level, a harder hit may wobble about it (within kHeldDb:
// the limiter's release pulls a harder hit's tail down a little), never drop further.
TEST(ProgramLoudnessBank, EveryProgramSoundsAndRisesAcrossVelocities)
{
    constexpr int kVelocities[] = {1, 8, 24, 36, 64, 127};
    constexpr int kCount = 6;
    constexpr double kHeldDb = 3.0;
    GroxWenlo plug;
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        ASSERT_TRUE(plug.RecallPreset(n));
        const bool hit = render_measure::KindOf(n) == render_measure::Kind::kHit;
        double peak[kCount] = {};
        double rms[kCount] = {};
        for (int v = 0; v < kCount; ++v) {
            tools::RenderSettings settings;
            settings.sampleRate = kRate;
            settings.seconds = 0.1; // the recalled program's smoothed values settle first
            tools::RenderOffline(plug, settings, {});
            std::vector<tools::TimedMidiMessage> messages;
            tools::AddNote(messages, 48, 0.0, hit ? 0.2 : 0.5, kVelocities[v]);
            settings.seconds = hit ? 0.6 : 1.0;
            const tools::RenderResult r = tools::RenderOffline(plug, settings, messages);
            peak[v] = r.peak;
            rms[v] = r.rms;
        }
        std::printf("program %3d", n);
        for (double level : rms)
            std::printf(" %7.1f", render_measure::ToDb(level));
        std::printf(" dBFS\n");
        for (int v = 0; v < kCount; ++v) {
            SCOPED_TRACE("program " + std::to_string(n) + " velocity " +
                         std::to_string(kVelocities[v]));
            EXPECT_GT(peak[v], 0.0) << "exact silence";
            if (v > 0) {
                const double stepDb =
                    render_measure::ToDb(rms[v]) - render_measure::ToDb(rms[v - 1]);
                EXPECT_GT(stepDb, -kHeldDb);
                // Held levels only where the previous velocity already sounded loud.
                if (render_measure::ToDb(rms[v - 1]) < -40.0) {
                    EXPECT_GT(stepDb, 0.0);
                }
            }
        }
    }
}

} // namespace
