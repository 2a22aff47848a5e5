// The editor's file buttons end to end: the program load and save buttons through the drawn
// file dialog (program text files everywhere, ".fxp" in the VST 2.4 module), failures shown in
// the info bar, and the curve file calls the curve menu uses.

#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"
#include "plugin/testing/InstrumentRig.h"

#include "controls/IVlFileSelector.h"
#include "controls/IVlHostInfoText.h"
#include "platform/crt/testing/TempFolder.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/iplug/vst2/IPlugVST.h"
#include "platform/iplug/vst2/VstPluginEntry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace VstAbi;

// Window pixel positions that Click sends to the headless window. Both file buttons sit on the row
// at kButtonY, so a click at (kSaveX, kButtonY) presses save and one at (kLoadX, kButtonY) presses
// load.
constexpr int kLoadX = 940; // the program load button's centre
constexpr int kSaveX = 988; // the program save button's centre
constexpr int kButtonY = 561;

// The reference dynamic_cast throws std::bad_cast if the editor is not the headless window, so a
// test fails at once instead of driving the wrong type. Graphics() must not be null here.
IGraphicsHeadless& Window(GroxWenlo& plug)
{
    return dynamic_cast<IGraphicsHeadless&>(*plug.Graphics());
}

// Points the user data folder at a test's own folder for the test's length.
class DataHome {
public:
    // hadOne tells an unset variable apart from one set to an empty string, so the destructor can
    // put back exactly what was there.
    explicit DataHome(const std::string& folder)
    {
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            saved = old;
            hadOne = true;
        }
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    // Runs when the test ends, including after a failed ASSERT returns early, so no test leaks its
    // folder into the next one.
    ~DataHome()
    {
        hadOne ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    }
    // Copying is deleted because two copies would each restore the variable, and the second
    // restore would undo the first.
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    // Meaningful only while hadOne is true.
    std::string saved;
    bool hadOne = false;
};

// Double-clicks the dialog's row holding name; false when the folder shows no such file.
bool DoubleClickEntry(IGraphicsHeadless& window, const std::string& name)
{
    // Null when no dialog is open, so this is only useful inside a ScriptFileDialog callback.
    const IFileDialog* dialog = window.GetFileDialog();
    if (dialog == nullptr)
        return false;
    // Compares names exactly and takes the first match. It then double-clicks the middle of that
    // row, which opens the file.
    for (int i = 0; i < static_cast<int>(dialog->Entries().size()); ++i) {
        if (dialog->Entries()[static_cast<size_t>(i)].name == name) {
            const IRECT row = dialog->EntryRect(i);
            window.DoubleClick(row.MW(), row.MH());
            return true;
        }
    }
    return false;
}

// A chord after a short silence, from a fresh driver.
gw_test::Stereo PlayChord(GroxWenlo& plug)
{
    // The block size is 256. At 44.1 kHz the keys start after 0.1 s (4410 samples) and are
    // released at 0.5 s (22050). Rendering 30000 samples keeps part of the release tail.
    gw_test::HostDriver host(plug, 256);
    for (int key : {36, 43, 48})
        host.NoteOn(4410, key);
    for (int key : {36, 43, 48})
        host.NoteOff(22050, key);
    return host.Render(30000);
}

std::vector<double> ParameterValues(GroxWenlo& plug)
{
    // Values are collected in id order. Comparing two of these vectors with == is exact for every
    // parameter, so any change at all makes the snapshots differ.
    std::vector<double> values;
    values.reserve(static_cast<size_t>(plug.NParams()));
    for (int id = 0; id < plug.NParams(); ++id)
        values.push_back(plug.GetParam(id)->Value());
    return values;
}

