#include "platform/graphics/xcb/IGraphicsXcb.h"

#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/graphics/testing/GraphicsTestKit.h"
#include "platform/graphics/xcb/XcbKeys.h"
#include "platform/graphics/xcb/XcbXEmbed.h"
#include "platform/graphics/xcb/testing/XvfbSession.h"
#include "platform/lice/PngCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using graphics_test::TestPlug;

constexpr int kWidth = 200; // editor, pixels
constexpr int kHeight = 120;
constexpr int kParentX = 50; // the parent window on the screen
constexpr int kParentY = 50;

// A flat panel in two colours, bound to a parameter so that a value prompt can open on it.
class Panel : public IControl {
public:
    Panel(IPlugBase* plug, const IRECT& rect, int paramIdx) : IControl(plug, rect, paramIdx) {}
    bool Paint(IGraphics& graphics) override
    {
        const IRECT& r = GetRECT();
        graphics.FillRectangle(IArgbColour(255, 40, 90, 160), r);
        graphics.FillRectangle(IArgbColour(255, 230, 200, 40),
                               IRECT(r.L, r.T, r.L + static_cast<int>(r.W() * GetValue()), r.MH()));
        return true;
    }
};

class XcbWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new xvfb::Server(); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server->Running())
            GTEST_SKIP() << "no X server: " << server->Why();
        client = std::make_unique<xvfb::Client>();
        graphics = new IGraphicsXcb(&plug, kWidth, kHeight);
        graphics->AddControl(
            std::make_unique<Panel>(&plug, IRECT(0, 0, kWidth, kHeight), graphics_test::kMix));
        graphics->GetControl(0)->SetTooltip("Mix of the two");
        plug.AttachGui(std::unique_ptr<IPlugEditor>(graphics));
        parent = client->MakeParent(kParentX, kParentY, kWidth, kHeight);
    }

    // Idle calls every 10 ms for ms, as a host makes them; the longest call is kept in
    // longestIdle (a menu or dialog must never hold the host's thread).
    void Pump(int ms, IGraphicsXcb* editor = nullptr)
    {
        editor = editor != nullptr ? editor : graphics;
        for (int t = 0; t < ms; t += 10) {
            const auto start = std::chrono::steady_clock::now();
            editor->NativeWindowIdle();
            longestIdle = std::max(longestIdle, std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    double LongestIdleMs() const
    {
        return std::chrono::duration<double, std::milli>(longestIdle).count();
    }
    static constexpr double kIdleLimitMs = 100.0; // far below a user's answer, far above a tick
    std::vector<uint32_t> Shot() { return client->Screenshot(parent, kWidth, kHeight); }
    std::vector<uint32_t> DrawBitmapPixels() const
    {
        std::vector<uint32_t> pixels;
        const LiceBitmap& bitmap = graphics->GetDrawBitmap();
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                pixels.push_back(bitmap.GetPixel(x, y) & 0x00FFFFFFu);
        return pixels;
    }

    static xvfb::Server* server;
    TestPlug plug;
    IGraphicsXcb* graphics = nullptr; // owned by plug
    std::unique_ptr<xvfb::Client> client;
    xcb_window_t parent = 0;
    std::chrono::steady_clock::duration longestIdle{};
};

xvfb::Server* XcbWindow::server = nullptr;

// Writes a part of the screen to a PNG in the build folder, for looking at.
void WriteScreenArea(xvfb::Client& user, const std::string& name, int x, int y, int width,
                     int height)
{
    const int rowWidth = x + width;
    if (!user.Ok())
        return;
    const std::vector<uint32_t> pixels = user.Screenshot(user.screen->root, rowWidth, y + height);
    if (pixels.empty())
        return;
    std::vector<uint32_t> argb;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            argb.push_back(pixels[static_cast<size_t>(row) * rowWidth + column] | 0xFF000000u);
    std::filesystem::create_directories(GW_SCREENSHOT_FOLDER);
    std::string error;
    WritePngFile(std::string(GW_SCREENSHOT_FOLDER) + "/" + name + ".png", argb.data(), width,
                 height, error);
}

TEST_F(XcbWindow, SharedMemoryAndStripsShowTheSameDrawBitmap)
{
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    EXPECT_TRUE(graphics->UsesSharedMemory()); // Xvfb offers MIT-SHM
    Pump(60);
    const std::vector<uint32_t> shared = Shot();
    EXPECT_EQ(shared, DrawBitmapPixels());
    graphics->CloseNativeWindow();

    setenv("GW_XCB_NO_SHM", "1", 1);
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    unsetenv("GW_XCB_NO_SHM");
    EXPECT_FALSE(graphics->UsesSharedMemory());
    Pump(60);
    EXPECT_EQ(Shot(), shared);
    EXPECT_EQ(graphics->XErrorCount(), 0);
    graphics->CloseNativeWindow();
}

TEST_F(XcbWindow, ParentsThatAreNotWindowsAreRefusedAndTopLevelOpens)
{
    EXPECT_FALSE(graphics->OpenNativeWindow(0));
    EXPECT_FALSE(graphics->OpenNativeWindow(0x7FFFFFF));
    EXPECT_FALSE(graphics->NativeWindowIsOpen());
    EXPECT_EQ(graphics->NativeWindowFd(), -1);

    ASSERT_TRUE(graphics->OpenWindow(nullptr)); // top-level, as the standalone opens it
    Pump(60);
    EXPECT_EQ(client->Screenshot(graphics->WindowId(), kWidth, kHeight), DrawBitmapPixels());
    EXPECT_EQ(graphics->XErrorCount(), 0);
    EXPECT_FALSE(graphics->CloseRequested());
    graphics->CloseWindow();
}

TEST_F(XcbWindow, HostValueChangesRepaintAndAnIdleEditorSendsNothing)
{
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(60);
    plug.SetParamFromHost(graphics_test::kMix, 1.0);
    Pump(60);
    EXPECT_EQ(Shot(), DrawBitmapPixels());
    // Nothing dirty: a tick repaints nothing.
    EXPECT_TRUE(graphics->Draw().Empty());
    EXPECT_EQ(graphics->XErrorCount(), 0);
    graphics->CloseNativeWindow();
}

TEST_F(XcbWindow, OnlyTheRepaintedAreaIsCopiedAndAnIdleEditorCopiesNothing)
{
    const IRECT small(150, 80, 190, 110);
    graphics->AddControl(std::make_unique<Panel>(&plug, small, graphics_test::kCutoff));
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(60);
    // The host paints over our window behind our back: whatever we copy shows through it.
    const uint32_t marker = 0x00FF00FFu;
    const xcb_gcontext_t gc = xcb_generate_id(client->connection);
    xcb_create_gc(client->connection, gc, graphics->WindowId(), XCB_GC_FOREGROUND, &marker);
    const xcb_rectangle_t all{0, 0, kWidth, kHeight};
    xcb_poly_fill_rectangle(client->connection, graphics->WindowId(), gc, 1, &all);
    client->Sync();

    Pump(200); // nothing changes: nothing is copied
    std::vector<uint32_t> shot = Shot();
    EXPECT_EQ(std::count(shot.begin(), shot.end(), marker), kWidth * kHeight);

    plug.SetParamFromHost(graphics_test::kCutoff, 1.0);
    Pump(60);
    shot = Shot();
    const std::vector<uint32_t> drawn = DrawBitmapPixels();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            ASSERT_EQ(shot[i], small.Contains(x, y) ? drawn[i] : marker) << x << "," << y;
        }
    xcb_free_gc(client->connection, gc);
    graphics->CloseNativeWindow();
}

TEST_F(XcbWindow, LongMenuScrollsToEntriesBelowTheScreen)
{
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(40);
    IMenuModel menu;
    IMenuModel sub;
    sub.AddItem("inner");
    for (int i = 0; i < 128; ++i) {
        if (i == 5)
            menu.AddSeparator();
        else if (i == 6)
            menu.AddItem("sub-menu", &sub);
        else
            menu.AddItem("Entry " + std::to_string(i), i == 3 ? IMenuModel::kChecked : 0);
    }
    // The menu opens and the call returns; the user works it while the idle calls go on.
    IMenuModel* chosen = &sub;
    int answers = 0;
    graphics->ShowPopupMenu(menu, IRECT(10, 10, 60, 30), [&](IMenuModel* c) {
        chosen = c;
        ++answers;
    });
    EXPECT_EQ(answers, 0);
    Pump(200);
    const xvfb::Client::Rect shown = client->Topmost();
    WriteScreenArea(*client, "xcb_long_menu_top", shown.x, shown.y, shown.width, 300);
    // Four wheel steps of three entries, then the first entry shown.
    client->MoveTo(shown.x + 30, shown.y + 100);
    for (int i = 0; i < 4; ++i) {
        client->Button(5, true);
        client->Button(5, false);
    }
    Pump(100);
    WriteScreenArea(*client, "xcb_long_menu_scrolled", shown.x, shown.y, shown.width, 300);
    EXPECT_EQ(answers, 0);
    client->Click(shown.x + 30, shown.y + 1 + 14 + 9);
    Pump(100);
    EXPECT_EQ(answers, 1);
    EXPECT_LT(LongestIdleMs(), kIdleLimitMs);
    EXPECT_LT(shown.height, 128 * 18);
    EXPECT_EQ(shown.x, kParentX + 10); // at the anchor's left, moved up to fit the screen
    EXPECT_LE(shown.y + shown.height, 1024);
    ASSERT_EQ(chosen, &menu);
    EXPECT_EQ(menu.GetChosenItemIdx(), 12);
    EXPECT_EQ(graphics->XErrorCount(), 0);
    graphics->CloseNativeWindow();
}

TEST_F(XcbWindow, MenuKeys)
{
    struct Case {
        std::vector<uint32_t> keys;
        int chosen; // -1: dismissed
    };
    const Case cases[] = {
        {{XcbKeys::kEscape}, -1},
        {{XcbKeys::kDown, XcbKeys::kDown, XcbKeys::kReturn}, 2}, // the title is skipped
        {{XcbKeys::kUp, XcbKeys::kReturn}, 3},                   // from the bottom, wrapping
    };
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(40);
    for (const Case& c : cases) {
        IMenuModel menu;
        menu.AddItem("Title", IMenuModel::kTitle);
        menu.AddItem("one");
        menu.AddItem("two");
        menu.AddItem("three");
        int chosen = -2;
        graphics->ShowPopupMenu(menu, IRECT(10, 10, 60, 30), [&](IMenuModel* m) {
            chosen = m != nullptr ? m->GetChosenItemIdx() : -1;
        });
        Pump(100);
        for (uint32_t key : c.keys)
            client->Key(key);
        Pump(100);
        EXPECT_EQ(chosen, c.chosen);
    }
    graphics->CloseNativeWindow();
}

TEST_F(XcbWindow, TooltipAppearsBesideTheRestingPointerAndGoesWhenItLeaves)
{
    graphics->EnableTooltips(true);
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(40);
    const int before = client->Children(client->screen->root);
    client->MoveTo(kParentX + 40, kParentY + 40);
    Pump(700);
    EXPECT_EQ(graphics->GetShownTooltip(), "Mix of the two");
    EXPECT_EQ(client->Children(client->screen->root), before + 1);
    const xvfb::Client::Rect tip = client->Topmost();
    EXPECT_GT(tip.x, kParentX + 40);
    EXPECT_GT(tip.y, kParentY + 40);
    client->MoveTo(kParentX + 500, kParentY + 500);
    Pump(100);
    EXPECT_EQ(client->Children(client->screen->root), before);
    graphics->CloseNativeWindow();
}

TEST_F(XcbWindow, ValuePromptTakesTypedKeysFromTheWindowOrTheHost)
{
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(40);
    const int before = client->Children(client->screen->root);

    graphics->PromptUserInput(*graphics->GetControl(0));
    Pump(40);
    ASSERT_NE(graphics->GetTextEntry(), nullptr);
    EXPECT_TRUE(graphics->NativeWindowWantsKeys());
    EXPECT_EQ(client->Children(client->screen->root), before + 1); // the field's own window
    for (uint32_t key : {uint32_t{'0'}, uint32_t{'.'}, uint32_t{'2'}, XcbKeys::kReturn})
        client->Key(key);
    Pump(40);
    EXPECT_EQ(graphics->GetTextEntry(), nullptr);
    EXPECT_DOUBLE_EQ(plug.GetParam(graphics_test::kMix)->Value(), 0.2);
    EXPECT_EQ(client->Children(client->screen->root), before);

    // Keys a host forwards: characters and its virtual key codes.
    graphics->PromptUserInput(*graphics->GetControl(0));
    EXPECT_TRUE(graphics->NativeWindowKeyDown('x', 0));
    EXPECT_TRUE(graphics->NativeWindowKeyDown(0, IPlugEditor::kVirtualKeyBack));
    EXPECT_TRUE(graphics->NativeWindowKeyDown('1', 0));
    EXPECT_TRUE(graphics->NativeWindowKeyDown(0, IPlugEditor::kVirtualKeyReturn));
    EXPECT_DOUBLE_EQ(plug.GetParam(graphics_test::kMix)->Value(), 1.0);
    EXPECT_FALSE(graphics->NativeWindowKeyDown('2', 0)); // no field open: the host's key
    EXPECT_EQ(graphics->XErrorCount(), 0);
    graphics->CloseNativeWindow();
}

TEST_F(XcbWindow, FiftyOpeningsLeaveNoWindowAndNoError)
{
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(graphics->OpenNativeWindow(parent));
        graphics->RedrawNow();
        graphics->NativeWindowEvents();
        ASSERT_EQ(graphics->XErrorCount(), 0) << "round " << round;
        graphics->CloseNativeWindow();
    }
    EXPECT_EQ(client->Children(parent), 0);
}

