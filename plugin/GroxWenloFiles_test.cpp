/*
 * Tests saving and loading program files and curve CSV files on pairs of instruments: the file's
 * layout, exact round trips of every factory program down to the rendered sound, a sub-oscillator
 * amount above one, missing and duplicate keys, refused non-program files, odd but valid files,
 * unreadable paths, failed writes, short curve lines, and CSV export and import. The fixture gives
 * each test a source and a target instrument and its own temporary folder. Helpers take state
 * chunks, copy curves, split text into lines and render one note, so results can be compared bit
 * for bit.
 */
#include "plugin/GroxWenlo.h"

#include "engine/distortion/CurveTextParser.h"
#include "engine/distortion/TransferCurve.h"
#include "platform/crt/NumberText.h"
#include "platform/crt/testing/TempFolder.h"
#include "plugin/testing/InstrumentPair.h"
#include "plugin/testing/InstrumentRig.h"
#include "programs/SynthProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using crt_testing::ReadFile;
using crt_testing::TempFolder;
using gw_test::SetReal;
using gw_test::Value;

namespace {

// These choices are written by name in a program file, so their lines are not compared as numbers.
constexpr int kNamedChoiceIds[] = {ParamId::kOscWaveform1, ParamId::kOscWaveform2,
                                   ParamId::kOscWaveform3, ParamId::kDistortionType,
                                   ParamId::kFilterMode1,  ParamId::kFilterMode2};

bool IsNamedChoice(int id)
{
    return std::find(std::begin(kNamedChoiceIds), std::end(kNamedChoiceIds), id) !=
           std::end(kNamedChoiceIds);
}

// The whole state goes into a chunk, so two states can be compared with ==.
IStateChunk StateOf(GroxWenlo& plug)
{
    IStateChunk chunk;
    plug.WriteStateChunk(chunk);
    return chunk;
}

std::vector<double> CurveOf(const GroxWenlo& plug, int stage)
{
    const Vorelan::TransferCurve* curve = plug.Stage(stage).distortion.CurrentCurve();
    // Copies the current curve's points, as many as its count.
    return std::vector<double>(curve->base.data, curve->base.data + curve->count);
}

void DrawCurve(GroxWenlo& plug, const std::vector<double>& points)
{
    // Under the lock, the same points go into the current curve of both stages.
    std::lock_guard guard(plug.GetInstanceLock());
    for (int stage = 0; stage < 2; ++stage)
        std::copy(points.begin(), points.end(),
                  plug.Stage(stage).distortion.CurrentCurve()->base.data);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each line end, and a last line without one still counts.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A short note and its release, from a freshly reset instrument.
gw_test::Stereo RenderNote(GroxWenlo& plug)
{
    // Each render resets first, so two instruments rendered one after the other start from the
    // same state.
    plug.Reset(44100.0, 256);
    gw_test::HostDriver host(plug, 256);
    // Note 48 at velocity 110 starts at sample 0 and stops at 6000; 12000 samples also take in the
    // release.
    host.NoteOn(0, 48, 110);
    host.NoteOff(6000, 48);
    return host.Render(12000);
}

double LargestDifference(const gw_test::Stereo& a, const gw_test::Stereo& b)
{
    double largest = 0.0;
    // Walks the length of a, so b must be at least as long.
    for (size_t i = 0; i < a.left.size(); ++i)
        largest = std::max(
            {largest, std::fabs(a.left[i] - b.left[i]), std::fabs(a.right[i] - b.right[i])});
    return largest;
}

// A state with its curve rounded as a program file writes it, to ten decimals (the parameters
// are written with the digits they need to come back exactly).
IStateChunk CurveRoundedAsInAFile(IStateChunk state)
{
    // The curve starts 4 bytes into the chunk, one 8-byte double per point.
    constexpr int kCurveAt = 4;
    for (int i = 0; i < GroxWenlo::kCurvePoints; ++i) {
        double v = 0.0;
        std::memcpy(&v, state.Data() + kCurveAt + 8 * i, sizeof v);
        // Each point goes through ten-decimal text and back, so 0.123456789012 becomes
        // 0.1234567890.
        v = *crt::ParseFiniteNumber(crt::FormatFixed(v, 10));
        std::memcpy(state.Data() + kCurveAt + 8 * i, &v, sizeof v);
    }
    return state;
}

// Two instruments for the whole suite, with what each test needs besides.
class GroxWenloFiles : public gw_test::InstrumentPair {
protected:
    TempFolder folder;
};

} // namespace

TEST_F(GroxWenloFiles, SavedFileHoldsNameParametersCurveAndWave)
{
    GroxWenlo fresh;
    const std::string path = folder / "fresh.vl";
    ASSERT_TRUE(fresh.SaveProgramFile(path));
    const std::string text = ReadFile(path);
    const std::vector<std::string> lines = Lines(text);

    ASSERT_EQ(lines.size(), 162u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 162);
    EXPECT_EQ(lines[0], "Name = " + fresh.GetPresetName(0) + ";");
    const Vorelan::SynthProgram keys;
    for (int id = 0; id < GroxWenlo::kParamCount; ++id) {
        const std::string& line = lines[static_cast<size_t>(id) + 1];
        const std::string head = std::string(keys.KeyOfId(id)) + " = ";
        // rfind with position 0 is a starts-with test.
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        // The value lies between the key's head and the closing ';'.
        const std::string value = line.substr(head.size(), line.size() - head.size() - 1);
        if (!IsNamedChoice(id)) {
            EXPECT_EQ(value,
                      crt::FormatRoundTrip(id < ParamId::kFirstReserved ? Value(fresh, id) : 0.0))
                << line;
        }
    }
    EXPECT_EQ(lines[160], "DistortionCurveData = " + fresh.Stage(0).distortion.CurveToText() + ";");
    EXPECT_EQ(lines[161].rfind("OscWaveData = 0.0000000000,", 0), 0u);
    // 4095 commas mean 4096 wave values.
    EXPECT_EQ(std::count(lines[161].begin(), lines[161].end(), ','), 4095);

    // The name is the current preset's.
    fresh.SetPresetName(0, "renamed");
    ASSERT_TRUE(fresh.SaveProgramFile(path));
    EXPECT_EQ(Lines(ReadFile(path))[0], "Name = renamed;");
}

// Every factory program goes to a file and back into another instrument: each number exactly,
// each named choice exactly, the curve to ten decimals. The loaded program then sounds bit for
// bit like the original with the same curve rounding (the load applies every value as a saved
// state does), and that rounding is far below hearing: a program survives its own file, even
// where its pitch is 7/24 or its quantisation 1/3 (which six digits changed by up to 2 % of the
// peak).
TEST_F(GroxWenloFiles, EveryFactoryProgramSurvivesItsOwnFile)
{
    const std::string path = folder / "program.vl";
    // The reference plays each program with its curve unrounded, to measure what the file's
    // rounding alone changes.
    GroxWenlo reference;   // plays the programs unrounded
    double rounding = 0.0; // what the file's rounding alone changes, largest over the programs
    for (int k = 0; k < GroxWenlo::kPresetCount; ++k) {
        SCOPED_TRACE(source->GetPresetName(k));
        ASSERT_TRUE(source->RecallPreset(k));
        ASSERT_TRUE(source->SaveProgramFile(path));
        ASSERT_TRUE(target->LoadProgramFile(path));
        EXPECT_EQ(target->GetPresetName(target->GetCurrentPresetIndex()), source->GetPresetName(k));

        ASSERT_TRUE(reference.RecallPreset(k));
        const gw_test::Stereo exact = RenderNote(reference);
        // The source's own curve is rounded as the file rounds it, so source and target should now
        // match exactly.
        ASSERT_EQ(source->ReadStateChunk(CurveRoundedAsInAFile(StateOf(*source)), 0),
                  GroxWenlo::kStateBytes);
        for (int id = 0; id < GroxWenlo::kParamCount; ++id)
            ASSERT_EQ(Value(*target, id), Value(*source, id)) << "id " << id;
        EXPECT_EQ(std::memcmp(target->CurrentProgram().data(), source->CurrentProgram().data(),
                              sizeof(Vorelan::ProgramValues)),
                  0);
        EXPECT_EQ(CurveOf(*target, 0), CurveOf(*source, 0));
        // The target's second stage is compared with the source's first: the load put the same
        // curve into both stages.
        EXPECT_EQ(CurveOf(*target, 1), CurveOf(*source, 0));

        // Saving the loaded program writes the same file again, up to the wave line: reading
        // ignores it, and a noise waveform's picture is a fresh draw of the noise each time.
        const auto withoutWave = [](const std::string& text) {
            const size_t wave = text.find("\nOscWaveData = ");
            return wave == std::string::npos ? text : text.substr(0, wave);
        };
        const std::string first = ReadFile(path);
        ASSERT_TRUE(target->SaveProgramFile(path));
        EXPECT_EQ(withoutWave(ReadFile(path)), withoutWave(first));

        const gw_test::Stereo a = RenderNote(*source);
        const gw_test::Stereo b = RenderNote(*target);
        // Same values and same rounded curve must give identical samples, not merely close ones.
        ASSERT_EQ(LargestDifference(a, b), 0.0);
        double peak = 0.0;
        for (double v : exact.left)
            peak = std::max(peak, std::fabs(v));
        const double change = LargestDifference(exact, a);
        EXPECT_LE(change, 1e-6 * peak); // -120 dB
        // The change relative to the peak, kept as the largest over all programs for the printed
        // summary.
        rounding = std::max(rounding, peak > 0.0 ? change / peak : 0.0);
    }
    std::printf("largest sample change by the file's rounding: %.3g of the peak\n", rounding);
}

TEST_F(GroxWenloFiles, SubOscillatorAmountAboveOneLoadsBackUnchanged)
{
    // 1.1 lies above 1, the case ApplyLoadedProgram sets as a real value rather than a normalised
    // one.
    SetReal(*source, ParamId::kBassLayerAmount, 1.1);
    SetReal(*source, ParamId::kVolume, 0.3);
    SetReal(*source, ParamId::kLimiterMode, 0.0);
    SetReal(*source, ParamId::kLimiterLevel, 0.55);
    const std::string path = folder / "sub.vl";
    ASSERT_TRUE(source->SaveProgramFile(path));
    // The file holds the real value 1.1, not a normalised one.
    EXPECT_NE(ReadFile(path).find("\nBassLayerAmount = 1.1;\n"), std::string::npos);
    ASSERT_TRUE(target->LoadProgramFile(path));
    EXPECT_EQ(Value(*target, ParamId::kBassLayerAmount), 1.1);
    EXPECT_EQ(target->CurrentProgram()[Vorelan::ProgramValues::SlotOfId(ParamId::kBassLayerAmount)],
              1.1);
    EXPECT_EQ(Value(*target, ParamId::kVolume), 0.3);
    EXPECT_EQ(Value(*target, ParamId::kLimiterMode), 0.0);
    EXPECT_EQ(Value(*target, ParamId::kLimiterLevel), 0.55);
}

// Keys the file does not name take the constructor program's values, not the ones before; the
// loaded program is stored into the current preset slot under the file's name.
TEST_F(GroxWenloFiles, MissingKeysTakeTheConstructorProgram)
{
    // Preset 5 is current, so the test can check that the loaded program is stored into slot 5.
    ASSERT_TRUE(target->RecallPreset(5));
    const Vorelan::SynthProgram constructor;
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"Name = Short;\nVolume = 0.3;\nOscWaveform2 = Sawtooth;\n", "Short"},
        {"Name = Twice;\nVolume = 0.1;\nVolume = 0.3;\nOscWaveform2 = Sawtooth;\n", "Twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        crt_testing::WriteFile(folder / "part.vl", c.text);
        ASSERT_TRUE(target->LoadProgramFile(folder / "part.vl"));
        EXPECT_EQ(target->GetPresetName(5), c.name);
        for (int id = 0; id < ParamId::kFirstReserved; ++id) {
            double expected = constructor.GetParameter(id);
            if (id == ParamId::kVolume)
                expected = 0.3;
            if (id == ParamId::kOscWaveform2)
                expected = 1 / 40.0;
            EXPECT_EQ(Value(*target, id), expected) << "id " << id;
        }
        IStateChunk stored;
        ASSERT_TRUE(target->GetPresetChunk(5, stored));
        // The stored preset chunk equals the instrument's live state after the load.
        EXPECT_TRUE(stored == StateOf(*target));
    }
}