TEST(EditorFileDialogs, SavedProgramLoadsBackThroughTheDialogWithItsSound)
{
    crt_testing::TempFolder folder;
    DataHome home(folder.path);
    GroxWenlo saver;
    saver.Reset(44100.0, 256);
    // The distortion is moved off the preset's value so the saved file differs from the factory
    // program it came from.
    saver.RecallPreset(9);
    saver.SetParamFromGui(ParamId::kDistortion, 0.6);
    IGraphicsHeadless& saveWindow = Window(saver);
    // The script is queued before the click that opens the dialog, and that click runs it. An
    // ASSERT inside the lambda only returns from the lambda, not from the test.
    saveWindow.ScriptFileDialog([&] {
        ASSERT_NE(saveWindow.GetFileDialog(), nullptr);
        // The dialog starts in the user data folder, made for it.
        EXPECT_EQ(saveWindow.GetFileDialog()->Folder(), folder / "GroxWenlo");
        saveWindow.Type("my bass");
    });
    saveWindow.Click(kSaveX, kButtonY);
    // The dialog adds ".vl" to the typed name, which is why the check looks for "my bass.vl".
    const std::string saved = folder / "GroxWenlo/my bass.vl";
    ASSERT_TRUE(std::filesystem::is_regular_file(saved));
    EXPECT_TRUE(saver.EditorParts().programSave->LastResult());

    GroxWenlo loader;
    loader.Reset(44100.0, 256);
    IGraphicsHeadless& loadWindow = Window(loader);
    bool listed = false;
    // The result is stored in listed and asserted after the click, because a failed check inside
    // the lambda would not stop the test.
    loadWindow.ScriptFileDialog([&] { listed = DoubleClickEntry(loadWindow, "my bass.vl"); });
    loadWindow.Click(kLoadX, kButtonY);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(loader.EditorParts().programLoad->LastResult());
    EXPECT_EQ(loader.GetPresetName(loader.GetCurrentPresetIndex()),
              saver.GetPresetName(saver.GetCurrentPresetIndex()));

    // The file holds values to six significant digits: the sound comes back within that.
    const gw_test::Stereo original = PlayChord(saver);
    const gw_test::Stereo reloaded = PlayChord(loader);
    // peak is measured on the left channel only, while the difference covers both channels. With
    // peak above 1e-3, a silent pair cannot pass the relative bound.
    double peak = 0.0;
    double largestDifference = 0.0;
    for (size_t i = 0; i < original.left.size(); ++i) {
        peak = std::max(peak, std::fabs(original.left[i]));
        largestDifference =
            std::max({largestDifference, std::fabs(original.left[i] - reloaded.left[i]),
                      std::fabs(original.right[i] - reloaded.right[i])});
    }
    EXPECT_GT(peak, 1e-3);
    EXPECT_LT(largestDifference, 1e-3 * peak);
}

TEST(EditorFileDialogs, AFileThatCannotBeReadChangesNothingAndSaysWhy)
{
    crt_testing::TempFolder folder;
    DataHome home(folder.path);
    GroxWenlo plug;
    plug.RecallPreset(5);
    plug.SetParamFromGui(ParamId::kDistortion, 0.3);
    const std::vector<double> before = ParameterValues(plug);
    const std::string name = plug.GetPresetName(plug.GetCurrentPresetIndex());
    const std::string huge = folder / "huge.vl";
    // Writes 5 MiB of one character. The load refuses this file, so every parameter and the
    // program name must stay as they were.
    std::ofstream(huge) << std::string(5 * 1024 * 1024, 'x');

    IGraphicsHeadless& window = Window(plug);
    // Answers the next dialog with this path directly, without clicking through the drawn rows.
    window.ScriptFileChoice(huge);
    window.Click(kLoadX, kButtonY);
    EXPECT_EQ(ParameterValues(plug), before);
    EXPECT_EQ(plug.GetPresetName(plug.GetCurrentPresetIndex()), name);
    // Notice() holds the message, and GetText() is what the bar shows. After two ticks the shown
    // text must begin with the quoted name; rfind(x, 0) == 0 is a starts-with test.
    const IVlHostInfoText& infoLine = *plug.EditorParts().hostInfo;
    EXPECT_NE(infoLine.Notice().find("huge.vl"), std::string::npos) << infoLine.Notice();
    window.Tick(2);
    EXPECT_EQ(infoLine.GetText().rfind("\"huge.vl\"", 0), 0u) << infoLine.GetText();
    // GW_SNAPSHOT_FOLDER comes from the build. The picture is written there for viewing, and the
    // test only checks that the write succeeded.
    std::filesystem::create_directories(GW_SNAPSHOT_FOLDER);
    EXPECT_TRUE(window.WritePng(std::string(GW_SNAPSHOT_FOLDER) + "/file_notice.png"));
    // The host line comes back after a while.
    window.Tick(IVlHostInfoText::kNoticeTicks);
    EXPECT_EQ(infoLine.GetText().rfind("HOST SAMPLE RATE:", 0), 0u);

    // A ".fxp" name outside the VST 2.4 module: refused in words, nothing loaded.
    std::ofstream(folder / "x.fxp") << "CcnK";
    // The refusal comes from the ".fxp" name outside the VST 2.4 module. It must match
    // IPlugHost::kNoFxpFiles exactly.
    window.ScriptFileChoice(folder / "x.fxp");
    window.Click(kLoadX, kButtonY);
    EXPECT_EQ(infoLine.Notice(), IPlugHost::kNoFxpFiles);
    EXPECT_EQ(ParameterValues(plug), before);
}

