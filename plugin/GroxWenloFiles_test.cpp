#include "plugin/GroxWenlo.h"

#include "engine/distortion/CurveTextParser.h"
#include "engine/distortion/TransferCurve.h"
#include "platform/crt/NumberText.h"
#include "platform/crt/testing/TempFolder.h"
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

constexpr int kNamedChoiceIds[] = {ParamId::kOscWaveform1, ParamId::kOscWaveform2,
                                   ParamId::kOscWaveform3, ParamId::kDistortionType,
                                   ParamId::kFilterMode1,  ParamId::kFilterMode2};

bool IsNamedChoice(int id)
{
    return std::find(std::begin(kNamedChoiceIds), std::end(kNamedChoiceIds), id) !=
           std::end(kNamedChoiceIds);
}

IStateChunk StateOf(GroxWenlo& plug)
{
    IStateChunk chunk;
    plug.WriteStateChunk(chunk);
    return chunk;
}

std::vector<double> CurveOf(const GroxWenlo& plug, int stage)
{
    const Vorelan::TransferCurve* curve = plug.Stage(stage).distortion.CurrentCurve();
    return std::vector<double>(curve->base.data, curve->base.data + curve->count);
}

void DrawCurve(GroxWenlo& plug, const std::vector<double>& points)
{
    std::lock_guard guard(plug.GetInstanceLock());
    for (int stage = 0; stage < 2; ++stage)
        std::copy(points.begin(), points.end(),
                  plug.Stage(stage).distortion.CurrentCurve()->base.data);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A short note and its release, from a freshly reset instrument.
gw_test::Stereo RenderNote(GroxWenlo& plug)
{
    plug.Reset(44100.0, 256);
    gw_test::HostDriver host(plug, 256);
    host.NoteOn(0, 48, 110);
    host.NoteOff(6000, 48);
    return host.Render(12000);
}

double LargestDifference(const gw_test::Stereo& a, const gw_test::Stereo& b)
{
    double largest = 0.0;
    for (size_t i = 0; i < a.left.size(); ++i)
        largest = std::max(
            {largest, std::fabs(a.left[i] - b.left[i]), std::fabs(a.right[i] - b.right[i])});
    return largest;
}

// A state with its values rounded as a program file writes them: "%g" for the parameters that
// are numbers, ten decimals for the curve.
IStateChunk RoundedAsInAFile(IStateChunk state)
{
    constexpr int kCurveAt = 4;
    constexpr int kParamsAt = kCurveAt + 8 * GroxWenlo::kCurvePoints;
    auto round = [&](int pos, auto format) {
        double v = 0.0;
        std::memcpy(&v, state.Data() + pos, sizeof v);
        v = *crt::ParseFiniteNumber(format(v));
        std::memcpy(state.Data() + pos, &v, sizeof v);
    };
    for (int i = 0; i < GroxWenlo::kCurvePoints; ++i)
        round(kCurveAt + 8 * i, [](double v) { return crt::FormatFixed(v, 10); });
    for (int id = 0; id < GroxWenlo::kParamCount; ++id)
        if (!IsNamedChoice(id))
            round(kParamsAt + 8 * id, [](double v) { return crt::FormatGeneral(v); });
    return state;
}

// Two instruments for the whole suite: files move from one to the other.
class GroxWenloFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        source = new GroxWenlo();
        target = new GroxWenlo();
    }
    static void TearDownTestSuite()
    {
        delete source;
        delete target;
        source = target = nullptr;
    }
    void SetUp() override
    {
        source->RecallPreset(0);
        target->RecallPreset(0);
    }
    static GroxWenlo* source;
    static GroxWenlo* target;
    TempFolder folder;
};
GroxWenlo* GroxWenloFiles::source = nullptr;
GroxWenlo* GroxWenloFiles::target = nullptr;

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
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        const std::string value = line.substr(head.size(), line.size() - head.size() - 1);
        if (!IsNamedChoice(id)) {
            EXPECT_EQ(value,
                      crt::FormatGeneral(id < ParamId::kFirstReserved ? Value(fresh, id) : 0.0))
                << line;
        }
    }
    EXPECT_EQ(lines[160], "DistortionCurveData = " + fresh.Stage(0).distortion.CurveToText() + ";");
    EXPECT_EQ(lines[161].rfind("OscWaveData = 0.0000000000,", 0), 0u);
    EXPECT_EQ(std::count(lines[161].begin(), lines[161].end(), ','), 4095);

    // The name is the current preset's.
    fresh.SetPresetName(0, "renamed");
    ASSERT_TRUE(fresh.SaveProgramFile(path));
    EXPECT_EQ(Lines(ReadFile(path))[0], "Name = renamed;");
}