// Every program slot as the host would store it: name and chunk.
std::vector<std::pair<std::string, IStateChunk>> AllSlots(const GroxWenlo& plug)
{
    std::vector<std::pair<std::string, IStateChunk>> slots;
    for (int i = 0; i < plug.NPresets(); ++i) {
        IStateChunk chunk;
        plug.GetPresetChunk(i, chunk);
        slots.emplace_back(plug.GetPresetName(i), chunk);
    }
    return slots;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched
    // text, as "\r\n" contains "\n", is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Wrong files are refused in words and change neither the sound nor any program slot; odd but
// real program files (other line ends, reordered, missing or unknown keys, blanks) still load.
TEST_F(GroxWenloFiles, NotAProgramFileIsRefusedWhileOddRealFilesLoad)
{
    SetReal(*source, ParamId::kVolume, 0.37);
    SetReal(*source, ParamId::kOscWaveform2, 5.0 / 40.0);
    ASSERT_TRUE(source->SaveProgramFile(folder / "real.vl"));
    const std::string real = ReadFile(folder / "real.vl");
    ASSERT_TRUE(target->LoadProgramFile(folder / "real.vl"));
    const IStateChunk realState = StateOf(*target);

    std::string randomBytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        // A linear congruential step; the fixed seed gives the same bytes on every run, and each
        // byte is the top eight bits of the state.
        seed = seed * 1664525u + 1013904223u;
        randomBytes.push_back(static_cast<char>(seed >> 24));
    }
    std::string utf16;
    for (char c : std::string("Name = Wide;\nVolume = 0.5;\n"))
        utf16.append({c, '\0'});
    const struct Refused {
        const char* what;
        std::string text;
        const char* why;
    } refused[] = {
        {"random bytes", randomBytes, "binary data"},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + "Volume = 1;\n",
         "binary data"},
        {"UTF-16 text", utf16, "binary data"},
        {"a settings file", "[audio]\ndriver=1\noutdev=system\nsr=48000\n", "no program settings"},
        {"a note", "Shopping list\nmilk = 2;\n", "no program settings"},
        {"empty", "", "empty"},
        {"blank", "  \n\r\n\t\n", "empty"},
        {"cut at 40 %", real.substr(0, real.size() * 2 / 5), "cut short"},
        {"cut inside a parameter line", real.substr(0, real.find("\nVolume = ") + 11), "cut short"},
    };
    SetReal(*target, ParamId::kDistortion, 0.61);
    ASSERT_TRUE(target->RecallPreset(7));
    // The cutoff changes after recalling preset 7, so the live state differs from every stored
    // slot and a refused load that touched either would show.
    SetReal(*target, ParamId::kFilterCutoff, 0.21);
    const IStateChunk before = StateOf(*target);
    const auto slotsBefore = AllSlots(*target);
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        crt_testing::WriteFile(folder / "wrong.vl", c.text);
        const crt::FileResult result = target->LoadProgramFile(folder / "wrong.vl");
        EXPECT_FALSE(result);
        EXPECT_EQ(result.reason.rfind("\"wrong.vl\" is not a program file: ", 0), 0u)
            << result.reason;
        EXPECT_NE(result.reason.find(c.why), std::string::npos) << result.reason;
        // A refused file leaves the live state, every slot and the current preset index all as
        // they were.
        EXPECT_TRUE(StateOf(*target) == before);
        EXPECT_TRUE(AllSlots(*target) == slotsBefore);
        EXPECT_EQ(target->GetCurrentPresetIndex(), 7);
    }

    std::string reordered;
    {
        std::vector<std::string> lines = Lines(real);
        // Every line but the name is reversed.
        std::reverse(lines.begin() + 1, lines.end());
        for (const std::string& line : lines)
            reordered += line + "\n";
    }
    const std::string name = Lines(real)[0] + "\n";
    const struct Loads {
        const char* what;
        std::string text;
        bool sameAsReal; // else: the constructor program with the volume 0.5
    } loads[] = {
        {"CRLF", Replaced(real, "\n", "\r\n"), true},
        {"CR only", Replaced(real, "\n", "\r"), true},
        {"no line end at the end", real.substr(0, real.size() - 1), true},
        {"reordered", reordered, true},
        {"blanks and tabs after lines, blank lines", Replaced(real, ";\n", "; \t\n\n"), true},
        {"unknown keys", Replaced(real, "\nVolume", "\nFutureKnob = 3;\nVolume"), true},
        {"missing keys", name + "Volume = 0.5;\n", false},
        {"value after extra blanks", name + "Volume =   0.5 ;\n", false},
        {"a form feed between pages", name + "\f\nVolume = 0.5;\n", false},
    };
    for (const Loads& c : loads) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(target->RecallPreset(7));
        crt_testing::WriteFile(folder / "odd.vl", c.text);
        const crt::FileResult result = target->LoadProgramFile(folder / "odd.vl");
        ASSERT_TRUE(result) << result.reason;
        // Each load stores into preset 7 under the real file's name, which was the source's preset
        // 0 name.
        EXPECT_EQ(target->GetPresetName(7), source->GetPresetName(0));
        if (c.sameAsReal) {
            EXPECT_TRUE(StateOf(*target) == realState);
            continue;
        }
        const Vorelan::SynthProgram constructor;
        for (int id = 0; id < ParamId::kFirstReserved; ++id) {
            if (id != ParamId::kVolume) {
                EXPECT_EQ(Value(*target, id), constructor.GetParameter(id)) << "id " << id;
            }
        }
        EXPECT_EQ(Value(*target, ParamId::kVolume), 0.5);
    }
}

