/*
 * Each fixture builds a fresh temp folder holding an existing "kick.vl" and puts a load and a save
 * selector side by side on a headless surface whose file dialogs are scripted. Choose sets the
 * dialog's answer and clicks a button. The tests then check what the fake instrument or a fake
 * format host was asked, what each dialog was opened with (action, extensions, start folder), and
 * the notices the instrument was given.
 */
#include "controls/IVlFileSelector.h"

#include "controls/testing/FakeInstrument.h"
#include "platform/crt/testing/TempFolder.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/graphics/testing/GraphicsTestKit.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using controls_testing::FakeInstrument;

// A plug-in format wrapper that has ".fxp" program files, recording what it was asked.
class FxpHost : public IPlugHost {
public:
    // Overrides only what the selector uses; HasFxpProgramFiles returning true is what makes the
    // dialogs offer ".fxp".
    void InformHostOfParamChange(int, double) override {}
    bool HasFxpProgramFiles() const noexcept override { return true; }
    // Always succeeds and records the path, so a test can see an ".fxp" save went to the host
    // rather than to the instrument.
    crt::FileResult SaveProgramAsFxp(const std::string& path) override
    {
        saved.push_back(path);
        return crt::FileResult::Success();
    }
    // Always fails with a message holding the path, so a test can see a host's failure text reach
    // the info bar as a notice.
    crt::FileResult LoadProgramFromFxp(const std::string& path) override
    {
        loaded.push_back(path);
        return crt::FileResult::Failure("\"" + path + "\" is not a program file.");
    }
    std::vector<std::string> saved;
    std::vector<std::string> loaded;
};

// Resource id that the test strip is registered under and later loaded by.
constexpr int kButtonBitmap = 93100;

class FileSelector : public ::testing::Test {
protected:
    FileSelector()
    {
        // Registers the two-frame strip once for the whole test program, though the fixture is
        // built anew for every test.
        static const bool registered = [] {
            graphics_test::RegisterPng(kButtonBitmap, EncodePng(graphics_test::Strip(48, 20, 2)));
            return true;
        }();
        (void)registered;
        // The first dialog's start folder is checked against this same value, trailing separator
        // included.
        instrument.userFolder = folder / "";
        const IBitmapRef strip = graphics.LoadResourceBitmap(kButtonBitmap, 2);
        load = graphics.AddControl(std::make_unique<IVlFileSelector>(
            &plug, &instrument, 0, 0, strip, IFileSelectorControl::EFileAction::kOpen));
        // The save button sits right of the load button; later tests click inside it by
        // coordinates.
        save = graphics.AddControl(std::make_unique<IVlFileSelector>(
            &plug, &instrument, 48, 0, strip, IFileSelectorControl::EFileAction::kSave));
        // An existing file, so a save of "kick" replaces something and must first leave a backup
        // beside it.
        std::ofstream(folder / "kick.vl") << "old";
    }
    IVlFileSelector& Selector(int index)
    {
        return static_cast<IVlFileSelector&>(*graphics.GetControl(index));
    }
    // An empty path scripts a cancelled dialog.
    void Choose(int index, const std::string& path)
    {
        graphics.ScriptFileChoice(path);
        graphics.Click(Selector(index).GetRECT().MW(), Selector(index).GetRECT().MH());
    }

    crt_testing::TempFolder folder;
    FakeInstrument instrument;
    graphics_test::TestPlug plug;
    IGraphicsHeadless graphics{&plug, 800, 600};
    int load = -1;
    int save = -1;
};

TEST_F(FileSelector, SavesAProgramFileAfterABackupAndLoadsOne)
{
    // Saved without an extension, the name gets ".vl" added, as savedFiles shows.
    Choose(save, folder / "kick");
    EXPECT_EQ(graphics.FileDialogs().back().action, 1);
    EXPECT_EQ(graphics.FileDialogs().back().extensions, "vl bgp");
    EXPECT_EQ(graphics.FileDialogs().back().folder, folder / "");
    EXPECT_EQ(instrument.savedFiles, std::vector<std::string>{folder / "kick.vl"});
    // The file about to be replaced was copied first (the fake writes nothing itself).
    ASSERT_EQ(folder.Entries().size(), 2u);
    EXPECT_EQ(folder.Entries()[0], "kick.vl");
    EXPECT_EQ(folder.Entries()[1].rfind("kick_", 0), 0u);
    // A success still sends one notice, an empty one, which takes away any earlier notice.
    EXPECT_EQ(instrument.notices, std::vector<std::string>{""});

    Choose(load, folder / "kick.vl");
    EXPECT_EQ(instrument.loadedFiles, std::vector<std::string>{folder / "kick.vl"});
    // The folder of the last choice is where the next dialog starts.
    Choose(load, "");
    // The start folder is now the last chosen file's folder, without the trailing separator the
    // first one had.
    EXPECT_EQ(graphics.FileDialogs().back().folder, folder.path);
    EXPECT_EQ(instrument.loadedFiles.size(), 1u); // cancelled: nothing more
    // Only the earlier load added a notice; the cancel added none.
    EXPECT_EQ(instrument.notices.size(), 2u);
}