// Every factory program goes to a file and back into another instrument: each number to six
// significant digits, each named choice exactly, the curve to ten decimals. The loaded program
// then sounds bit for bit like the original with the same rounding: the load applies every value
// as a saved state does.
TEST_F(GroxWenloFiles, EveryFactoryProgramRoundTripsToTheSameSound)
{
    const std::string path = folder / "program.vl";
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
        ASSERT_EQ(source->ReadStateChunk(RoundedAsInAFile(StateOf(*source)), 0),
                  GroxWenlo::kStateBytes);
        for (int id = 0; id < GroxWenlo::kParamCount; ++id)
            ASSERT_EQ(Value(*target, id), Value(*source, id)) << "id " << id;
        EXPECT_EQ(std::memcmp(target->CurrentProgram().data(), source->CurrentProgram().data(),
                              sizeof(Vorelan::ProgramValues)),
                  0);
        EXPECT_EQ(CurveOf(*target, 0), CurveOf(*source, 0));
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
        ASSERT_EQ(LargestDifference(a, b), 0.0);
        rounding = std::max(rounding, LargestDifference(exact, a));
    }
    std::printf("largest sample change by the file's rounding: %.3g\n", rounding);
}

TEST_F(GroxWenloFiles, SubOscillatorAmountAboveOneLoadsBackUnchanged)
{
    SetReal(*source, ParamId::kBassLayerAmount, 1.1);
    SetReal(*source, ParamId::kVolume, 0.3);
    SetReal(*source, ParamId::kLimiterMode, 0.0);
    SetReal(*source, ParamId::kLimiterLevel, 0.55);
    const std::string path = folder / "sub.vl";
    ASSERT_TRUE(source->SaveProgramFile(path));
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
    ASSERT_TRUE(target->RecallPreset(5));
    const Vorelan::SynthProgram constructor;
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"", "Basic Bass Drum"},
        {"Name = Short;\nVolume = 0.3;\nOscWaveform2 = Sawtooth;\n", "Short"},
        {"Name = Twice;\nVolume = 0.1;\nVolume = 0.3;\nOscWaveform2 = Sawtooth;\n", "Twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        crt_testing::WriteFile(folder / "part.vl", c.text);
        ASSERT_TRUE(target->LoadProgramFile(folder / "part.vl"));
        EXPECT_EQ(target->GetPresetName(5), c.name);
        const bool empty = c.text[0] == '\0';
        for (int id = 0; id < ParamId::kFirstReserved; ++id) {
            double expected = constructor.GetParameter(id);
            if (!empty && id == ParamId::kVolume)
                expected = 0.3;
            if (!empty && id == ParamId::kOscWaveform2)
                expected = 1 / 40.0;
            EXPECT_EQ(Value(*target, id), expected) << "id " << id;
        }
        IStateChunk stored;
        ASSERT_TRUE(target->GetPresetChunk(5, stored));
        EXPECT_TRUE(stored == StateOf(*target));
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
        crt_testing::FileSizeLimit full(8192); // a program file is about 70 KB
        const crt::FileResult result = source->SaveProgramFile(path);
        EXPECT_FALSE(result);
        EXPECT_NE(result.reason.find("\"kept.vl\" cannot be written"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(path), "Name = Old;\n");
    EXPECT_FALSE(source->SaveProgramFile(""));
    EXPECT_FALSE(source->SaveProgramFile(folder / "no/folder.vl"));
}

TEST_F(GroxWenloFiles, ShortCurveLineLeavesTheTypesCurve)
{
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
    text.erase(lastComma, text.find(';', line) - lastComma);
    crt_testing::WriteFile(path, text);
    const std::vector<double> zeros(512, 0.0);
    DrawCurve(*target, zeros); // type 7's curve in the target, neither the table nor the file's
    ASSERT_TRUE(target->LoadProgramFile(path));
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
    EXPECT_EQ(text.size(), 6911u);
    EXPECT_EQ(text.rfind("-1.0000000000,-0.9960861057,-0.9921722114", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 13), ",1.0000000000");
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 511);

    std::vector<double> drawn(512);
    for (int i = 0; i < 512; ++i)
        drawn[static_cast<size_t>(i)] = 0.75 * std::cos(0.0123456789 * i * i);
    DrawCurve(*source, drawn);
    const std::string path = folder / "drawn.CSV";
    ASSERT_TRUE(source->SaveCurveCsv(path));
    ASSERT_TRUE(target->LoadCurveCsv(path));
    for (int stage = 0; stage < 2; ++stage)
        for (size_t i = 0; i < drawn.size(); ++i)
            ASSERT_NEAR(CurveOf(*target, stage)[i], drawn[i], 5.1e-11);

    // 511 numbers, a wrong name, a missing file: neither stage changes, no file appears.
    const std::vector<double> before = CurveOf(*target, 0);
    std::string shortText = text.substr(0, text.rfind(','));
    crt_testing::WriteFile(folder / "short.csv", shortText);
    for (const std::string& bad : {folder / "short.csv", folder / "drawn.Csv", folder / "x.csv"})
        EXPECT_FALSE(target->LoadCurveCsv(bad)) << bad;
    EXPECT_EQ(CurveOf(*target, 0), before);
    EXPECT_EQ(CurveOf(*target, 1), before);
    EXPECT_FALSE(source->SaveCurveCsv(folder / "curve.txt"));
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"drawn.CSV", "identity.csv", "short.csv"}));
}
