#include "platform/graphics/IFileDialog.h"

#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/graphics/testing/GraphicsTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using graphics_test::TestPlug;

namespace {

void Touch(const fs::path& path, const std::string& text = "x")
{
    std::ofstream(path) << text;
}

IRECT Centre(const IRECT& r)
{
    return IRECT(r.MW(), r.MH(), r.MW(), r.MH());
}

// The window's background: one grey control under everything.
class Background : public IControl {
public:
    explicit Background(IPlugBase* plug) : IControl(plug, IRECT(0, 0, 800, 600)) {}
    bool Paint(IGraphics& g) override { return g.FillRectangle({255, 60, 60, 60}, rect); }
};

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("groxwenlo-dialog-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "drums");
        fs::create_directories(root / "Bass.d");
        Touch(root / "a.vl");
        Touch(root / "B.BGP");
        Touch(root / "notes.txt");
        Touch(root / ".hidden.vl");
        Touch(root / "song.fxp");
        Touch(root / "drums" / "kick.vl");
    }
    void TearDown() override { fs::remove_all(root); }

    const IFileDialog& Dialog() const { return *graphics.GetFileDialog(); }
    void ClickAt(const IRECT& r) { graphics.Click(Centre(r).L, Centre(r).T); }
    int IndexOf(const std::string& name) const
    {
        const auto& entries = Dialog().Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : Dialog().Entries()) {
            names.push_back(entry.isFolder ? entry.name + "/" : entry.name);
        }
        return names;
    }
    // Runs AskForFile with the drawn dialog worked by driver; returns the file name it gave.
    std::string Ask(int action, const std::function<void()>& driver,
                    const std::string& extensions = "vl bgp")
    {
        folder = root.string();
        return AskIn(action, driver, extensions);
    }
    // The same, starting in folder.
    std::string AskIn(int action, const std::function<void()>& driver,
                      const std::string& extensions)
    {
        std::string file = "stale";
        graphics.ScriptFileDialog(driver);
        graphics.AskForFile(action, folder, extensions,
                            [&file](const std::string& f) { file = f; });
        return file;
    }

    fs::path root;
    std::string folder;
    TestPlug plug;
    IGraphicsHeadless graphics{&plug, 800, 600};
};

TEST_F(FileDialog, ListsFoldersThenMatchingFilesAndMovesBetweenFolders)
{
    const std::string file = Ask(0, [&] {
        ASSERT_NE(graphics.GetFileDialog(), nullptr);
        EXPECT_EQ(Dialog().Folder(), root.string());
        // Folders first, extensions without regard to case, hidden and other files left out.
        EXPECT_EQ(Names(), (std::vector<std::string>{"Bass.d/", "drums/", "a.vl", "B.BGP"}));
        ClickAt(Dialog().EntryRect(IndexOf("drums")));
        EXPECT_EQ(Dialog().Folder(), (root / "drums").string());
        EXPECT_EQ(Names(), (std::vector<std::string>{"kick.vl"}));
        ClickAt(Dialog().UpButtonRect());
        EXPECT_EQ(Dialog().Folder(), root.string());
        ClickAt(Dialog().EntryRect(IndexOf("B.BGP")));
        EXPECT_EQ(Dialog().NameField(), "B.BGP");
        ClickAt(Dialog().OkButtonRect());
    });
    EXPECT_EQ(file, (root / "B.BGP").string());
    EXPECT_EQ(graphics.GetFileDialog(), nullptr);
}