TEST(EditorFileDialogs, DialogOverTheSynthPageSnapshot)
{
    crt_testing::TempFolder folder;
    DataHome home(folder.path);
    // A subfolder, two ".vl" files, a ".bgp" and a ".txt" give the snapshot a mixed listing to
    // draw.
    std::filesystem::create_directories(folder / "GroxWenlo/Basses");
    for (const char* file : {"Acid Line.vl", "Deep Sub.vl", "Kick 909.bgp", "notes.txt"})
        std::ofstream(folder / "GroxWenlo/" + file) << "Name=x\n";
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    window.Tick();
    std::filesystem::create_directories(GW_SNAPSHOT_FOLDER);
    const std::string snapshots = GW_SNAPSHOT_FOLDER;
    window.ScriptFileDialog([&] {
        // Typing the name of an existing file without confirming lets the first picture show the
        // dialog with a name entered.
        window.Type("Deep Sub", false);
        window.Tick();
        EXPECT_TRUE(window.WritePng(snapshots + "/file_dialog_synth.png"));
        // Confirming an empty addition to the typed "Deep Sub" hits the existing file and raises
        // the replace question.
        window.Type("", true);
        window.Tick();
        EXPECT_TRUE(window.GetFileDialog()->AskingToReplace());
        EXPECT_TRUE(window.WritePng(snapshots + "/file_dialog_replace.png"));
        // The test expects the first Escape to leave the question and the second to close the
        // dialog, so nothing is written and the last picture shows the page alone.
        window.OnKeyDown({IKeyPress::kEscape, 0});
        window.OnKeyDown({IKeyPress::kEscape, 0});
    });
    window.Click(kSaveX, kButtonY);
    window.Tick();
    EXPECT_TRUE(window.WritePng(snapshots + "/file_dialog_closed.png"));
}