// Every press, drag and release a control receives, with its position and modifiers.
class MouseLog : public IControl {
public:
    MouseLog(IPlugBase* plug, const IRECT& rect) : IControl(plug, rect) {}
    void HandleMouseDown(int x, int y, const IMouseMod& mod) override { Log('D', x, y, mod); }
    void HandleMouseDrag(int x, int y, int, int, const IMouseMod& mod) override
    {
        Log('M', x, y, mod);
    }
    void HandleMouseUp(int x, int y, const IMouseMod& mod) override { Log('U', x, y, mod); }
    bool Paint(IGraphics&) override { return false; }

    std::vector<std::string> events;

private:
    void Log(char kind, int x, int y, const IMouseMod& mod)
    {
        std::string e = std::string(1, kind) + std::to_string(x) + "," + std::to_string(y) + " ";
        for (const auto& [held, name] :
             {std::pair{mod.L, 'L'}, std::pair{mod.R, 'R'}, std::pair{mod.S, 'S'},
              std::pair{mod.C, 'C'}, std::pair{mod.A, 'A'}})
            e += held ? name : '-';
        events.push_back(e);
    }
};

// A drag through the real window reaches the controls with the same buttons and keys, at the
// same places, as the same drag sent to the window-less back end: drag-driven controls (the
// drawn curve, the knobs' fine steps) must not tell the two apart.
TEST_F(XcbWindow, DragsCarryTheSameButtonsAndKeysAsInTheHeadlessBackEnd)
{
    struct Case {
        int button;      // X button
        uint32_t keysym; // held through the drag, 0 none
        IMouseMod mod;   // what the headless drag is given
    };
    constexpr uint32_t kShift = 0xffe1; // Shift_L
    constexpr uint32_t kControl = 0xffe3;
    constexpr uint32_t kAlt = 0xffe9;
    const Case cases[] = {
        {1, 0, {true, false, false, false, false}},
        {3, 0, {false, true, false, false, false}},
        {1, kShift, {true, false, true, false, false}},
        {1, kControl, {true, false, false, true, false}},
        {1, kAlt, {true, false, false, false, true}},
        {3, kShift, {false, true, true, false, false}},
    };
    auto* xcbLog = new MouseLog(&plug, IRECT(0, 0, kWidth, kHeight));
    graphics->AddControl(std::unique_ptr<IControl>(xcbLog));
    TestPlug headlessPlug;
    auto* headless = new IGraphicsHeadless(&headlessPlug, kWidth, kHeight);
    auto* headlessLog = new MouseLog(&headlessPlug, IRECT(0, 0, kWidth, kHeight));
    headless->AddControl(std::unique_ptr<IControl>(headlessLog));
    headlessPlug.AttachGui(std::unique_ptr<IPlugEditor>(headless));
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(40);

    constexpr int kSteps = 4;
    int row = 10;
    for (const Case& c : cases) {
        // A new row each time, so that no press counts as the second of a double click.
        const int fromX = 20;
        const int toX = 20 + 10 * kSteps;
        xcbLog->events.clear();
        headlessLog->events.clear();
        client->MoveTo(kParentX + fromX, kParentY + row);
        if (c.keysym != 0)
            client->KeyState(c.keysym, true);
        client->Button(c.button, true);
        Pump(20);
        for (int step = 1; step <= kSteps; ++step) {
            client->MoveTo(kParentX + fromX + (toX - fromX) * step / kSteps, kParentY + row);
            Pump(20);
        }
        client->Button(c.button, false);
        if (c.keysym != 0)
            client->KeyState(c.keysym, false);
        Pump(20);
        headless->Drag(fromX, row, toX, row, kSteps, c.mod);
        ASSERT_EQ(headlessLog->events.size(), kSteps + 2u); // press, moves, release
        EXPECT_EQ(xcbLog->events, headlessLog->events)
            << "button " << c.button << " key " << c.keysym;
        row += 15;
    }
    EXPECT_EQ(graphics->XErrorCount(), 0);
    graphics->CloseNativeWindow();
}