TEST_F(FileDialog, DoubleClickOnAFileChoosesItAndTypedFolderNamesAreEntered)
{
    Touch(root / "Bass.d" / "sub.vl");
    EXPECT_EQ(Ask(0,
                  [&] {
                      graphics.Type("drums"); // Enter on a folder's name goes into it
                      EXPECT_EQ(Dialog().Folder(), (root / "drums").string());
                      EXPECT_EQ(Dialog().NameField(), "");
                      // A double click on a folder enters it once and picks nothing inside.
                      graphics.Click(Centre(Dialog().UpButtonRect()).L,
                                     Centre(Dialog().UpButtonRect()).T);
                      // (Bass.d/sub.vl lies in the row under the pointer once inside.)
                      const IRECT bass = Centre(Dialog().EntryRect(IndexOf("Bass.d")));
                      graphics.DoubleClick(bass.L, bass.T);
                      EXPECT_EQ(Dialog().Folder(), (root / "Bass.d").string());
                      EXPECT_EQ(Dialog().State(), IFileDialog::EState::kOpen);
                      EXPECT_EQ(Dialog().NameField(), "");
                      graphics.Type("../drums");
                      const IRECT row = Centre(Dialog().EntryRect(0));
                      graphics.DoubleClick(row.L, row.T);
                  }),
              (root / "drums" / "kick.vl").string());
}

TEST_F(FileDialog, LoadRefusesANameThatIsNoFileAndStaysOpen)
{
    EXPECT_EQ(Ask(0,
                  [&] {
                      graphics.Type("missing.vl");
                      EXPECT_EQ(Dialog().State(), IFileDialog::EState::kOpen);
                      EXPECT_EQ(Dialog().Notice(), "No such file.");
                      for (int i = 0; i < 10; ++i) {
                          graphics.OnKeyDown({IKeyPress::kBackspace, 0});
                      }
                      graphics.Type("a.vl");
                  }),
              (root / "a.vl").string());
}

TEST_F(FileDialog, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing)
{
    // A typed name without an extension gets the first of the list.
    EXPECT_EQ(Ask(1, [&] { graphics.Type("kick"); }), (root / "kick.vl").string());
    // A name with an extension keeps it; a name ending in a dot gets no second one.
    EXPECT_EQ(Ask(1, [&] { graphics.Type("kick.bgp"); }), (root / "kick.bgp").string());
    EXPECT_EQ(Ask(1, [&] { graphics.Type("trailingdot."); }), (root / "trailingdot.vl").string());

    // An existing file: the question comes first; "Cancel" goes back to the dialog, "Replace"
    // chooses it.
    EXPECT_EQ(Ask(1,
                  [&] {
                      graphics.Type("a");
                      EXPECT_TRUE(Dialog().AskingToReplace());
                      ClickAt(Dialog().OkButtonRect()); // under the question: not taken
                      EXPECT_EQ(Dialog().State(), IFileDialog::EState::kOpen);
                      ClickAt(Dialog().KeepButtonRect());
                      EXPECT_FALSE(Dialog().AskingToReplace());
                      EXPECT_EQ(Dialog().State(), IFileDialog::EState::kOpen);
                      ClickAt(Dialog().OkButtonRect());
                      ASSERT_TRUE(Dialog().AskingToReplace());
                      ClickAt(Dialog().ReplaceButtonRect());
                  }),
              (root / "a.vl").string());
    // Escape answers the question with no, and a second Escape cancels the dialog.
    EXPECT_EQ(Ask(1,
                  [&] {
                      graphics.Type("a.vl");
                      graphics.OnKeyDown({IKeyPress::kEscape, 0});
                      EXPECT_EQ(Dialog().State(), IFileDialog::EState::kOpen);
                      graphics.OnKeyDown({IKeyPress::kEscape, 0});
                  }),
              "");
    // A folder by the typed name is entered, not replaced; a name in a missing folder is refused.
    EXPECT_EQ(Ask(1,
                  [&] {
                      graphics.Type("nowhere/x");
                      EXPECT_EQ(Dialog().Notice(), "No such folder.");
                      ClickAt(Dialog().CancelButtonRect());
                  }),
              "");
}