TEST(EditorFileDialogs, CurveFilesGoThroughTheDialog)
{
    crt_testing::TempFolder folder;
    DataHome home(folder.path);
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    // Copies the first stage's current distortion curve under the instance lock, the same lock the
    // engine's readers take.
    const auto curve = [&plug] {
        std::lock_guard guard(plug.GetInstanceLock());
        const Vorelan::TransferCurve* c = plug.Stage(0).distortion.CurrentCurve();
        return std::vector<double>(c->base.data, c->base.data + c->count);
    };
    // (i - 255.5) / 255.5 maps index 0 to -1 and index 511 to +1. With gain 4, index 0 gives
    // tanh(-4) * 0.8, about -0.799. The factor 0.8 keeps every point within ±0.8.
    const auto draw = [&plug](double gain) {
        std::lock_guard guard(plug.GetInstanceLock());
        Vorelan::TransferCurve* c = plug.Stage(0).distortion.CurrentCurve();
        for (int i = 0; i < c->count; ++i)
            c->base[i] = std::tanh(gain * (i - 255.5) / 255.5) * 0.8;
    };
    draw(4.0);
    const std::vector<double> drawn = curve();

    window.ScriptFileDialog([&] { window.Type("bent"); });
    // The export opens the dialog and runs the queued script before it returns. That is why the
    // file can be checked on the next line.
    plug.ExportCurveFile();
    EXPECT_TRUE(plug.LastCurveFileResult());
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "GroxWenlo/bent.csv"));

    // Redrawing with gain 1 makes a successful import visible as a return to the gain-4 shape.
    draw(1.0);
    window.ScriptFileDialog([&] { EXPECT_TRUE(DoubleClickEntry(window, "bent.csv")); });
    plug.ImportCurveFile();
    EXPECT_TRUE(plug.LastCurveFileResult());
    const std::vector<double> loaded = curve();
    ASSERT_EQ(loaded.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_NEAR(loaded[i], drawn[i], 1e-6 * std::max(1.0, std::fabs(drawn[i]))) << i;

    // A damaged file: the curve stays and the info bar says why.
    std::ofstream(folder / "GroxWenlo/short.csv") << "0.5,0.25\n";
    window.ScriptFileChoice(folder / "GroxWenlo/short.csv");
    plug.ImportCurveFile();
    EXPECT_FALSE(plug.LastCurveFileResult());
    EXPECT_EQ(curve(), loaded);
    EXPECT_FALSE(plug.EditorParts().hostInfo->Notice().empty());
    // Cancelled: nothing happens.
    plug.ImportCurveFile();
    EXPECT_TRUE(plug.LastCurveFileResult());
    EXPECT_EQ(curve(), loaded);
    EXPECT_EQ(window.FileDialogs().back().extensions, "csv");
}

// A wrong file picked in the dialog: refused in the info bar, the sound and the slot unchanged.
TEST(EditorFileDialogs, NotAProgramFileIsRefusedInTheInfoBar)
{
    crt_testing::TempFolder folder;
    DataHome home(folder.path);
    GroxWenlo plug;
    plug.RecallPreset(5);
    const std::vector<double> before = ParameterValues(plug);
    const std::string name = plug.GetPresetName(5);
    // Holds key=value lines with no program settings among them. The exact refusal text below is
    // part of what the test checks.
    std::ofstream(folder / "settings.vl") << "[audio]\ndriver=1\nsr=48000\n";

    IGraphicsHeadless& window = Window(plug);
    window.ScriptFileChoice(folder / "settings.vl");
    window.Click(kLoadX, kButtonY);
    EXPECT_EQ(plug.EditorParts().hostInfo->Notice(),
              "\"settings.vl\" is not a program file: it holds no program settings.");
    EXPECT_EQ(ParameterValues(plug), before);
    EXPECT_EQ(plug.GetPresetName(5), name);
}

// The own dialog asks before replacing; a yes does not get past the file's write protection.
TEST(EditorFileDialogs, WriteProtectedFileIsRefusedAfterTheReplaceQuestion)
{
    crt_testing::TempFolder folder;
    DataHome home(folder.path);
    std::filesystem::create_directories(folder / "GroxWenlo");
    const std::string favourite = folder / "GroxWenlo/favourite.vl";
    std::ofstream(favourite) << "Name = Favourite;\nVolume = 0.5;\n";
    ::chmod(favourite.c_str(), 0444);
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    bool asked = false;
    // Typing an existing name brings up the replace question. The script records that the question
    // appeared, then clicks its yes button.
    window.ScriptFileDialog([&] {
        window.Type("favourite");
        asked = window.GetFileDialog()->AskingToReplace();
        const IRECT yes = window.GetFileDialog()->ReplaceButtonRect();
        window.Click(yes.MW(), yes.MH());
    });
    window.Click(kSaveX, kButtonY);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(plug.EditorParts().programSave->LastResult());
    EXPECT_EQ(plug.EditorParts().hostInfo->Notice(),
              "\"favourite.vl\" is write-protected; it was left as it is.");
    window.Tick(2);
    EXPECT_EQ(plug.EditorParts().hostInfo->GetText(), plug.EditorParts().hostInfo->Notice());
    std::filesystem::create_directories(GW_SNAPSHOT_FOLDER);
    EXPECT_TRUE(window.WritePng(std::string(GW_SNAPSHOT_FOLDER) + "/file_write_protected.png"));
    std::ifstream kept(favourite);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
              "Name = Favourite;\nVolume = 0.5;\n");
    // The folder must still hold only the original file, with no copy or temporary file left
    // behind by the failed save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "GroxWenlo"),
                            std::filesystem::directory_iterator()),
              1); // no backup either
}