// An embedded window is an XEmbed client: a host that reads _XEMBED_INFO the moment the window
// is created finds it (not yet mapped), and the host's announcement, activation and focus
// messages are taken; a text field asks the host for the keyboard. A top-level window is none.
TEST_F(XcbWindow, EmbeddedWindowSpeaksXEmbedFromItsCreationOn)
{
    using Info = std::vector<uint32_t>;
    client->WatchChildren(parent);
    // The host reads the property from its own thread as soon as it hears of the window, racing
    // the editor's setting it up.
    Info infoAtCreation;
    xcb_window_t child = 0;
    std::thread host([&] {
        child = client->WaitForChild(5000);
        infoAtCreation = client->SelfTypedProperty(child, "_XEMBED_INFO");
    });
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    host.join();
    ASSERT_EQ(child, graphics->WindowId());
    EXPECT_EQ(infoAtCreation, (Info{XcbXEmbed::kVersion, 0}));
    ASSERT_NE(graphics->XEmbed(), nullptr);
    EXPECT_EQ(graphics->XEmbed()->Embedder(), 0u);

    client->SendXEmbed(child, XcbXEmbed::kEmbeddedNotify, parent, XcbXEmbed::kVersion);
    client->SendXEmbed(child, XcbXEmbed::kWindowActivate);
    client->SendXEmbed(child, XcbXEmbed::kFocusIn);
    Pump(40);
    EXPECT_EQ(graphics->XEmbed()->Embedder(), parent);
    EXPECT_TRUE(graphics->XEmbed()->WindowActive());
    EXPECT_TRUE(graphics->XEmbed()->Focused());
    EXPECT_EQ(client->SelfTypedProperty(child, "_XEMBED_INFO"),
              (Info{XcbXEmbed::kVersion, XcbXEmbed::kMapped}));

    graphics->PromptUserInput(*graphics->GetControl(0));
    Pump(40);
    EXPECT_EQ(client->XEmbedMessages(), std::vector<uint32_t>{XcbXEmbed::kRequestFocus});
    client->Key(XcbKeys::kEscape);

    client->SendXEmbed(child, XcbXEmbed::kFocusOut);
    client->SendXEmbed(child, XcbXEmbed::kWindowDeactivate);
    Pump(40);
    EXPECT_FALSE(graphics->XEmbed()->WindowActive());
    EXPECT_FALSE(graphics->XEmbed()->Focused());
    EXPECT_EQ(graphics->XErrorCount(), 0);
    graphics->CloseNativeWindow();
    EXPECT_EQ(graphics->XEmbed(), nullptr);

    ASSERT_TRUE(graphics->OpenWindow(nullptr)); // top-level
    EXPECT_EQ(graphics->XEmbed(), nullptr);
    graphics->CloseWindow();
}

} // namespace