TEST_F(FileSelector, AFailureIsShownAndTheLastResultKeepsIt)
{
    instrument.fileResult = crt::FileResult::Failure("\"kick.vl\" is not a program file.");
    Choose(load, folder / "kick.vl");
    // A failed FileResult tests false.
    EXPECT_FALSE(Selector(load).LastResult());
    EXPECT_EQ(instrument.notices.back(), "\"kick.vl\" is not a program file.");
}

TEST_F(FileSelector, FxpFilesGoToTheFormatThatHasThemAndAreRefusedVisiblyElsewhere)
{
    // Without such a format: refused with a reason before anything is copied.
    std::ofstream(folder / "x.fxp") << "old";
    Choose(save, folder / "x.fxp");
    // Upper-case "FXP" still counts as an ".fxp" name, so this load is refused too.
    Choose(load, folder / "x.FXP");
    EXPECT_TRUE(instrument.savedFiles.empty());
    EXPECT_TRUE(instrument.loadedFiles.empty());
    EXPECT_EQ(instrument.notices.back(), IPlugHost::kNoFxpFiles);
    // No backup of x.fxp was made, because the refusal comes before any copy.
    EXPECT_EQ(folder.Entries().size(), 2u); // kick.vl and x.fxp

    FxpHost host;
    // Gives the plug a format that has ".fxp" files; the saves and loads below go to it.
    plug.SetHost(&host);
    Choose(save, folder / "x.fxp");
    EXPECT_EQ(graphics.FileDialogs().back().extensions, "vl bgp fxp");
    EXPECT_EQ(host.saved, std::vector<std::string>{folder / "x.fxp"});
    Choose(load, folder / "x.fxp");
    EXPECT_EQ(host.loaded, std::vector<std::string>{folder / "x.fxp"});
    // The host's failure message reaches the info bar unchanged.
    EXPECT_EQ(instrument.notices.back(), "\"" + (folder / "x.fxp") + "\" is not a program file.");
    // Only the last extension counts: a program text file whose name holds ".fxp" elsewhere.
    Choose(save, folder / "drums.fxp.vl");
    // Holds only this one entry; every earlier ".fxp" save was refused or went to the host.
    EXPECT_EQ(instrument.savedFiles, std::vector<std::string>{folder / "drums.fxp.vl"});
    // Detaches the host before this local is destroyed, because the fixture's plug lives longer.
    plug.SetHost(nullptr);
}

// A dialog answered later, as a window's is: the button stays lit and takes no second press
// until then, and the file is loaded when the answer comes.
TEST_F(FileSelector, AFileAnsweredLaterIsLoadedThenAndAPressMeanwhileIsIgnored)
{
    // Holds the scripted answer back until the next Tick, as a real window's dialog would.
    graphics.AnswerOnNextTick(true);
    Choose(load, folder / "kick.vl");
    EXPECT_TRUE(instrument.loadedFiles.empty());
    EXPECT_EQ(Selector(load).GetState(), IFileSelectorControl::EFileSelectorState::kSelecting);
    const size_t asked = graphics.FileDialogs().size();
    // While the first dialog is open, this press opens no second dialog.
    Choose(load, folder / "other.vl");
    EXPECT_EQ(graphics.FileDialogs().size(), asked) << "one dialog per button at a time";
    graphics.Tick();
    // The held answer, kick.vl, is what gets loaded; the ignored press's "other.vl" never is.
    EXPECT_EQ(instrument.loadedFiles, std::vector<std::string>{folder / "kick.vl"});
    EXPECT_NE(Selector(load).GetState(), IFileSelectorControl::EFileSelectorState::kSelecting);
}

TEST_F(FileSelector, ShowsItsOnFrameWhileTheDialogIsOpen)
{
    graphics.Tick();
    // Red channel (bits 16 to 23) of a pixel inside the save button, which starts at x 48.
    const auto red = [this] { return (graphics.GetDrawBitmap().GetPixel(50, 5) >> 16) & 255; };
    EXPECT_EQ(red(), 0u);
    unsigned during = 0;
    // The callback runs while the dialog is open, ticking so the button repaints in its on state.
    graphics.ScriptFileDialog([&] {
        graphics.Tick();
        during = red();
    });
    graphics.Click(60, 10);
    EXPECT_EQ(during, 40u); // frame 1 of the strip
    graphics.Tick();
    EXPECT_EQ(red(), 0u);
}

TEST(IVlFileSelectorNames, OnlyTheLastExtensionMakesAnFxpName)
{
    struct Case {
        const char* path;
        bool fxp;
    };
    // A folder named ".fxp" and a name that is only ".fxp" do not count; the empty path is false.
    const Case cases[] = {{"/a/x.fxp", true},  {"/a/x.FxP", true}, {"/a/x.fxp.vl", false},
                          {"/a.fxp/x", false}, {"/a/.fxp", false}, {"x.fxp", true},
                          {"/a/fxp", false},   {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IVlFileSelector::IsFxpName(c.path), c.fxp) << c.path;
}

} // namespace
