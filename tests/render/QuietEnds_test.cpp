// Silence in, silence out: with no note every factory program is exactly silent, from the first
// block after a reset on, while its smoothed amounts rise. And clean while notes play: no load
// below 20 Hz, no DC, no step at a note's first sample.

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

TEST(QuietEnds, NoNoteAfterAResetIsExactSilence)
{
    GroxWenlo plug;
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(plug.RecallPreset(n));
        tools::RenderSettings settings;
        settings.sampleRate = kRate;
        settings.seconds = 0.5;
        const tools::RenderResult r = tools::RenderOffline(plug, settings, {});
        EXPECT_EQ(r.peak, 0.0);
    }
}

// A program's typical phrase and how long it plays: a drum one hit, an effect one long note, the
// others a chord.
std::vector<tools::TimedMidiMessage> Phrase(int program, double& playSeconds)
{
    std::vector<tools::TimedMidiMessage> messages;
    switch (render_measure::KindOf(program)) {
    case render_measure::Kind::kHit: // the whole hit, until it has died away
        tools::AddNote(messages, 48, 0.0, 0.2);
        playSeconds = 1.0;
        break;
    case render_measure::Kind::kEffect:
        tools::AddNote(messages, 48, 0.0, 1.5);
        playSeconds = 1.5;
        break;
    default:
        for (int key : {48, 55, 60, 63})
            tools::AddNote(messages, key, 0.0, 1.0);
        playSeconds = 1.0;
        break;
    }
    return messages;
}

// While its notes play a program carries at most 5 % of its energy below 20 Hz and its mean
// stays within 2 % of its peak: no infrasonic load for the host's limiter, no DC.
TEST(QuietEndsBank, NoProgramCarriesInfrasoundOrDcWhileItPlays)
{
    constexpr double kMaxInfrasonicShare = 0.05;
    constexpr double kMaxMeanOfPeak = 0.02;
    GroxWenlo plug;
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(plug.RecallPreset(n));
        tools::RenderSettings settings;
        settings.sampleRate = kRate;
        settings.seconds = 0.1; // the recalled program's smoothed values settle first
        tools::RenderOffline(plug, settings, {});
        double playSeconds = 0.0;
        const std::vector<tools::TimedMidiMessage> messages = Phrase(n, playSeconds);
        settings.seconds = playSeconds;
        const tools::RenderResult r = tools::RenderOffline(plug, settings, messages);
        const std::vector<double> mono = render_measure::MonoBetween(r, kRate, 0.0, playSeconds);
        const double share = render_measure::ShareBetween(mono, kRate, 0.0, 20.0);
        double mean = 0.0;
        double peak = 0.0;
        for (double x : mono) {
            mean += x;
            peak = std::max(peak, std::abs(x));
        }
        mean /= static_cast<double>(mono.size());
        std::printf("program %3d: %5.1f %% below 20 Hz, mean %6.1f %% of peak\n", n, 100.0 * share,
                    peak > 0.0 ? 100.0 * mean / peak : 0.0);
        EXPECT_LE(share, kMaxInfrasonicShare);
        EXPECT_LE(std::abs(mean), kMaxMeanOfPeak * peak);
    }
}

// A note starts from silence: the first sample of the note stays below -40 dBFS, whatever the
// program's attack (the start ramp and the envelopes take it up from there).
TEST(QuietEndsBank, NoProgramStartsANoteWithAStep)
{
    constexpr double kMaxFirstSample = 0.01; // -40 dBFS
    GroxWenlo plug;
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(plug.RecallPreset(n));
        tools::RenderSettings settings;
        settings.sampleRate = kRate;
        settings.seconds = 0.1;
        tools::RenderOffline(plug, settings, {});
        std::vector<tools::TimedMidiMessage> messages;
        tools::AddNote(messages, 60, 0.0, 0.05, 127);
        settings.seconds = 0.01;
        const tools::RenderResult r = tools::RenderOffline(plug, settings, messages);
        const double first = std::max(std::abs(r.left[0]), std::abs(r.right[0]));
        EXPECT_LT(first, kMaxFirstSample) << render_measure::ToDb(first) << " dBFS";
    }
}

// No click at note-off. What the note-off changes in the output (the render with the note-off
// less the render with the note held on), high-passed at 5 kHz, stays within the 5 kHz content
// the held sound itself has in the 5 ms either side: a release that cuts the sound at once clicks
// here, while a drum whose tail is a clipped wave keeps its own edges in both renders, or loses
// them in the release, when the change is exactly the held content. Changes up to -70 dBFS beyond
// that are inaudible next to the note and pass.
TEST(QuietEndsBank, NoProgramClicksAtNoteOff)
{
    constexpr double kOnSeconds = 0.1;
    constexpr double kOffSeconds = 0.6;
    constexpr double kSpan = 0.005;
    constexpr double kEnd = kOffSeconds + 0.05;
    constexpr double kInaudible = 0.000316; // -70 dBFS
    GroxWenlo plug;
    const auto render = [&](int n, double offSeconds) {
        EXPECT_TRUE(plug.RecallPreset(n));
        tools::RenderSettings settings;
        settings.sampleRate = kRate;
        settings.seconds = 0.1; // the recalled program's smoothed values settle first
        tools::RenderOffline(plug, settings, {});
        std::vector<tools::TimedMidiMessage> messages;
        tools::AddNote(messages, 60, kOnSeconds, offSeconds - kOnSeconds);
        settings.seconds = kEnd;
        return render_measure::MonoBetween(tools::RenderOffline(plug, settings, messages), kRate,
                                           0.0, kEnd);
    };
    const auto off = static_cast<size_t>(kOffSeconds * kRate);
    const auto span = static_cast<size_t>(kSpan * kRate);
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        SCOPED_TRACE(n);
        const std::vector<double> released = render(n, kOffSeconds);
        const std::vector<double> held = render(n, kEnd + 1.0);
        std::vector<double> change(released.size());
        for (size_t i = 0; i < change.size(); ++i)
            change[i] = released[i] - held[i];
        const std::vector<double> heldHigh = render_measure::HighPassed(held, kRate, 5000.0);
        const std::vector<double> changeHigh = render_measure::HighPassed(change, kRate, 5000.0);
        double own = 0.0;
        for (size_t i = off - span; i < off + span; ++i)
            own = std::max(own, std::abs(heldHigh[i]));
        double click = 0.0;
        for (size_t i = off; i < off + span; ++i)
            click = std::max(click, std::abs(changeHigh[i]));
        std::printf("program %3d: 5 kHz up %6.1f dBFS held, note-off adds %6.1f\n", n,
                    render_measure::ToDb(own), render_measure::ToDb(click));
        EXPECT_LE(click, own + kInaudible);
    }
}

} // namespace