// A name typed into the program box comes back from its file as the box shows it: what a program
// file cannot carry is replaced when the name is entered, and the info bar says so.
TEST(EditorFileDialogs, NameSurvivesFileThroughTheRename)
{
    crt_testing::TempFolder folder;
    DataHome home(folder.path);
    constexpr int kBoxX = 700;
    constexpr int kBoxY = 560;
    IMouseMod right;
    right.R = true;
    // Each control character becomes one space and ';' becomes ','. So "\r\n" turns into two
    // spaces and "line\nbreak\r\nend" is shown as "line break  end".
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"semi;colon", "semi,colon"},
        {"tab\there", "tab here"},
        {"line\nbreak\r\nend", "line break  end"},
        {"plain name", "plain name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        GroxWenlo saver;
        IGraphicsHeadless& window = Window(saver);
        // What the name field hands over (the field itself drops typed control keys).
        window.Tick();
        // Finds the control under the program box and hands it the text directly, skipping the
        // keyboard path that drops control keys.
        saver.Graphics()
            ->GetControl(saver.Graphics()->GetMouseControlIdx(kBoxX, kBoxY))
            ->TakeEnteredText(c.typed);
        const int slot = saver.GetCurrentPresetIndex();
        EXPECT_EQ(saver.GetPresetName(slot), c.shown);
        const std::string notice = saver.EditorParts().hostInfo->Notice();
        // A notice must appear exactly when the shown name differs from the typed one.
        EXPECT_EQ(notice.empty(), std::string(c.typed) == c.shown) << notice;

        // Every case reuses this path, so each save overwrites the previous case's file.
        const std::string path = folder / "named.vl";
        ASSERT_TRUE(saver.SaveProgramFile(path));
        GroxWenlo loader;
        ASSERT_TRUE(loader.LoadProgramFile(path));
        EXPECT_EQ(loader.GetPresetName(loader.GetCurrentPresetIndex()), c.shown);
    }

    // Typed into the field: the ';' is replaced as the name is entered.
    {
        GroxWenlo saver;
        IGraphicsHeadless& window = Window(saver);
        // The queued text answers the entry field that the right click on the program box opens.
        window.ScriptTextEntry("kick;snare");
        window.Click(kBoxX, kBoxY, right);
        EXPECT_EQ(saver.GetPresetName(saver.GetCurrentPresetIndex()), "kick,snare");
        window.Tick(2); // the whole notice fits the info bar
        EXPECT_EQ(saver.EditorParts().hostInfo->GetText(), saver.EditorParts().hostInfo->Notice());
        std::filesystem::create_directories(GW_SNAPSHOT_FOLDER);
        EXPECT_TRUE(window.WritePng(std::string(GW_SNAPSHOT_FOLDER) + "/program_renamed.png"));
    }

    // Longer than a program file keeps: kept whole in the slot, and the info bar says so.
    GroxWenlo saver;
    IGraphicsHeadless& window = Window(saver);
    // Forty characters, longer than the 32 bytes the notice says a program file keeps. The slot
    // still holds all forty.
    window.ScriptTextEntry(std::string(40, 'n'));
    window.Click(kBoxX, kBoxY, right);
    EXPECT_EQ(saver.GetPresetName(saver.GetCurrentPresetIndex()), std::string(40, 'n'));
    EXPECT_NE(saver.EditorParts().hostInfo->Notice().find("keeps the first 32 bytes"),
              std::string::npos);
}

