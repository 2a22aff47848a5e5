/*
 * Tests the text form of a SynthProgram: ToText writes a name line, one "Key = value;" line per
 * parameter id, then the distortion curve line and the wave data line, and LoadText reads that
 * text back. Each load goes through Loaded, which starts from a default-constructed program, so
 * any value a line does not set still equals a fresh SynthProgram. The round-trip test switches
 * the process to a decimal-comma locale under LocaleGuard, so numbers must be written and read the
 * same way whatever the locale. LoadTextFile is checked to leave the name, values and curve
 * untouched whenever the file cannot be read.
 */
#include "engine/core/ParamId.h"
#include "engine/distortion/DistortionType.h"
#include "engine/oscillators/WaveformProvider.h"
#include "platform/crt/NumberText.h"
#include "platform/crt/testing/CommaLocale.h"
#include "platform/crt/testing/TempFolder.h"
#include "programs/SynthProgram.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace ParamId = Vorelan::ParamId;
using Vorelan::ProgramValues;
using Vorelan::SynthProgram;

namespace {

// getline drops each '\n' but keeps any '\r', and a final '\n' adds no empty element, so "a\nb\n"
// gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// LoadText writes the curve line's data into its second argument; when the caller passes no
// string, that data goes into a local that is then thrown away.
SynthProgram Loaded(const std::string& text, std::string* curve = nullptr)
{
    SynthProgram program;
    std::string ignored;
    program.LoadText(text, curve != nullptr ? *curve : ignored);
    return program;
}

// Restores the process locale a test changes.
class LocaleGuard {
public:
    // setlocale with nullptr only queries the locale, and its result is copied at once because a
    // later setlocale call may overwrite the returned buffer.
    LocaleGuard() : saved(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, saved.c_str()); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    std::string saved;
};

} // namespace