namespace {

// Without a desktop portal the layer's own dialog opens in the window and takes the user's
// keys and clicks there.
TEST_F(XcbWindow, FileDialogIsDrawnInTheWindowWhenNoPortalAnswers)
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBus = bus != nullptr ? bus : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    const auto folder = std::filesystem::temp_directory_path() /
                        ("groxwenlo-xcb-dialog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    // A window as large as the instrument's, so the whole dialog shows.
    TestPlug bigPlug;
    auto* big = new IGraphicsXcb(&bigPlug, 640, 480);
    big->AddControl(std::make_unique<Panel>(&bigPlug, IRECT(0, 0, 640, 480), graphics_test::kMix));
    bigPlug.AttachGui(std::unique_ptr<IPlugEditor>(big));
    const xcb_window_t bigParent = client->MakeParent(0, 0, 640, 480);
    ASSERT_TRUE(big->OpenNativeWindow(bigParent));
    const IFileDialog layout(IFileDialog::EAction::kSave, folder.string(), "vl", 640, 480);

    std::string file = "stale";
    int answers = 0;
    big->AskForFile(1, folder.string(), "vl bgp", [&](const std::string& f) {
        file = f;
        ++answers;
    });
    Pump(300, big);
    EXPECT_EQ(answers, 0);
    const std::vector<uint32_t> shot = client->Screenshot(bigParent, 640, 480);
    const IRECT frame = layout.Rect();
    const size_t at = static_cast<size_t>(frame.MH()) * 640 + static_cast<size_t>(frame.L) + 1;
    EXPECT_TRUE(at < shot.size() && (shot[at] & 0xFFFFFFu) == 0x565E6Au);
    for (uint32_t key : {uint32_t{'k'}, uint32_t{'i'}, uint32_t{'c'}, uint32_t{'k'}})
        client->Key(key);
    Pump(100, big);
    const IRECT save = layout.OkButtonRect();
    client->Click(save.MW(), save.MH());
    Pump(100, big);
    EXPECT_EQ(answers, 1);
    EXPECT_LT(LongestIdleMs(), kIdleLimitMs);
    EXPECT_EQ(file, (folder / "kick.vl").string());
    EXPECT_EQ(big->GetFileDialog(), nullptr);
    EXPECT_EQ(big->XErrorCount(), 0);
    big->CloseNativeWindow();
    std::filesystem::remove_all(folder);
    savedBus.empty() ? unsetenv("DBUS_SESSION_BUS_ADDRESS")
                     : setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
}

} // namespace

