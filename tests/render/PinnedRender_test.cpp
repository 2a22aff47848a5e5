// Every factory program and the heavy patch rendered through the whole instrument and compared
// with renders pinned in render/data/pinned_renders.txt: a speed-up of the voice or the chain may
// move no sample by more than 1e-6 of the render's peak (-120 dB).
//
// Each pinned line holds a render's peak, a spread excerpt of its samples quantised to 2^-26 of
// the peak, and after a "|" its window sums (RenderFingerprint.h), which see a move at any frame:
// a window fails at half the tolerance, so a move of 1e-6 of the peak at one frame fails with room
// to spare, and so does one of 1e-6 / sqrt(128) at every frame of a window. Set
// GW_REGENERATE=1 to write the lines anew after an intended change of the sound (from the Release
// build, run from tests/); the test prints how far each render moved.

#include "platform/crt/testing/Regenerate.h"
#include "plugin/GroxWenlo.h"
#include "plugin/testing/HeavyPatch.h"
#include "tests/render/RenderFingerprint.h"
#include "tools/render/OfflineRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kHeavy = GroxWenlo::kPresetCount; // the heavy patch, after the programs
constexpr double kSeconds = 0.6;
constexpr int kExcerptFrames = 48;
constexpr int kExcerptStart = 17;
constexpr int kExcerptStride = 523; // frames; prime, so that no period lines up with it
constexpr double kQuantum = 1.0 / (1 << 26);
constexpr double kTolerance = 1e-6; // of the peak
constexpr double kWindowTolerance = kTolerance / 2;
constexpr double kPi = 3.14159265358979323846;

struct Excerpt {
    double peak = 0.0;
    std::vector<double> samples; // left and right at each excerpt frame, relative to the peak
    std::vector<double> sums;    // window sums: relative to the peak where read back
};

// A note at key 48 held into another at key 60, both released inside the render: attacks,
// sustain, releases and the effect chain's tails all pass.
tools::RenderResult RenderProgram(int program)
{
    GroxWenlo plug;
    if (program == kHeavy)
        testing_support::ApplyHeavyPatch(plug);
    else
        plug.RecallPreset(program);
    std::vector<tools::TimedMidiMessage> messages;
    tools::AddNote(messages, 48, 0.0, 0.25);
    tools::AddNote(messages, 60, 0.1, 0.3, 90);
    if (program == kHeavy)
        tools::AddNote(messages, 67, 0.05, 0.2, 127);
    tools::RenderSettings settings;
    settings.seconds = kSeconds;
    return tools::RenderOffline(plug, settings, messages);
}

Excerpt ExcerptOf(const tools::RenderResult& r)
{
    Excerpt e;
    e.peak = r.finite ? r.peak : std::nan("");
    for (int k = 0; k < kExcerptFrames; ++k) {
        const auto frame =
            static_cast<size_t>(kExcerptStart) + static_cast<size_t>(k) * kExcerptStride;
        for (double v : {r.left[frame], r.right[frame]})
            e.samples.push_back(e.peak > 0.0 ? v / e.peak : 0.0);
    }
    e.sums = render_guard::WindowSums(r.left, r.right);
    return e;
}

Excerpt Render(int program)
{
    return ExcerptOf(RenderProgram(program));
}

std::string Name(int program)
{
    return program == kHeavy ? "heavy" : std::to_string(program);
}

// Lines of "name peak q0 q1 ...", the peak as a hexadecimal float, each sample as an integer
// count of quanta of the peak.
std::string Line(int program, const Excerpt& e)
{
    std::ostringstream line;
    char peak[64];
    std::snprintf(peak, sizeof peak, "%a", e.peak);
    line << Name(program) << ' ' << peak;
    for (double s : e.samples)
        line << ' ' << std::llround(s / kQuantum);
    line << " | " << render_guard::SumsText(e.sums, e.peak);
    return line.str();
}

bool ParseLine(const std::string& text, std::string& name, Excerpt& e)
{
    std::istringstream line(text);
    std::string peak;
    if (!(line >> name >> peak))
        return false;
    e.peak = std::strtod(peak.c_str(), nullptr);
    long long q = 0;
    for (int i = 0; i < 2 * kExcerptFrames && line >> q; ++i)
        e.samples.push_back(static_cast<double>(q) * kQuantum);
    std::string bar;
    if (!(line >> bar) || bar != "|")
        return false;
    while (line >> q)
        e.sums.push_back(static_cast<double>(q) * render_guard::kSumQuantum);
    return e.samples.size() == 2 * kExcerptFrames && line.eof();
}

// How far a render moved from its pin, in units of the pinned peak: at the sampled frames and
// the peak, and in the worst window.
struct Move {
    double sampled = 0.0;
    double windowed = 0.0;
    bool Within() const { return sampled <= kTolerance && windowed <= kWindowTolerance; }
    double Db() const
    {
        const double worst = std::max(sampled, windowed);
        return worst > 0.0 ? 20.0 * std::log10(worst) : -999.0;
    }
};

