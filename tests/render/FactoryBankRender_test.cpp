// Every factory program rendered through the whole instrument, as a host would play it: a typical
// note must sound, stay finite, stay inside the output clip, end when it should and differ from
// its neighbours. A broken program and a broken engine both show here.
//
// The test prints a table of each program's peak, RMS and sound length; run the binary directly
// to see it.

#include "engine/core/ParamId.h"
#include "engine/core/ProgramValues.h"
#include "plugin/GroxWenlo.h"
#include "tools/render/OfflineRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// How a program is played and how long its sound may last.
enum class Kind {
    kHit,    // a drum: one short note at key 48; decays by itself
    kEffect, // an effect sound: one long note at key 48, with room to swell and fade
    kNote,   // melodic: keys 36, 48 and 60 in turn
    kPad,    // melodic with a long release
};

Kind KindOf(int program)
{
    if (program <= 66)
        return Kind::kHit; // kick and bass drums, then the drums
    if (program <= 70)
        return Kind::kEffect;
    if (program >= 92 && program <= 98)
        return Kind::kPad;
    return Kind::kNote;
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::kHit:
        return "hit";
    case Kind::kEffect:
        return "fx";
    case Kind::kNote:
        return "note";
    case Kind::kPad:
        return "pad";
    }
    return "";
}

constexpr double kSampleRate = 22050.0;
// Silence rendered after a recall, before the measured render: the smoothed values of the
// effect chain (distortion amounts, gate threshold, filter morph) glide from the previous
// program's settings for a few milliseconds, as they do when a player changes presets.
constexpr double kSettleSeconds = 0.1;

// Hits: a 0.2 s note in a 1.5 s render; the sound must be gone (below -60 dB) by the end.
constexpr double kHitNote = 0.2;
constexpr double kHitRender = 1.5;

// Effects: one 3 s note at key 48.
constexpr double kEffectNote = 3.0;

// Notes: three 1 s notes, one octave apart, started every 1.25 s.
constexpr int kNoteKeys[] = {36, 48, 60};
constexpr double kNoteLength = 1.0;
constexpr double kNoteSpacing = 1.25;
constexpr double kLastNoteOff = 2 * kNoteSpacing + kNoteLength;

// How long the sound may last after the last note off: a release, or echoes of the tempo delay
// (at 120 beats per minute) and the long releases of pads and effects.
constexpr double kRelease = 2.0;
constexpr double kLongTail = 4.5;

constexpr double kMinPeak = 0.01; // -40 dB
constexpr double kMinRms = 0.001; // -60 dB
constexpr double kMaxPeak = GroxWenlo::kOutputClip;

// Programs meant to reach the output clip: none.
bool MeantToClip(int)
{
    return false;
}

double LastNoteOff(Kind kind)
{
    switch (kind) {
    case Kind::kHit:
        return kHitNote;
    case Kind::kEffect:
        return kEffectNote;
    default:
        return kLastNoteOff;
    }
}

// The time the sound may last after the last note off, for the recalled program.
double AllowedTail(const GroxWenlo& plug, Kind kind)
{
    static const int delaySlot =
        Vorelan::ProgramValues::SlotOfId(Vorelan::ParamId::kTempoDelayAmount);
    const bool echoes = plug.CurrentProgram()[delaySlot] > 0.0;
    return kind == Kind::kEffect || kind == Kind::kPad || echoes ? kLongTail : kRelease;
}

// Renders the recalled program's typical notes. The render runs on past the allowed tail, so that
// a sound lasting too long shows.
tools::RenderResult RenderProgram(GroxWenlo& plug, Kind kind, double allowedTail)
{
    tools::RenderSettings settings;
    settings.sampleRate = kSampleRate;
    settings.seconds = kSettleSeconds;
    tools::RenderOffline(plug, settings, {});

    std::vector<tools::TimedMidiMessage> messages;
    switch (kind) {
    case Kind::kHit:
        tools::AddNote(messages, 48, 0.0, kHitNote);
        settings.seconds = kHitRender;
        break;
    case Kind::kEffect:
        tools::AddNote(messages, 48, 0.0, kEffectNote);
        settings.seconds = kEffectNote + allowedTail + 0.5;
        break;
    case Kind::kNote:
    case Kind::kPad: {
        double start = 0.0;
        for (int key : kNoteKeys) {
            tools::AddNote(messages, key, start, kNoteLength);
            start += kNoteSpacing;
        }
        settings.seconds = kLastNoteOff + allowedTail + 0.5;
        break;
    }
    }
    return tools::RenderOffline(plug, settings, messages);
}