namespace {

// With no session bus address the desktop's chooser is not tried at all: the layer's own
// dialog opens at once, every time, and a hundred openings leave nothing behind (the sanitizer
// build checks for leaks at exit).
TEST_F(XcbWindow, DialogWithoutBusOpensTheOwnDialogAndLeaksNothing)
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBus = bus != nullptr ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(40);
    int cancelled = 0;
    for (int round = 0; round < 100; ++round) {
        graphics->AskForFile(round % 2, "/tmp", "vl bgp",
                             [&](const std::string& f) { cancelled += f.empty() ? 1 : 0; });
        ASSERT_NE(graphics->GetFileDialog(), nullptr) << "round " << round;
        Pump(10);
        // Alternately the user's Escape key in the window and the host's key opcode.
        if (round % 2 == 0)
            client->Key(XcbKeys::kEscape);
        else
            graphics->NativeWindowKeyDown(0, IPlugEditor::kVirtualKeyEscape);
        Pump(20);
        ASSERT_EQ(graphics->GetFileDialog(), nullptr) << "round " << round;
    }
    EXPECT_EQ(cancelled, 100);
    EXPECT_LT(LongestIdleMs(), kIdleLimitMs);
    EXPECT_EQ(graphics->XErrorCount(), 0);
    graphics->CloseNativeWindow();
    if (!savedBus.empty())
        setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
}

// A menu or a dialog open when the host closes the editor: its caller hears it was dismissed,
// and the next opening starts clean.
TEST_F(XcbWindow, ClosingTheWindowAnswersWhatWasOpen)
{
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(40);
    IMenuModel menu;
    menu.AddItem("one");
    std::vector<std::string> heard;
    graphics->ShowPopupMenu(menu, IRECT(10, 10, 60, 30), [&](IMenuModel* chosen) {
        heard.push_back(chosen != nullptr ? "menu:chosen" : "menu:-");
    });
    const int withMenu = client->Children(client->screen->root);
    Pump(40);
    graphics->CloseNativeWindow();
    EXPECT_EQ(heard, (std::vector<std::string>{"menu:-"}));
    EXPECT_EQ(client->Children(client->screen->root), withMenu - 1); // the menu's window went
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));
    Pump(40);
    EXPECT_FALSE(graphics->PopupMenuIsOpen());
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(graphics->XErrorCount(), 0);
    graphics->CloseNativeWindow();
}

} // namespace
