// A reset returns the instrument to the state of a fresh instance with the same program, with
// every smoothed value at its target: a note after any reset renders as in a fresh instance, and
// the first hit after a reset sounds like the hits after it.

#include "plugin/GroxWenlo.h"
#include "tests/render/RenderMeasure.h"
#include "tools/render/OfflineRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using render_measure::RmsBetween;
using render_measure::ToDb;

constexpr double kRate = 44100.0;
constexpr int kLastDrum = 66; // programs 0..66 are kicks, bass drums and drums

tools::RenderResult RenderNote(GroxWenlo& plug, double rate, int block, double seconds)
{
    tools::RenderSettings settings;
    settings.sampleRate = rate;
    settings.blockSize = block;
    settings.seconds = seconds;
    std::vector<tools::TimedMidiMessage> messages;
    tools::AddNote(messages, 48, 0.0, 0.3);
    return tools::RenderOffline(plug, settings, messages);
}

// Busy use before the reset: overlapping notes, a bend, notes still sounding and a note off
// still queued when the render stops, at another rate and block size.
void PlayAround(GroxWenlo& plug)
{
    tools::RenderSettings settings;
    settings.sampleRate = 48000.0;
    settings.blockSize = 300;
    settings.seconds = 0.7;
    std::vector<tools::TimedMidiMessage> messages;
    tools::AddNote(messages, 36, 0.0, 0.4);
    tools::AddNote(messages, 60, 0.1, 2.0);
    tools::AddNote(messages, 48, 0.3, 0.2);
    messages.push_back({0.2, 0xE0, 0x00, 0x50});
    tools::RenderOffline(plug, settings, messages);
}

double LargestDifference(const tools::RenderResult& a, const tools::RenderResult& b)
{
    double largest = 0.0;
    for (size_t i = 0; i < std::min(a.left.size(), b.left.size()); ++i)
        largest =
            std::max({largest, std::abs(a.left[i] - b.left[i]), std::abs(a.right[i] - b.right[i])});
    return largest;
}

TEST(ResetState, ANoteAfterAResetRendersAsInAFreshInstance)
{
    GroxWenlo used;
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        SCOPED_TRACE(n);
        auto fresh = std::make_unique<GroxWenlo>();
        ASSERT_TRUE(fresh->RecallPreset(n));
        const tools::RenderResult expected = RenderNote(*fresh, kRate, 512, 1.0);

        ASSERT_TRUE(used.RecallPreset(n));
        PlayAround(used);
        const tools::RenderResult after = RenderNote(used, kRate, 512, 1.0);
        EXPECT_LT(LargestDifference(expected, after), 1e-9);
    }
}

// The first 10 ms of a hit right after a reset against the same hit 1.5 s later.
TEST(ResetState, TheFirstHitAfterAResetSoundsLikeTheNext)
{
    GroxWenlo plug;
    for (int n = 0; n <= kLastDrum; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(plug.RecallPreset(n));
        tools::RenderSettings settings;
        settings.sampleRate = kRate;
        settings.seconds = 1.7;
        std::vector<tools::TimedMidiMessage> messages;
        tools::AddNote(messages, 48, 0.0, 0.2);
        tools::AddNote(messages, 48, 1.5, 0.2);
        const tools::RenderResult r = tools::RenderOffline(plug, settings, messages);
        const double first = ToDb(RmsBetween(r, kRate, 0.0, 0.01));
        const double second = ToDb(RmsBetween(r, kRate, 1.5, 1.51));
        EXPECT_NEAR(first, second, 0.5);
    }
}

} // namespace