// ---- The VST 2.4 module: ".fxp" program files through the same buttons ----

intptr_t QuietHost(Effect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    // Answers only the host version query, with 2400. Every other request gets 0.
    return opcode == kHostVersion ? 2400 : 0;
}

std::unique_ptr<IPlugBase> MakeVst2Instrument()
{
    return std::make_unique<GroxWenlo>(PlugFormat::kVst2);
}

struct Vst2Instance {
    Vst2Instance()
    {
        // The entry builds the instrument through MakeVst2Instrument, so this instance runs in the
        // VST 2.4 format.
        effect = VstPluginEntry(&QuietHost, &MakeVst2Instrument);
        // Open, sample rate, block size, then switching on (value 1) come before any processing,
        // and the destructor closes the instance again.
        effect->dispatcher(effect, kEffOpen, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, kEffSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect->dispatcher(effect, kEffSetBlockSize, 0, 256, nullptr, 0.0f);
        effect->dispatcher(effect, kEffMainsChanged, 0, 1, nullptr, 0.0f);
    }
    ~Vst2Instance() { effect->dispatcher(effect, kEffClose, 0, 0, nullptr, 0.0f); }
    Vst2Instance(const Vst2Instance&) = delete;
    Vst2Instance& operator=(const Vst2Instance&) = delete;

    // Recovers the wrapper from the effect and casts its plug, which the factory made as a
    // GroxWenlo.
    GroxWenlo& Plug() { return static_cast<GroxWenlo&>(IPlugVST::FromEffect(effect)->GetPlug()); }
    IGraphicsHeadless& Editor() { return Window(Plug()); }

    Effect* effect = nullptr;
};

TEST(EditorFileDialogs, FxpFilesThroughTheButtonsInTheVst2Module)
{
    crt_testing::TempFolder folder;
    DataHome home(folder.path);
    // Both instances share one data folder, so a file saved through a is listed in b's dialog.
    Vst2Instance a;
    Vst2Instance b;
    a.Plug().RecallPreset(9);
    a.Plug().SetParamFromGui(ParamId::kDistortion, 0.6);
    a.Editor().ScriptFileDialog([&] { a.Editor().Type("drawn.fxp"); });
    a.Editor().Click(kSaveX, kButtonY);
    // In this module the dialog offers ".fxp" next to the program text formats.
    EXPECT_EQ(a.Editor().FileDialogs().back().extensions, "vl bgp fxp");
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "GroxWenlo/drawn.fxp"));

    // A damaged ".fxp" changes nothing and says why.
    const std::vector<double> untouched = ParameterValues(b.Plug());
    std::ofstream(folder / "GroxWenlo/cut.fxp") << "CcnK";
    b.Editor().ScriptFileChoice(folder / "GroxWenlo/cut.fxp");
    b.Editor().Click(kLoadX, kButtonY);
    EXPECT_EQ(ParameterValues(b.Plug()), untouched);
    EXPECT_FALSE(b.Plug().EditorParts().hostInfo->Notice().empty());

    bool listed = false;
    b.Editor().ScriptFileDialog([&] { listed = DoubleClickEntry(b.Editor(), "drawn.fxp"); });
    b.Editor().Click(kLoadX, kButtonY);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(b.Plug().EditorParts().programLoad->LastResult());
    // The notice is empty after the good load, so the earlier failure notice does not linger.
    EXPECT_EQ(b.Plug().EditorParts().hostInfo->Notice(), "");

    // The whole state travels in the chunk: the same sound to the bit.
    const gw_test::Stereo heardA = PlayChord(a.Plug());
    const gw_test::Stereo heardB = PlayChord(b.Plug());
    // The comparison is exact rather than the 1e-3 tolerance used for text files, because the
    // chunk carries the state without rounding.
    EXPECT_EQ(heardA.left, heardB.left);
    EXPECT_EQ(heardA.right, heardB.right);
}

} // namespace
