// Every factory program and the heavy patch rendered through the whole instrument and compared
// with renders pinned in render/data/pinned_renders.txt: a speed-up of the voice or the chain may
// move no sample by more than 1e-6 of the render's peak (-120 dB).
//
// Each pinned line holds a render's peak and a spread excerpt of its samples, quantised to 2^-26
// of the peak (far below the tolerance). Set GW_PIN_RENDERS=FILE to write the lines anew after an
// intended change of the sound; the test prints how far each render moved.

#include "plugin/GroxWenlo.h"
#include "plugin/testing/HeavyPatch.h"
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

struct Excerpt {
    double peak = 0.0;
    std::vector<double> samples; // left and right at each excerpt frame, relative to the peak
};

// A note at key 48 held into another at key 60, both released inside the render: attacks,
// sustain, releases and the effect chain's tails all pass.
Excerpt Render(int program)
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
    const tools::RenderResult r = tools::RenderOffline(plug, settings, messages);

    Excerpt e;
    e.peak = r.finite ? r.peak : std::nan("");
    for (int k = 0; k < kExcerptFrames; ++k) {
        const auto frame =
            static_cast<size_t>(kExcerptStart) + static_cast<size_t>(k) * kExcerptStride;
        for (double v : {r.left[frame], r.right[frame]})
            e.samples.push_back(e.peak > 0.0 ? v / e.peak : 0.0);
    }
    return e;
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
    while (line >> q)
        e.samples.push_back(static_cast<double>(q) * kQuantum);
    return e.samples.size() == 2 * kExcerptFrames;
}

TEST(PinnedRender, EveryProgramAndTheHeavyPatchStayWithin120DbOfThePinnedRender)
{
    if (const char* path = std::getenv("GW_PIN_RENDERS")) {
        std::ofstream out(path);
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
        // Both sides in units of the pinned peak.
        double worst = std::abs(now.peak - pinned.peak) / pinned.peak;
        for (size_t i = 0; i < now.samples.size(); ++i)
            worst = std::max(worst,
                             std::abs(now.samples[i] * now.peak / pinned.peak - pinned.samples[i]));
        const double db = worst > 0.0 ? 20.0 * std::log10(worst) : -999.0;
        worstDb = std::max(worstDb, db);
        if (db > -150.0)
            std::printf("render %-5s moved %7.1f dB of peak\n", name.c_str(), db);
        EXPECT_LE(worst, kTolerance);
    }
    EXPECT_EQ(program, kHeavy + 1) << "one pinned line per program and one for the heavy patch";
    std::printf("largest move: %.1f dB of peak\n", worstDb);
}

} // namespace