TEST_F(GroxWenloFiles, FilesThatCannotBeReadOrWrittenChangeNothing)
{
    ASSERT_TRUE(target->RecallPreset(3));
    const IStateChunk before = StateOf(*target);
    const std::string name = target->GetPresetName(3);

    crt_testing::WriteFile(folder / "huge.vl",
                           "Name = Huge;\n" +
                               std::string(Vorelan::SynthProgram::kMaxTextFileBytes, ' ') + "\n");
    ::mkfifo((folder / "fifo.vl").c_str(), 0600);
    // An empty path, a missing file, a folder, the pipe and the oversized file must each fail with
    // a reason.
    for (const std::string& path : {std::string(), folder / "missing.vl", folder.path,
                                    folder / "fifo.vl", folder / "huge.vl"}) {
        const crt::FileResult result = target->LoadProgramFile(path);
        EXPECT_FALSE(result) << path;
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_TRUE(StateOf(*target) == before);
    EXPECT_EQ(target->GetPresetName(3), name);

    // A save that fails half-way (the disk fills) leaves the old file whole.
    const std::string path = folder / "kept.vl";
    crt_testing::WriteFile(path, "Name = Old;\n");
    {
        // The 8192-byte limit is far below a program file's size, so the write fails part way.
        crt_testing::FileSizeLimit full(8192); // a program file is about 70 KB
        const crt::FileResult result = source->SaveProgramFile(path);
        EXPECT_FALSE(result);
        EXPECT_NE(result.reason.find("\"kept.vl\" cannot be written"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(path), "Name = Old;\n");
    EXPECT_FALSE(source->SaveProgramFile(""));
    // The parent folder does not exist.
    EXPECT_FALSE(source->SaveProgramFile(folder / "no/folder.vl"));
}

TEST_F(GroxWenloFiles, ShortCurveLineLeavesTheTypesCurve)
{
    // 7/41 selects distortion type 7, as the load checks below.
    SetReal(*source, ParamId::kDistortionType, 7.0 / 41.0);
    std::vector<double> drawn(512);
    for (int i = 0; i < 512; ++i)
        drawn[static_cast<size_t>(i)] = 0.9 * std::sin(0.05 * i);
    DrawCurve(*source, drawn);
    const std::string path = folder / "curve.vl";
    ASSERT_TRUE(source->SaveProgramFile(path));

    ASSERT_TRUE(target->LoadProgramFile(path));
    EXPECT_EQ(target->Stage(0).distortion.typeId, 7);
    for (int stage = 0; stage < 2; ++stage)
        for (size_t i = 0; i < drawn.size(); ++i)
            ASSERT_NEAR(CurveOf(*target, stage)[i], drawn[i], 5.1e-11);

    // The same file with one point too few: the type's own curve stays.
    std::string text = ReadFile(path);
    const size_t line = text.find("DistortionCurveData = ");
    const size_t lastComma = text.rfind(',', text.find(';', line));
    // Erasing from the last comma up to the ';' removes one value, leaving 511.
    text.erase(lastComma, text.find(';', line) - lastComma);
    crt_testing::WriteFile(path, text);
    const std::vector<double> zeros(512, 0.0);
    DrawCurve(*target, zeros); // type 7's curve in the target, neither the table nor the file's
    ASSERT_TRUE(target->LoadProgramFile(path));
    // The short curve line was ignored, so the zeros drawn before the load stay in both stages.
    EXPECT_EQ(CurveOf(*target, 0), zeros);
    EXPECT_EQ(CurveOf(*target, 1), zeros);
}

TEST_F(GroxWenloFiles, CurveCsvExportAndImport)
{
    // Type 0 at program 0: the identity curve.
    SetReal(*source, ParamId::kDistortionType, 0.0);
    const std::string identity = folder / "identity.csv";
    ASSERT_TRUE(source->SaveCurveCsv(identity));
    const std::string text = ReadFile(identity);
    // Points run from -1 to 1 in steps of 2/511: 256 negative values of 13 characters, 256 others
    // of 12, and 511 commas, giving 3328 + 3072 + 511 = 6911 bytes.
    EXPECT_EQ(text.size(), 6911u);
    EXPECT_EQ(text.rfind("-1.0000000000,-0.9960861057,-0.9921722114", 0), 0u);
    // The text ends with the last value, with no line end after it.
    EXPECT_EQ(text.substr(text.size() - 13), ",1.0000000000");
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 511);

    std::vector<double> drawn(512);
    for (int i = 0; i < 512; ++i)
        drawn[static_cast<size_t>(i)] = 0.75 * std::cos(0.0123456789 * i * i);
    DrawCurve(*source, drawn);
    // An upper-case ".CSV" name is accepted for both saving and loading.
    const std::string path = folder / "drawn.CSV";
    ASSERT_TRUE(source->SaveCurveCsv(path));
    ASSERT_TRUE(target->LoadCurveCsv(path));
    for (int stage = 0; stage < 2; ++stage)
        for (size_t i = 0; i < drawn.size(); ++i)
            ASSERT_NEAR(CurveOf(*target, stage)[i], drawn[i], 5.1e-11);

    // 511 numbers, a wrong name, a missing file: neither stage changes, no file appears.
    const std::vector<double> before = CurveOf(*target, 0);
    // Cutting at the last comma keeps 511 numbers.
    std::string shortText = text.substr(0, text.rfind(','));
    crt_testing::WriteFile(folder / "short.csv", shortText);
    for (const std::string& bad : {folder / "short.csv", folder / "drawn.Csv", folder / "x.csv"})
        EXPECT_FALSE(target->LoadCurveCsv(bad)) << bad;
    EXPECT_EQ(CurveOf(*target, 0), before);
    EXPECT_EQ(CurveOf(*target, 1), before);
    // A name that is not a csv name is refused for saving.
    EXPECT_FALSE(source->SaveCurveCsv(folder / "curve.txt"));
    // Only the three files written by the test exist: the refused save left nothing behind.
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"drawn.CSV", "identity.csv", "short.csv"}));
}
