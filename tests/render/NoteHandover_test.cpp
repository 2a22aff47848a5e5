// Notes that overlap or touch on one key, rendered through the whole instrument: the later note
// must be heard and must end with its own note off.

#include "plugin/GroxWenlo.h"
#include "tests/render/RenderMeasure.h"
#include "tools/render/OfflineRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using render_measure::RmsBetween;
using render_measure::ToDb;

constexpr double kRate = 44100.0;

tools::RenderResult Render(const std::vector<tools::TimedMidiMessage>& messages, double seconds)
{
    GroxWenlo plug;
    EXPECT_TRUE(plug.RecallPreset(0));
    tools::RenderSettings settings;
    settings.sampleRate = kRate;
    settings.seconds = seconds;
    return tools::RenderOffline(plug, settings, messages);
}

// Key 48 from 0 to 0.3 s and again from 0.25 to 0.55 s: the second note sounds as a lone note
// does, and sounds on after the first note's off.
TEST(NoteHandover, AnOverlappingNoteOnOneKeyIsHeard)
{
    std::vector<tools::TimedMidiMessage> overlapping;
    tools::AddNote(overlapping, 48, 0.0, 0.3);
    tools::AddNote(overlapping, 48, 0.25, 0.3);
    const tools::RenderResult both = Render(overlapping, 1.0);

    std::vector<tools::TimedMidiMessage> lone;
    tools::AddNote(lone, 48, 0.0, 0.3);
    const tools::RenderResult single = Render(lone, 1.0);

    // 10 to 150 ms into the second note against the same span of a lone note.
    const double second = RmsBetween(both, kRate, 0.26, 0.40);
    const double reference = RmsBetween(single, kRate, 0.01, 0.15);
    ASSERT_GT(reference, 0.01);
    std::printf("second note %.1f dBFS, lone note %.1f dBFS\n", ToDb(second), ToDb(reference));
    EXPECT_NEAR(ToDb(second), ToDb(reference), 3.0);
}

// Sixteenth notes exactly one step long at 174 BPM, the host sending each note on before the
// previous note off at the same offset: every step's kick is heard.
TEST(NoteHandover, TouchingSixteenthsAllSound)
{
    constexpr double kStep = 60.0 / 174.0 / 4.0;
    constexpr int kSteps = 16;
    std::vector<tools::TimedMidiMessage> messages;
    for (int k = 0; k < kSteps; ++k) {
        messages.push_back({k * kStep, 0x90, 48, 100});
        if (k > 0)
            messages.push_back({k * kStep, 0x80, 48, 0});
    }
    messages.push_back({kSteps * kStep, 0x80, 48, 0});
    const tools::RenderResult r = Render(messages, kSteps * kStep + 0.5);

    const double first = RmsBetween(r, kRate, 0.0, 0.03);
    ASSERT_GT(first, 0.01);
    double worst = 0.0;
    for (int k = 1; k < kSteps; ++k)
        worst = std::max(
            worst, std::abs(ToDb(RmsBetween(r, kRate, k * kStep, k * kStep + 0.03)) - ToDb(first)));
    std::printf("sixteenths: worst step %.1f dB from the first\n", worst);
    for (int k = 1; k < kSteps; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(ToDb(RmsBetween(r, kRate, k * kStep, k * kStep + 0.03)), ToDb(first), 3.0);
    }
}

} // namespace