// The difference of two renders against the louder of them, over their common length.
double RelativeDifference(const tools::RenderResult& a, const tools::RenderResult& b)
{
    const size_t n = std::min(a.left.size(), b.left.size());
    double diff = 0.0;
    double energyA = 0.0;
    double energyB = 0.0;
    for (size_t i = 0; i < n; ++i) {
        for (auto [x, y] : {std::pair{a.left[i], b.left[i]}, std::pair{a.right[i], b.right[i]}}) {
            diff += (x - y) * (x - y);
            energyA += x * x;
            energyB += y * y;
        }
    }
    const double reference = std::max(energyA, energyB);
    return reference > 0.0 ? std::sqrt(diff / reference) : 0.0;
}

// The largest absolute sample of either channel from start to end (seconds).
double PeakBetween(const tools::RenderResult& r, double start, double end)
{
    const auto from = static_cast<size_t>(start * kSampleRate);
    const size_t to = std::min(r.left.size(), static_cast<size_t>(end * kSampleRate));
    double peak = 0.0;
    for (size_t i = from; i < to; ++i)
        peak = std::max({peak, std::abs(r.left[i]), std::abs(r.right[i])});
    return peak;
}

double ToDb(double level)
{
    return level > 0.0 ? 20.0 * std::log10(level) : -999.0;
}

TEST(FactoryBankRender, EveryProgramSoundsStaysInsideTheClipEndsAndDiffersFromItsNeighbours)
{
    GroxWenlo plug;
    ASSERT_EQ(plug.NPresets(), GroxWenlo::kPresetCount);

    std::vector<tools::RenderResult> renders;
    renders.reserve(GroxWenlo::kPresetCount);
    // Tail: how long the sound lasts after the last note off (for hits: after the note's start).
    std::printf("%-4s %-28s %-4s %7s %7s %7s %6s\n", "prog", "name", "kind", "peak", "peak dB",
                "rms dB", "tail s");
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        const std::string name = plug.GetPresetName(n);
        SCOPED_TRACE("program " + std::to_string(n) + " \"" + name + "\"");
        ASSERT_TRUE(plug.RecallPreset(n));
        const Kind kind = KindOf(n);
        const double allowedTail = AllowedTail(plug, kind);
        tools::RenderResult r = RenderProgram(plug, kind, allowedTail);

        const double tail =
            kind == Kind::kHit ? r.soundSeconds : r.soundSeconds - LastNoteOff(kind);
        std::printf("%-4d %-28s %-4s %7.4f %7.1f %7.1f %6.2f\n", n, name.c_str(), KindName(kind),
                    r.peak, ToDb(r.peak), ToDb(r.rms), tail);

        EXPECT_TRUE(r.finite);
        EXPECT_GT(r.peak, kMinPeak);
        EXPECT_GT(r.rms, kMinRms);
        if (kind == Kind::kNote || kind == Kind::kPad) {
            // Each of the three octaves sounds, not only the sum.
            for (int k = 0; k < 3; ++k) {
                const double start = k * kNoteSpacing;
                EXPECT_GT(PeakBetween(r, start, start + kNoteLength), kMinPeak)
                    << "key " << kNoteKeys[k] << " is silent";
            }
        }
        if (!MeantToClip(n)) {
            EXPECT_LE(r.peak, kMaxPeak);
        }
        if (kind == Kind::kHit) {
            // The last sample above -60 dB lies before the end: the hit has decayed.
            EXPECT_LT(r.soundSeconds, kHitRender - 0.05) << "the hit has not decayed";
        } else {
            EXPECT_LE(tail, allowedTail) << "the sound lasts too long after note off";
        }
        renders.push_back(std::move(r));
    }
    std::fflush(stdout);

    for (int n = 1; n < GroxWenlo::kPresetCount; ++n) {
        EXPECT_GT(RelativeDifference(renders[n - 1], renders[n]), 0.05)
            << "program " << n << " sounds like program " << n - 1;
    }
}

} // namespace