// now's sums in the samples' units (as rendered), pinned's relative to its peak (as read back).
Move Compare(const Excerpt& pinned, const Excerpt& now)
{
    Move m;
    m.sampled = std::abs(now.peak - pinned.peak) / pinned.peak;
    for (size_t i = 0; i < now.samples.size(); ++i)
        m.sampled = std::max(m.sampled,
                             std::abs(now.samples[i] * now.peak / pinned.peak - pinned.samples[i]));
    m.windowed = render_guard::LargestWindowMove(pinned.sums, pinned.peak, now.sums);
    return m;
}

// The sums of e read back as a pinned line gives them: quantised, relative to the peak.
Excerpt AsPinned(const Excerpt& e)
{
    Excerpt pinned;
    std::string name;
    EXPECT_TRUE(ParseLine(Line(0, e), name, pinned));
    return pinned;
}

TEST(PinnedRender, EveryProgramAndTheHeavyPatchStayWithin120DbOfThePinnedRender)
{
    if (crt::testing::RegenerateRequested()) {
        const char* path = "render/data/pinned_renders.txt";
        std::ofstream out(path);
        ASSERT_TRUE(out) << path << " cannot be written (run from tests/)";
        for (int p = 0; p <= kHeavy; ++p)
            out << Line(p, Render(p)) << '\n';
        GTEST_SKIP() << "pinned renders written to " << path;
    }

    std::ifstream in("render/data/pinned_renders.txt");
    ASSERT_TRUE(in) << "render/data/pinned_renders.txt not found (run from tests/)";
    std::string text;
    int program = 0;
    double worstDb = -999.0;
    for (; std::getline(in, text); ++program) {
        std::string name;
        Excerpt pinned;
        ASSERT_TRUE(ParseLine(text, name, pinned)) << "bad line " << program + 1;
        ASSERT_EQ(name, Name(program));
        SCOPED_TRACE("render " + name);

        const Excerpt now = Render(program);
        ASSERT_TRUE(std::isfinite(now.peak));
        const Move move = Compare(pinned, now);
        worstDb = std::max(worstDb, move.Db());
        if (move.Db() > -150.0)
            std::printf("render %-5s moved %7.1f dB of peak at the sampled frames, %7.1f in its "
                        "worst window\n",
                        name.c_str(), 20.0 * std::log10(move.sampled),
                        20.0 * std::log10(move.windowed));
        EXPECT_LE(move.sampled, kTolerance);
        EXPECT_LE(move.windowed, kWindowTolerance);
    }
    EXPECT_EQ(program, kHeavy + 1) << "one pinned line per program and one for the heavy patch";
    std::printf("largest move: %.1f dB of peak\n", worstDb);
}

// The guard itself: a move of -120 dB of the peak planted in one render, at frames the excerpt
// never samples, in either channel, in the silent tail, as two neighbouring frames moved apart
// and as a quiet tone over the whole render, must each fail; a move of -180 dB must not.
TEST(PinnedRender, GuardFailsOnAMoveOf120DbAtAnyFrame)
{
    const tools::RenderResult rendered = RenderProgram(0);
    ASSERT_GT(rendered.peak, 0.0);
    const Excerpt pinned = AsPinned(ExcerptOf(rendered));
    const size_t frames = rendered.left.size();
    const double step = kTolerance * rendered.peak;
    struct Seed {
        const char* name;
        double scale; // of a move of 1e-6 of the peak
        bool fails;
        void (*plant)(tools::RenderResult& r, double step);
    };
    const Seed seeds[] = {
        {"one loud frame of the left channel", 1.0, true,
         [](tools::RenderResult& r, double d) { r.left[2000] += d; }},
        {"one frame of the right channel", 1.0, true,
         [](tools::RenderResult& r, double d) { r.right[9001] -= d; }},
        {"the last frame, in the silent tail", 1.0, true,
         [](tools::RenderResult& r, double d) { r.right.back() += d; }},
        {"two neighbouring frames moved apart", 1.0, true,
         [](tools::RenderResult& r, double d) {
             r.left[4101] += d;
             r.left[4102] -= d;
         }},
        {"a 5 kHz tone at every frame", 1.0, true,
         [](tools::RenderResult& r, double d) {
             for (size_t i = 0; i < r.left.size(); ++i) {
                 r.left[i] += d * std::sin(2.0 * kPi * 5000.0 * static_cast<double>(i) / 44100.0);
                 r.right[i] += d * std::cos(2.0 * kPi * 5000.0 * static_cast<double>(i) / 44100.0);
             }
         }},
        {"one frame by -180 dB", 1e-3, false,
         [](tools::RenderResult& r, double d) { r.left[2000] += d; }},
    };
    EXPECT_TRUE(Compare(pinned, ExcerptOf(rendered)).Within());
    for (const Seed& seed : seeds) {
        tools::RenderResult moved = rendered;
        seed.plant(moved, seed.scale * step);
        ASSERT_EQ(moved.left.size(), frames);
        const Move move = Compare(pinned, ExcerptOf(moved));
        EXPECT_EQ(move.Within(), !seed.fails)
            << seed.name << ": sampled " << move.sampled << ", windowed " << move.windowed;
    }
}

} // namespace