// The program text is 162 lines: one name line, kParameterCount parameter lines, then the curve
// line and the wave line.
TEST(SynthProgramText, WritesNameParametersCurveAndWaveLines)
{
    SynthProgram program;
    // SetDefaults replaces the Basic Bass Drum values with the plain slot defaults, which the
    // expected lines below assume.
    program.values.SetDefaults();
    // The expected first line shows that '\n' and '\r' each become a space, while a ';' inside the
    // name is kept before the closing ';'.
    program.name = "Two\nlines\r;";
    const std::vector<std::string> lines =
        Lines(program.ToText("-1.0000000000,1.0000000000", "0.5"));

    ASSERT_EQ(lines.size(), 162u);
    EXPECT_EQ(lines[0], "Name = Two lines ;;"); // a line end in a name cannot split the line
    EXPECT_EQ(lines[1], "Osc1OnOff = 1;");
    EXPECT_EQ(lines[2], "OscWaveform1 = Sine;");
    EXPECT_EQ(lines[3], "OscPhase1 = 0.5;");
    EXPECT_EQ(lines[4], "OscFreq1 = 0.5;");
    // Line id + 1 must begin with that id's key followed by " = ", so the parameter lines follow
    // id order.
    for (int id = 0; id < SynthProgram::kParameterCount; ++id)
        EXPECT_EQ(
            lines[static_cast<size_t>(id) + 1].rfind(std::string(program.KeyOfId(id)) + " = ", 0),
            0u)
            << "id " << id;
    // Choice parameters are written by name, and a fraction such as 1/6 is written with 17
    // significant digits so that it reads back to the same double. The reserved ids are written as
    // 0.
    for (const char* expected :
         {"PitchBendRange = 0.16666666666666666;", "NoteTransposeMode = 0.4444444444444444;",
          "LimiterLevel = 0.79;", "Volume = 0.705;", "LimiterMode = 1;", "DistortionType = Linear;",
          "FilterMode1 = RBJ LowPass;", "FilterMode2 = Chebyshev HighPass 12dB;",
          "Reserved_17 = 0;", "Reserved_18 = 0;"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    EXPECT_EQ(lines[160], "DistortionCurveData = -1.0000000000,1.0000000000;");
    EXPECT_EQ(lines[161], "OscWaveData = 0.5;");
}

TEST(SynthProgramText, RoundTripKeepsEveryValueAndChoicesUnderAnyLocale)
{
    LocaleGuard guard;
    if (!crt_testing::SetCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";

    SynthProgram saved;
    saved.name = "Round Trip";
    // Each id gets a different fraction with many digits, for example id 8 gets 0.1234567891 * 9 =
    // 1.1111111019, and fmod reduces that to 0.1111111019.
    for (int id = 0; id < ProgramValues::kIdsWithSlot; ++id)
        saved.SetParameter(id, std::fmod(0.1234567891 * (id + 1), 1.0));
    saved.SetParameter(ParamId::kOsc1LfoTempoSync, 1.0 / 6.0);
    saved.SetParameter(ParamId::kBassLayerAmount, 1.2); // above 1: the real value
    saved.SetParameter(ParamId::kBassLayerClick, 3e-6); // written in exponent form
    // These slots are written directly rather than through SetParameter, so that each choice sits
    // on an exact step that is saved as a name and must come back as the same fraction.
    saved.values[ProgramValues::SlotOfId(ParamId::kOscWaveform1)] = 27 / 40.0; // waveforms by name
    saved.values[ProgramValues::SlotOfId(ParamId::kOscWaveform2)] = 40 / 40.0;
    saved.values[ProgramValues::SlotOfId(ParamId::kOscWaveform3)] = 8 / 40.0;
    saved.values[ProgramValues::SlotOfId(ParamId::kDistortionType)] =
        19 / 41.0; // distortion type by name
    saved.values[ProgramValues::SlotOfId(ParamId::kFilterMode1)] = 2 / 3.0; // "RBJ BandPass 1"
    saved.values[ProgramValues::SlotOfId(ParamId::kFilterMode2)] =
        4 / 5.0; // "Butterworth BandPass 12dB"

    std::string curve = "before";
    const std::string text = saved.ToText("0.1,0.2", "9");
    // find returns the first comma, so this check requires that no comma appears anywhere before
    // the curve data's own comma at "0.1," + 3.
    EXPECT_EQ(text.find(','), text.find("0.1,0.2") + 3) << "a decimal comma reached the file";
    const SynthProgram loaded = Loaded(text, &curve);

    EXPECT_EQ(loaded.name, "Round Trip");
    EXPECT_EQ(curve, "0.1,0.2");
    for (int id = 0; id < ProgramValues::kIdsWithSlot; ++id) {
        const double x = saved.GetParameter(id);
        const bool choice = id == ParamId::kOscWaveform1 || id == ParamId::kOscWaveform2 ||
                            id == ParamId::kOscWaveform3 || id == ParamId::kDistortionType ||
                            id == ParamId::kFilterMode1 || id == ParamId::kFilterMode2;
        // Exact equality holds only if every number is written with enough digits and every choice
        // name maps back to its own step.
        EXPECT_EQ(loaded.GetParameter(id), x) << "id " << id << (choice ? " (by name)" : "");
    }
    EXPECT_EQ(loaded.GetParameter(ParamId::kOsc1LfoTempoSync), 1.0 / 6.0);
    EXPECT_NE(text.find("\nOsc1LfoTempoSync = 0.16666666666666666;\n"), std::string::npos);
    EXPECT_EQ(loaded.GetParameter(ParamId::kBassLayerAmount), 1.2);
    EXPECT_EQ(loaded.GetParameter(ParamId::kBassLayerClick), 3e-6);
    // A second save of the loaded program must give byte-for-byte the same text.
    EXPECT_EQ(loaded.ToText("0.1,0.2", "9"), text); // a second round changes nothing
}

// Each case loads a name line plus one line. The listed parameter must take the expected value and
// every other parameter must keep its fresh default. For names, the cases show that short and long
// names both match, while a lowercase or unknown name gives 0.
TEST(SynthProgramText, ReadsOneLineAfterTheName)
{
    const SynthProgram base;
    struct Case {
        std::string line;
        int id;          // the parameter the line sets, -1 for none
        double expected; // its value
    } cases[] = {
        {"FilterMode1 = RBJ-BP1;", ParamId::kFilterMode1, 2 / 3.0},
        {"FilterMode1 = RBJ BandStop;", ParamId::kFilterMode1, 1.0},
        {"FilterMode1 = rbj-bs;", ParamId::kFilterMode1, 0.0},
        {"FilterMode2 = LP 24dB;", ParamId::kFilterMode2, 3 / 5.0},
        {"FilterMode2 = Butterworth BandStop 12dB;", ParamId::kFilterMode2, 1.0},
        {"FilterMode2 = lp 24db;", ParamId::kFilterMode2, 0.0},
        {"OscWaveform2 = " + std::string(Vorelan::WaveformName(27)) + ";", ParamId::kOscWaveform2,
         27 / 40.0},
        {"OscWaveform3 = no such wave;", ParamId::kOscWaveform3, 0.0},
        {"DistortionType = Fuzz-Drive;", ParamId::kDistortionType, 19 / 41.0},
        {"DistortionType = " + std::string(Vorelan::DistortionTypeName(33)) + ";",
         ParamId::kDistortionType, 33 / 41.0},
        {"Osc2OnOff = 7;", ParamId::kOsc2OnOff, 1.0},
        {"Osc2OnOff = -3;", ParamId::kOsc2OnOff, 0.0},
        {"Osc2OnOff = abc;", ParamId::kOsc2OnOff, 0.0},
        {"Volume = nan;", ParamId::kVolume, 0.0}, // not finite: no number
        {"Volume = inf;", ParamId::kVolume, 0.0},
        {"Volume = 1e999;", ParamId::kVolume, 0.0},
        {"Volume =  0.25x;", ParamId::kVolume, 0.25}, // leading number, after blanks
        {"Volume = 0.25;\r", ParamId::kVolume, 0.25}, // a line end written on another system
        {"Volume = 0.25;;junk", ParamId::kVolume, 0.25},
        // The sub-oscillator amount goes up to 1.259.
        {"BassLayerAmount = 1.2;", ParamId::kBassLayerAmount, 1.2},
        {"BassLayerAmount = 5;", ParamId::kBassLayerAmount, 1.259},
        // The character in front of the '=' is dropped from the key...
        {"OscSat1x= 0.25;", ParamId::kOscSat1, 0.25},
        {"Volume= 0.3;", -1, 0.0}, // ... so this key loses a letter
        {"Volume = 0.3", -1, 0.0}, // no ';'
        {"Volume = ;", -1, 0.0},   // no value
        {"ab= 0.3;", -1, 0.0},     // '=' before position 3
        {"Reserved_03 = 1;", -1, 0.0},
        {"volume = 0.3;", -1, 0.0}, // keys are case-sensitive
        {"OscWaveData = 0.5;", -1, 0.0},
        {"Volume = DistortionCurveData;", -1, 0.0}, // taken as the curve line
    };
    for (const Case& c : cases) {
        const SynthProgram loaded = Loaded("Name = N;\n" + c.line + "\n");
        for (int id = 0; id < SynthProgram::kParameterCount; ++id) {
            // A case with id -1 expects the line to change nothing at all.
            const double expected = id == c.id ? c.expected : base.GetParameter(id);
            EXPECT_NEAR(loaded.GetParameter(id), expected, 1e-15) << c.line << " id " << id;
        }
    }
}

// The first line is always taken as the name and never as a parameter, whatever key it carries. It
// counts only when it has a non-empty value before a ';'. The name is kept up to the first ';'.
TEST(SynthProgramText, NameLineCurveLineAndDuplicates)
{
    const SynthProgram base;
    const std::string forty(40, 'n');
    struct Case {
        std::string text;
        std::string name;
    } names[] = {
        {"", "Basic Bass Drum"},
        {"x", "Basic Bass Drum"},
        {"Name = ;\n", "Basic Bass Drum"},
        {"Name = Kick", "Basic Bass Drum"},
        {"Name = Kick;", "Kick"}, // no line end after the only line
        {"Name = Kick; two;\n", "Kick"},
        {"Volume = 0.3;\n", "0.3"}, // the first line is the name whatever its key
        {"Name = " + forty + ";\n", std::string(32, 'n')},
        {"Name = " + std::string(31, 'a') + "\xC3\xA9;\n", std::string(31, 'a')}, // no half 'e'
        {"Name = " + std::string(40, '\xE9') + ";\n", std::string(32, '\xE9')},   // not UTF-8
    };
    for (const Case& c : names) {
        const SynthProgram loaded = Loaded(c.text);
        EXPECT_EQ(loaded.name, c.name) << c.text;
        // No name case may touch the parameter values.
        EXPECT_EQ(loaded.values.values, base.values.values) << c.text;
    }

    // Text without a curve line leaves the caller's curve string as it was.
    std::string curve = "kept";
    Loaded("Name = A;\nVolume = 0.1;\n", &curve);
    EXPECT_EQ(curve, "kept");
    // When a key or the curve line appears twice, the later line wins.
    const SynthProgram twice = Loaded("Name = A;\nVolume = 0.1;\nDistortionCurveData = 1,2;\n"
                                      "Volume = 0.2;\nDistortionCurveData = 3,4;\n",
                                      &curve);
    EXPECT_EQ(twice.GetParameter(ParamId::kVolume), 0.2);
    EXPECT_EQ(curve, "3,4");
}

TEST(SynthProgramText, FileThatCannotBeReadChangesNothing)
{
    crt_testing::TempFolder folder;
    // This file is the name line plus kMaxTextFileBytes newlines, which takes it past the size
    // limit.
    crt_testing::WriteFile(folder / "huge.vl",
                           "Name = Huge;\n" + std::string(SynthProgram::kMaxTextFileBytes, '\n'));
    crt_testing::WriteFile(folder / "good.vl", "Name = Good;\nVolume = 0.5;\n");

    // The cases are an empty path, a missing file, a folder and an oversized file. Each must fail
    // with a reason and change nothing.
    for (const std::string& path :
         {std::string(), folder / "missing.vl", folder.path, folder / "huge.vl"}) {
        SynthProgram program;
        program.name = "Mine";
        std::string curve = "kept";
        const crt::FileResult result = program.LoadTextFile(path, curve);
        EXPECT_FALSE(result) << path;
        EXPECT_FALSE(result.reason.empty());
        EXPECT_EQ(program.name, "Mine");
        EXPECT_EQ(program.values.values, SynthProgram().values.values);
        EXPECT_EQ(curve, "kept");
    }
    SynthProgram good;
    std::string curve;
    // The returned FileResult converts to true on success.
    ASSERT_TRUE(good.LoadTextFile(folder / "good.vl", curve));
    EXPECT_EQ(good.name, "Good");
    EXPECT_EQ(good.GetParameter(ParamId::kVolume), 0.5);
}