TEST_F(FileDialog, FilesDeletedOrAddedWhileOpenAreListedAsTheyAreNow)
{
    Ask(0, [&] {
        ClickAt(Dialog().EntryRect(IndexOf("B.BGP")));
        EXPECT_EQ(Names(), (std::vector<std::string>{"Bass.d/", "drums/", "a.vl", "B.BGP"}));
        fs::remove(root / "a.vl");
        Touch(root / "c.vl");
        // Any press lists the folder anew (here one on the dialog's title, which does nothing).
        graphics.Click(Dialog().Rect().L + 4, Dialog().Rect().T + 4);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Bass.d/", "drums/", "B.BGP", "c.vl"}));
        EXPECT_EQ(Dialog().NameField(), "B.BGP");
        ClickAt(Dialog().CancelButtonRect());
    });
}

TEST_F(FileDialog, CancelLeavesTheNameEmptyAndTheFolderAsItWas)
{
    folder = (root / "drums").string();
    EXPECT_EQ(AskIn(
                  0, [&] { ClickAt(Dialog().CancelButtonRect()); }, "vl"),
              "");
    // A driver that leaves the dialog open cancels it too.
    EXPECT_EQ(AskIn(
                  1, [] {}, "vl"),
              "");
}

TEST_F(FileDialog, StartsAtTheNearestExistingFolder)
{
    folder = (root / "not" / "made" / "yet").string();
    AskIn(
        1, [&] { EXPECT_EQ(Dialog().Folder(), root.string()); }, "vl");
}

TEST_F(FileDialog, LongFoldersScrollWithTheWheel)
{
    for (int i = 0; i < 30; ++i) {
        Touch(root / std::string("p").append(std::to_string(100 + i)).append(".vl"));
    }
    Ask(0, [&] {
        const IRECT last = Dialog().EntryRect(static_cast<int>(Dialog().Entries().size()) - 1);
        EXPECT_TRUE(last.Empty());
        const IRECT first = Centre(Dialog().EntryRect(0));
        graphics.Wheel(first.L, first.T, -20);
        EXPECT_FALSE(Dialog().EntryRect(static_cast<int>(Dialog().Entries().size()) - 1).Empty());
        EXPECT_TRUE(Dialog().EntryRect(0).Empty());
    });
}

TEST_F(FileDialog, IsDrawnOverTheControlsWithoutTheInstanceLock)
{
    graphics.AddControl(std::make_unique<Background>(&plug));
    graphics.PrepareDrawBitmaps();
    graphics.Tick();
    const uint32_t before = graphics.GetDrawBitmap().GetPixel(400, 300);
    bool lockFree = false;
    Ask(1, [&] {
        const IRECT r = Dialog().Rect();
        // The frame's light line is in the draw bitmap.
        EXPECT_EQ(graphics.GetDrawBitmap().GetPixel(r.L + 1, r.MH()), 0xFF565E6Au);
        // Another thread (the host's audio) can take the instance lock while it is open.
        std::thread audio([&] {
            if (plug.GetInstanceLock().try_lock()) {
                lockFree = true;
                plug.GetInstanceLock().unlock();
            }
        });
        audio.join();
        EXPECT_TRUE(graphics.WritePng(graphics_test::SnapshotPath("file_dialog.png")));
    });
    EXPECT_TRUE(lockFree);
    // Closed: what it covered is painted again.
    EXPECT_EQ(graphics.GetDrawBitmap().GetPixel(400, 300), before);
}

TEST(FileDialogExtensions, MatchesTheLastExtensionWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* list;
        bool matches;
    };
    const Case cases[] = {
        {"a.vl", "vl bgp", true},  {"A.VL", "vl bgp", true},
        {"a.bgp", "vl bgp", true}, {"a.fxp.vl", "vl", true},
        {"a.vl.fxp", "vl", false}, {"a", "vl", false},
        {".vl", "vl", false},      {"a.txt", "", true},
        {"a.vlx", "vl", false},    {"drums.fxp", "vl bgp fxp", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IFileDialog::ExtensionMatches(c.name, c.list), c.matches) << c.name;
    }
}

} // namespace
