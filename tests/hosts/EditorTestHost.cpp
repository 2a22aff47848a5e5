// The editors of both test modules in windows of a private X server: opened in a parent window
// of the host's, driven by effEditIdle or the host's run loop, photographed and compared with
// the window-less back end's picture of the same state, and worked with synthetic input.

#include "platform/graphics/IFileDialog.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/graphics/xcb/testing/XvfbSession.h"
#include "platform/lice/PngCodec.h"
#include "plugin/GroxWenlo.h"
#include "tests/hosts/EditorTestPanel.h"
#include "tests/hosts/Vst2Host.h"
#include "tests/hosts/Vst3Host.h"

#include "travesty/view.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using vst3host::Vtbl;

// Each test loads a test module or the instrument, makes a parent window on the X server that main
// starts, opens the editor in it and drives it. VST 2.4 editors are driven by repeated effEditIdle
// calls through Vst2Editor::Pump. VST3 views are driven by HostFrame::Run, which plays the host's
// run loop for the timers and descriptors the view registers. Screenshots of the parent are
// compared pixel for pixel with Reference or InstrumentReference, which draw the same state with
// the headless back end. Input goes through xvfb::Client in screen coordinates, and Pump and Run
// time every callback so tests can bound the longest by kIdleLimitMs.
std::string gVst2Path;
std::string gVst3Path;
std::string gGroxWenloVst2Path;
std::string gGroxWenloVst3Path;
// main points this at its own server for the length of RUN_ALL_TESTS and resets it afterwards.
// REQUIRE_X reads it.
xvfb::Server* gServer = nullptr;

constexpr int kParentX = 100; // where the host's parent windows sit on the screen
constexpr int kParentY = 100;
// The longest a host's idle call or run-loop callback may take while a menu or a dialog is
// open: far below anything a user does, far above a redraw tick (the calls are measured).
constexpr double kIdleLimitMs = 100.0;

// Skips the current test when no server was made or it is not running; the server's reason is
// printed only when one exists. The macro expands to an unbraced if, so it must stand as a
// statement of its own.
#define REQUIRE_X()                                                                                \
    if (gServer == nullptr || !gServer->Running())                                                 \
    GTEST_SKIP() << "no X server: " << (gServer != nullptr ? gServer->Why() : "")

using Pixels = std::vector<uint32_t>;

// The headless back end's picture of the editor with the given program and gain (normalised;
// negative: the program's own).
Pixels Reference(int program, double gain = -1.0)
{
    // The program is recalled first and the gain set after, so an explicit gain overrides the
    // program's. Both the parameter and the controls are set, so the drawn knob shows the value.
    editor_test::EditorTestPlug<IGraphicsHeadless> plug(PlugFormat::kVst2);
    plug.RecallPreset(program);
    if (gain >= 0.0) {
        plug.GetParam(SineTestPlug::kGain)->SetNormalized(gain);
        plug.GetGui()->SetControlsFromParam(SineTestPlug::kGain, gain, true);
    }
    // The cast holds because the plug was instantiated with IGraphicsHeadless.
    auto& graphics = static_cast<IGraphicsHeadless&>(*plug.GetGui());
    graphics.Tick(2);
    Pixels pixels;
    const LiceBitmap& bitmap = graphics.GetDrawBitmap();
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.GetPixel(x, y) & 0x00FFFFFFu);
    return pixels;
}

void WritePicture(const std::string& name, const Pixels& pixels, int width = editor_test::kWidth,
                  int height = editor_test::kHeight)
{
    std::filesystem::create_directories(GW_SCREENSHOT_FOLDER);
    std::vector<uint32_t> argb(pixels);
    for (uint32_t& p : argb)
        p |= 0xFF000000u;
    // The error text is not read, so a failed write does not fail the test.
    std::string error;
    WritePngFile(std::string(GW_SCREENSHOT_FOLDER) + "/" + name + ".png", argb.data(), width,
                 height, error);
}

// Pixels that differ between two pictures.
int Differences(const Pixels& a, const Pixels& b)
{
    // Pictures of different sizes count every pixel of the larger one as different, e.g. 100
    // against 90 gives 100, so a wrong-sized shot never reads as zero differences.
    if (a.size() != b.size())
        return static_cast<int>(std::max(a.size(), b.size()));
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

// Screen position of a point of the editor in the parent at (kParentX, kParentY).
int ScreenX(int x)
{
    // This holds only for parents made at (kParentX, kParentY). Editor point (10, 20) is screen
    // point (110, 120). The instrument tests put their parent at (0, 0) and use editor coordinates
    // directly.
    return kParentX + x;
}
int ScreenY(int y)
{
    return kParentY + y;
}

// The last window stacked on the root (the newest popup level) and its rectangle.
IRECT TopmostRect(xvfb::Client& client)
{
    const xvfb::Client::Rect r = client.Topmost();
    // Converts x, y, width and height to left, top, right and bottom: {10, 20, 30, 40} becomes
    // IRECT(10, 20, 40, 60).
    return IRECT(r.x, r.y, r.x + r.width, r.y + r.height);
}

double MedianMs(std::vector<std::chrono::steady_clock::duration> calls)
{
    if (calls.empty())
        return 0.0;
    // nth_element only partly orders the copy, which leaves the caller's list unchanged. With an
    // even count the upper middle is taken: for four calls, index 2.
    const auto middle = calls.begin() + static_cast<std::ptrdiff_t>(calls.size() / 2);
    std::nth_element(calls.begin(), middle, calls.end());
    return std::chrono::duration<double, std::milli>(*middle).count();
}

void Wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- VST 2.4 ---------------------------------------------------------------------------------

struct Vst2Editor {
    // 44100 Hz and 512-frame blocks, the same settings InstrumentReference passes to Reset.
    explicit Vst2Editor(const vst2host::Module& module) : instance(module, 44100.0, 512) {}
    bool Open(xcb_window_t parent)
    {
        // Only a return of 1 counts as opened.
        return instance.Call(VstAbi::kEffEditOpen, 0, 0, xvfb::AsParent(parent)) == 1;
    }
    void Close() { instance.Call(VstAbi::kEffEditClose); }
    // Idle calls every 10 ms, as hosts make them, for ms; the longest call is kept.
    void Pump(int ms)
    {
        // Makes one call per started 10 ms, each followed by a 10 ms sleep. Pump(150) makes 15
        // calls, and Pump(5) still makes one call and sleeps 10 ms.
        for (int t = 0; t < ms; t += 10) {
            const auto start = std::chrono::steady_clock::now();
            instance.Call(VstAbi::kEffEditIdle);
            const auto took = std::chrono::steady_clock::now() - start;
            // Nothing in Pump resets the longest call or the list. Tests clear longestIdle and
            // idleCalls directly to leave out the opening paint.
            longestIdle = std::max(longestIdle, took);
            idleCalls.push_back(took);
            Wait(10);
        }
    }
    double LongestIdleMs() const
    {
        return std::chrono::duration<double, std::milli>(longestIdle).count();
    }
    double MedianIdleMs() const { return MedianMs(idleCalls); }
    // Reads the gain through the effect's getParameter, the host's side of the interface.
    float Gain() { return instance.effect->getParameter(instance.effect, SineTestPlug::kGain); }

    vst2host::Instance instance;
    // Both accumulate over every Pump of this editor.
    std::chrono::steady_clock::duration longestIdle{};
    std::vector<std::chrono::steady_clock::duration> idleCalls;
};

TEST(Vst2Editor, OpensInTheHostsWindowWithTheHeadlessPicture)
{
    REQUIRE_X();
    vst2host::Module module(gVst2Path);
    Vst2Editor editor(module);
    // The test module must advertise an editor before the host asks for one.
    EXPECT_NE(editor.instance.effect->flags & VstAbi::kFlagHasEditor, 0);
    VstAbi::Rect* rect = nullptr;
    // kEffEditGetRect writes a pointer to the plug's rectangle into rect and returns 1.
    ASSERT_EQ(editor.instance.Call(VstAbi::kEffEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, editor_test::kWidth);
    EXPECT_EQ(rect->bottom - rect->top, editor_test::kHeight);

    xvfb::Client client;
    const xcb_window_t parent =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    ASSERT_TRUE(editor.Open(parent));
    // Exactly one child of the parent means the editor made one window inside it.
    EXPECT_EQ(client.Children(parent), 1);
    // 150 ms of idle calls is 15 calls, which gives the editor time to paint before the
    // screenshot.
    editor.Pump(150);
    const Pixels shot = client.Screenshot(parent, editor_test::kWidth, editor_test::kHeight);
    const Pixels reference = Reference(0);
    WritePicture("vst2_editor", shot);
    WritePicture("vst2_editor_headless", reference);
    // The comparison is pixel exact: any one differing pixel fails.
    EXPECT_EQ(Differences(shot, reference), 0);

    editor.Close();
    // Closing must remove the editor's window from the parent.
    EXPECT_EQ(client.Children(parent), 0);
}

TEST(Vst2Editor, KnobDraggedWithTheMouseChangesTheGainAndTellsTheHost)
{
    REQUIRE_X();
    vst2host::Module module(gVst2Path);
    Vst2Editor editor(module);
    xvfb::Client client;
    const xcb_window_t parent =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    ASSERT_TRUE(editor.Open(parent));
    editor.Pump(100);
    // The automation log is cleared after opening, so only reports caused by the drag are checked.
    vst2host::State().automation.clear();
    const float before = editor.Gain();

    // Presses at the knob's centre, translated from editor to screen coordinates.
    const int x = ScreenX(editor_test::kKnobRect.MW());
    const int y = ScreenY(editor_test::kKnobRect.MH());
    client.MoveTo(x, y);
    client.Button(1, true);
    editor.Pump(30);
    // Moves up 8 px per step, 40 px in all, with idle calls between moves so each move is handled.
    // Upward movement must raise the gain by more than 0.05.
    for (int step = 1; step <= 5; ++step) {
        client.MoveTo(x, y - 8 * step);
        editor.Pump(20);
    }
    client.Button(1, false);
    editor.Pump(100);

    const float after = editor.Gain();
    EXPECT_GT(after, before + 0.05f);
    const auto& automation = vst2host::State().automation;
    ASSERT_FALSE(automation.empty());
    // The last automation report must be for the gain and carry the value the host reads back, so
    // the host learned the final value.
    EXPECT_EQ(automation.back().first, SineTestPlug::kGain);
    EXPECT_FLOAT_EQ(automation.back().second, after);

    const Pixels shot = client.Screenshot(parent, editor_test::kWidth, editor_test::kHeight);
    WritePicture("vst2_editor_dragged", shot);
    // The knob must be drawn exactly as the headless back end draws that gain.
    EXPECT_EQ(Differences(shot, Reference(0, after)), 0);
    editor.Close();
}

TEST(Vst2Editor, ProgramChosenFromAPopupSubMenu)
{
    REQUIRE_X();
    vst2host::Module module(gVst2Path);
    Vst2Editor editor(module);
    xvfb::Client client;
    const xcb_window_t parent =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    ASSERT_TRUE(editor.Open(parent));
    editor.Pump(100);
    // The program starts at 0, so a later 2 can only come from the menu.
    ASSERT_EQ(editor.instance.Call(VstAbi::kEffGetProgram), 0);

    // The menu is worked between the host's idle calls, each of which returns at once.
    client.Click(ScreenX(editor_test::kMenuRect.MW()), ScreenY(editor_test::kMenuRect.MH()));
    editor.Pump(200);
    // The top-level menu is now the newest window stacked on the root.
    const IRECT menu = TopmostRect(client);
    // "More" is entry 5: title, separator, three programs, then it.
    client.MoveTo(menu.L + 20, menu.T + editor_test::MenuEntryMiddle(5));
    editor.Pump(200);
    const IRECT sub = TopmostRect(client);
    // The sub-menu must start at or right of the menu's right edge, within a 4 px overlap, and at
    // a different top from the menu.
    EXPECT_TRUE(sub.L >= menu.R - 4 && sub.T != menu.T) << "the sub-menu beside its entry";
    // Rows are 18 px under a 1 px top edge, so row 2's middle is 1 + 36 + 9 = 46 px below the
    // sub-menu's top.
    client.MoveTo(sub.L + 20, sub.T + 1 + 2 * 18 + 9);
    editor.Pump(50);
    // Hovering alone must choose nothing.
    EXPECT_EQ(editor.instance.Call(VstAbi::kEffGetProgram), 0) << "nothing chosen yet";
    client.Click(sub.L + 20, sub.T + 1 + 2 * 18 + 9);
    editor.Pump(100);
    // This bound covers every idle call since the editor was constructed, the opening paint
    // included.
    EXPECT_LT(editor.LongestIdleMs(), kIdleLimitMs);

    EXPECT_EQ(editor.instance.Call(VstAbi::kEffGetProgram), 2);
    // The gain follows the recalled program.
    EXPECT_FLOAT_EQ(editor.Gain(), 0.5f);
    const Pixels shot = client.Screenshot(parent, editor_test::kWidth, editor_test::kHeight);
    WritePicture("vst2_editor_program_menu", shot);
    EXPECT_EQ(Differences(shot, Reference(2)), 0);

    // A click outside the menu dismisses it and changes nothing.
    client.Click(ScreenX(editor_test::kMenuRect.MW()), ScreenY(editor_test::kMenuRect.MH()));
    editor.Pump(200);
    client.Click(5, 5);
    editor.Pump(100);
    EXPECT_EQ(editor.instance.Call(VstAbi::kEffGetProgram), 2);
    editor.Close();
}

TEST(Vst2Editor, ValueTypedThroughTheHostsKeyOpcodes)
{
    REQUIRE_X();
    vst2host::Module module(gVst2Path);
    Vst2Editor editor(module);
    xvfb::Client client;
    const xcb_window_t parent =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    ASSERT_TRUE(editor.Open(parent));
    editor.Pump(100);
    // Counts top-level windows, so the text field's own window can be detected.
    const int before = client.Children(client.screen->root);
    // Without a field open the keys stay the host's.
    EXPECT_EQ(editor.instance.Call(VstAbi::kEffEditKeyDown, '5'), 0);

    // A click on the caption opens a text field as a new top-level window.
    client.Click(ScreenX(editor_test::kCaptionRect.MW()), ScreenY(editor_test::kCaptionRect.MH()));
    editor.Pump(100);
    EXPECT_EQ(client.Children(client.screen->root), before + 1); // the field's window
    // Each typed key must be consumed while the field is open.
    for (char c : std::string("x0.35"))
        EXPECT_EQ(editor.instance.Call(VstAbi::kEffEditKeyDown, c), 1);
    constexpr intptr_t kVirtualBack = 1; // the host's virtual key codes
    constexpr intptr_t kVirtualHome = 10;
    constexpr intptr_t kVirtualReturn = 4;
    // Home then Delete drop the leading x, leaving 0.35. The Back key-up is consumed too, yet the
    // value still reads 0.35. Return commits the field.
    EXPECT_EQ(editor.instance.Call(VstAbi::kEffEditKeyDown, 0, kVirtualHome), 1);
    EXPECT_EQ(editor.instance.Call(VstAbi::kEffEditKeyDown, 0, IPlugEditor::kVirtualKeyDelete), 1);
    EXPECT_EQ(editor.instance.Call(VstAbi::kEffEditKeyUp, 0, kVirtualBack), 1);
    EXPECT_EQ(editor.instance.Call(VstAbi::kEffEditKeyDown, 0, kVirtualReturn), 1);
    editor.Pump(100);
    EXPECT_FLOAT_EQ(editor.Gain(), 0.35f);
    // Committing closes the field's window.
    EXPECT_EQ(client.Children(client.screen->root), before);
    EXPECT_EQ(Differences(client.Screenshot(parent, editor_test::kWidth, editor_test::kHeight),
                          Reference(0, 0.35)),
              0);
    editor.Close();
}

TEST(Vst2Editor, OpensAndClosesFiftyTimesCleanly)
{
    REQUIRE_X();
    vst2host::Module module(gVst2Path);
    Vst2Editor editor(module);
    xvfb::Client client;
    const xcb_window_t parent =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(editor.Open(parent)) << "round " << round;
        editor.Pump(20);
        editor.Close();
        // Every round must leave the parent with no child window.
        ASSERT_EQ(client.Children(parent), 0) << "round " << round;
    }
    // After 50 rounds a final open must still paint the exact reference.
    ASSERT_TRUE(editor.Open(parent));
    editor.Pump(100);
    EXPECT_EQ(Differences(client.Screenshot(parent, editor_test::kWidth, editor_test::kHeight),
                          Reference(0)),
              0);
    editor.Close();
}

TEST(Vst2Editor, TwoInstancesShowTheirOwnStateAndCloseApart)
{
    REQUIRE_X();
    vst2host::Module module(gVst2Path);
    Vst2Editor a(module);
    Vst2Editor b(module);
    xvfb::Client client;
    const xcb_window_t parentA =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    const xcb_window_t parentB =
        client.MakeParent(kParentX + 400, kParentY, editor_test::kWidth, editor_test::kHeight);
    ASSERT_TRUE(a.Open(parentA));
    ASSERT_TRUE(b.Open(parentB));
    // Only b's gain changes; a keeps program 0's own value, so each picture shows only its own
    // instance's state.
    b.instance.effect->setParameter(b.instance.effect, SineTestPlug::kGain, 0.9f);
    // Interleaves 10 ms of idle calls for each editor, ten times.
    for (int t = 0; t < 10; ++t) {
        a.Pump(10);
        b.Pump(10);
    }
    const auto shotOf = [&](xcb_window_t parent) {
        return client.Screenshot(parent, editor_test::kWidth, editor_test::kHeight);
    };
    EXPECT_EQ(Differences(shotOf(parentA), Reference(0)), 0);
    EXPECT_EQ(Differences(shotOf(parentB), Reference(0, 0.9f)), 0);

    // Closing a must leave b working: b still redraws for a new gain.
    a.Close();
    b.instance.effect->setParameter(b.instance.effect, SineTestPlug::kGain, 0.1f);
    b.Pump(100);
    EXPECT_EQ(Differences(shotOf(parentB), Reference(0, 0.1f)), 0);
    WritePicture("vst2_editor_second_instance", shotOf(parentB));
    b.Close();
}

TEST(Vst2Editor, SurvivesAHostThatDestroysItsWindowFirst)
{
    REQUIRE_X();
    vst2host::Module module(gVst2Path);
    Vst2Editor editor(module);
    xvfb::Client client;
    const xcb_window_t parent =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    ASSERT_TRUE(editor.Open(parent));
    editor.Pump(50);
    // The parent window is destroyed while the editor is still open in it.
    client.Destroy(parent);
    // The gain changes while the window is gone, and the following Pump and Close must survive
    // that.
    editor.instance.effect->setParameter(editor.instance.effect, SineTestPlug::kGain, 0.7f);
    editor.Pump(100);
    editor.Close();

    // Opening in a window that is gone fails; a new window works.
    EXPECT_FALSE(editor.Open(parent));
    const xcb_window_t next =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    ASSERT_TRUE(editor.Open(next));
    editor.Pump(100);
    // The new window shows 0.7, the gain set while no window existed.
    EXPECT_EQ(Differences(client.Screenshot(next, editor_test::kWidth, editor_test::kHeight),
                          Reference(0, 0.7f)),
              0);
    editor.Close();
}

// ---- VST3 ------------------------------------------------------------------------------------

// The host's plug-in frame and its run loop: timers and descriptor handlers run from Run.
class HostFrame {
public:
    HostFrame() = default;
    // Both faces store this, so a copy would point its callbacks at the original object; copying
    // is therefore deleted.
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;

    // Face's first field is the table pointer, so the address of frameFace serves as the interface
    // pointer whose first dereference yields kFrameTable.
    v3_plugin_frame** Handle() { return reinterpret_cast<v3_plugin_frame**>(&frameFace); }

    // Runs the loop for ms: handlers of readable descriptors and due timers; the longest
    // callback is kept.
    void Run(int ms)
    {
        // Each pass polls the registered descriptors for up to 5 ms, runs handlers whose
        // descriptor is readable or hung up, then runs every due timer. With no handlers, poll on
        // zero descriptors still waits, so the loop does not spin.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            std::vector<pollfd> fds;
            for (const auto& h : handlers)
                fds.push_back({h.second, POLLIN, 0});
            poll(fds.data(), fds.size(), 5);
            // handlers is re-measured every pass because a callback can unregister a handler while
            // the loop runs.
            for (size_t i = 0; i < fds.size() && i < handlers.size(); ++i)
                if ((fds[i].revents & (POLLIN | POLLHUP)) != 0) {
                    v3_event_handler** h = handlers[i].first;
                    const auto start = std::chrono::steady_clock::now();
                    Vtbl<v3_event_handler_cpp>(h)->handler.on_fd_is_set(h, fds[i].fd);
                    Note(start);
                }
            const auto now = std::chrono::steady_clock::now();
            for (size_t i = 0; i < timers.size(); ++i)
                if (now >= timers[i].due) {
                    // The next due time counts from the firing, not from the old due time. A 40 ms
                    // timer fires at most four times in Run(150): at about 0, 40, 80 and 120 ms.
                    timers[i].due = now + std::chrono::milliseconds(timers[i].ms);
                    v3_timer_handler** t = timers[i].handler;
                    const auto start = std::chrono::steady_clock::now();
                    Vtbl<v3_timer_handler_cpp>(t)->timer.on_timer(t);
                    Note(start);
                }
        }
    }

    // The count of handlers and timers together. It returns to zero once the view has unregistered
    // all of them.
    int Registered() const { return static_cast<int>(handlers.size() + timers.size()); }
    double LongestCallbackMs() const
    {
        return std::chrono::duration<double, std::milli>(longest).count();
    }
    double MedianCallbackMs() const { return MedianMs(calls); }
    // Clears both the longest callback and the list used for the median.
    void ForgetLongestCallback()
    {
        longest = {};
        calls.clear();
    }
    std::vector<uint64_t> TimerIntervals() const
    {
        std::vector<uint64_t> out;
        for (const Timer& t : timers)
            out.push_back(t.ms);
        return out;
    }

private:
    // An interface object in the layout the travesty headers expect: the table pointer first, then
    // the owning frame, which the static callbacks recover from self.
    struct Face {
        const void* table;
        HostFrame* owner;
    };
    struct Timer {
        v3_timer_handler** handler;
        uint64_t ms;
        std::chrono::steady_clock::time_point due;
    };
    static HostFrame* Of(void* self) { return static_cast<Face*>(self)->owner; }
    void Note(std::chrono::steady_clock::time_point start)
    {
        const auto took = std::chrono::steady_clock::now() - start;
        longest = std::max(longest, took);
        calls.push_back(took);
    }
    // A plug can reach the run loop by querying the frame. The frame and FUnknown interfaces
    // answer with the frame face; any other id yields null and V3_NO_INTERFACE.
    static v3_result Query(void* self, const v3_tuid iid, void** obj)
    {
        if (v3_tuid_match(iid, v3_run_loop_iid)) {
            *obj = &Of(self)->loopFace;
            return V3_OK;
        }
        if (v3_tuid_match(iid, v3_plugin_frame_iid) || v3_tuid_match(iid, v3_funknown_iid)) {
            *obj = &Of(self)->frameFace;
            return V3_OK;
        }
        *obj = nullptr;
        return V3_NO_INTERFACE;
    }
    // Reference counting is a no-op that returns 1. The interfaces live exactly as long as the
    // HostFrame.
    static uint32_t Ref(void*) { return 1; }
    // Accepts any resize request without changing any window.
    static v3_result Resize(void*, v3_plugin_view**, v3_view_rect*) { return V3_OK; }
    // Registering the same handler twice adds two entries.
    static v3_result AddHandler(void* self, v3_event_handler** handler, int fd)
    {
        Of(self)->handlers.emplace_back(handler, fd);
        return V3_OK;
    }
    // Removes every entry of the handler. An unknown handler changes nothing and still returns
    // V3_OK.
    static v3_result RemoveHandler(void* self, v3_event_handler** handler)
    {
        auto& list = Of(self)->handlers;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& h) { return h.first == handler; }),
                   list.end());
        return V3_OK;
    }
    static v3_result AddTimer(void* self, v3_timer_handler** handler, uint64_t ms)
    {
        // The due time starts at now, so a new timer fires on the first pass of the next Run.
        Of(self)->timers.push_back({handler, ms, std::chrono::steady_clock::now()});
        return V3_OK;
    }
    static v3_result RemoveTimer(void* self, v3_timer_handler** handler)
    {
        auto& list = Of(self)->timers;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Timer& t) { return t.handler == handler; }),
                   list.end());
        return V3_OK;
    }
    // Entries follow the table layouts: FUnknown's query, ref and unref, then the frame's resize
    // or the run loop's four calls. One table per interface is shared by every HostFrame.
    static inline const v3_plugin_frame_cpp kFrameTable = {{&Query, &Ref, &Ref}, {&Resize}};
    static inline const v3_run_loop_cpp kLoopTable = {
        {&Query, &Ref, &Ref}, {&AddHandler, &RemoveHandler, &AddTimer, &RemoveTimer}};

    Face frameFace{&kFrameTable, this};
    Face loopFace{&kLoopTable, this};
    std::vector<std::pair<v3_event_handler**, int>> handlers;
    std::vector<Timer> timers;
    std::chrono::steady_clock::duration longest{};
    std::vector<std::chrono::steady_clock::duration> calls;
};

// The class Vst3Editor instantiates unless another is given. The instrument tests pass the first
// class their factory lists.
constexpr v3_tuid kEditorClassId = V3_ID(0xED17E575, 0x7A11B00C, 0x54734D6B, 0x536E5473);

struct Vst3Editor {
    // 44100 Hz and 512-frame blocks, as for Vst2Editor.
    explicit Vst3Editor(v3_plugin_factory** factory, const uint8_t* classId = kEditorClassId)
        : instance(factory, classId, 44100.0, 512)
    {
    }
    // The destructor body runs before the members are destroyed, so the view is removed while
    // frame and instance still exist, and its unregistrations reach a live frame.
    ~Vst3Editor() { Release(); }

    v3_plugin_view_cpp& View() { return *Vtbl<v3_plugin_view_cpp>(view); }
    // Attach is skipped when no view was made.
    bool Open(xcb_window_t parent) { return MakeView() && Attach(parent); }
    // A host's two steps, between which it makes the window the editor goes into.
    bool MakeView()
    {
        // Only the view type "editor" yields a view; the first test shows "other" yields null.
        view = instance.Ctrl().ctrl.create_view(instance.controller, "editor");
        return view != nullptr;
    }
    bool Attach(xcb_window_t parent)
    {
        // The frame is set before attached, so the view can reach the run loop while attaching.
        // The first test finds a timer and a descriptor registered once Open returns.
        View().view.set_frame(view, frame.Handle());
        return View().view.attached(view, xvfb::AsParent(parent), V3_VIEW_PLATFORM_TYPE_X11) ==
               V3_OK;
    }
    void Release()
    {
        if (view == nullptr)
            return;
        // The view is detached, its frame cleared, then its reference dropped. view is nulled so a
        // second Release, as from the destructor, does nothing.
        View().view.removed(view);
        View().view.set_frame(view, nullptr);
        Vtbl<v3_funknown>(view)->unref(view);
        view = nullptr;
    }

    vst3host::Instance instance;
    HostFrame frame;
    v3_plugin_view** view = nullptr;
};

// The gain from the host, as automation reaches it: through a process call.
void SetGain(Vst3Editor& editor, double gain)
{
    vst3host::ParamChanges changes;
    // One point at offset 0 reaches the processor through a 64-frame process call, and the
    // controller is told the same value, so processor and controller agree.
    changes.AddPoint(SineTestPlug::kGain, 0, gain);
    editor.instance.Process(64, nullptr, &changes);
    editor.instance.Ctrl().ctrl.set_parameter_normalised(editor.instance.controller,
                                                         SineTestPlug::kGain, gain);
}

struct Vst3Module {
    // module is declared first, so it is loaded before getFactory is called and unloaded only
    // after the destructor body has dropped the factory.
    Vst3Module() : module(gVst3Path), factory(module.getFactory()) {}
    ~Vst3Module() { Vtbl<v3_funknown>(factory)->unref(factory); }
    vst3host::Module module;
    v3_plugin_factory** factory;
};

TEST(Vst3Editor, ViewEmbedsTheEditorDrivenByTheRunLoop)
{
    REQUIRE_X();
    Vst3Module module;
    Vst3Editor editor(module.factory);
    xvfb::Client client;
    const xcb_window_t parent =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    // An unknown view type yields no view.
    EXPECT_EQ(editor.instance.Ctrl().ctrl.create_view(editor.instance.controller, "other"),
              nullptr);
    ASSERT_TRUE(editor.Open(parent));
    EXPECT_EQ(editor.View().view.is_platform_type_supported(editor.view, "X11EmbedWindowID"),
              V3_TRUE);
    EXPECT_EQ(editor.View().view.is_platform_type_supported(editor.view, "HWND"), V3_FALSE);
    v3_view_rect size{};
    ASSERT_EQ(editor.View().view.get_size(editor.view, &size), V3_OK);
    EXPECT_EQ(size.right - size.left, editor_test::kWidth);
    EXPECT_EQ(size.bottom - size.top, editor_test::kHeight);
    // The size is fixed: a request for 800 x 600 is changed to the editor's own size.
    EXPECT_EQ(editor.View().view.can_resize(editor.view), V3_FALSE);
    v3_view_rect asked{0, 0, 800, 600};
    EXPECT_EQ(editor.View().view.check_size_constraint(editor.view, &asked), V3_OK);
    EXPECT_EQ(asked.right, editor_test::kWidth);
    EXPECT_EQ(asked.bottom, editor_test::kHeight);
    // Opening registers one 40 ms timer and one descriptor handler, and nothing else.
    EXPECT_EQ(editor.frame.TimerIntervals(), std::vector<uint64_t>{40});
    EXPECT_EQ(editor.frame.Registered(), 2); // the timer and the connection's descriptor

    editor.frame.Run(150);
    Pixels shot = client.Screenshot(parent, editor_test::kWidth, editor_test::kHeight);
    WritePicture("vst3_editor", shot);
    EXPECT_EQ(Differences(shot, Reference(0)), 0);

    // A drag on the knob reaches the host through its component handler.
    const int x = ScreenX(editor_test::kKnobRect.MW());
    const int y = ScreenY(editor_test::kKnobRect.MH());
    client.MoveTo(x, y);
    client.Button(1, true);
    editor.frame.Run(30);
    for (int step = 1; step <= 5; ++step) {
        // Moves up 6 px per step, 30 px in all.
        client.MoveTo(x, y - 6 * step);
        editor.frame.Run(20);
    }
    client.Button(1, false);
    editor.frame.Run(100);
    // The handler records each parameter edit the controller reports to the host.
    const auto& edits = editor.instance.handler.edits;
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.back().first, static_cast<v3_param_id>(SineTestPlug::kGain));
    const double gain = editor.instance.Ctrl().ctrl.get_parameter_normalised(
        editor.instance.controller, SineTestPlug::kGain);
    // The gain must end more than 0.05 above 0.2, and the last reported edit must equal what the
    // controller holds.
    EXPECT_GT(gain, 0.2 + 0.05);
    EXPECT_DOUBLE_EQ(edits.back().second, gain);
    shot = client.Screenshot(parent, editor_test::kWidth, editor_test::kHeight);
    WritePicture("vst3_editor_dragged", shot);
    EXPECT_EQ(Differences(shot, Reference(0, gain)), 0);

    editor.Release();
    // After Release nothing stays registered with the frame, and the parent has no child.
    EXPECT_EQ(editor.frame.Registered(), 0);
    EXPECT_EQ(client.Children(parent), 0);
}

TEST(Vst3Editor, OpensAndClosesFiftyTimesAndTwoInstancesAtOnce)
{
    REQUIRE_X();
    Vst3Module module;
    Vst3Editor a(module.factory);
    xvfb::Client client;
    const xcb_window_t parentA =
        client.MakeParent(kParentX, kParentY, editor_test::kWidth, editor_test::kHeight);
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(a.Open(parentA)) << "round " << round;
        a.frame.Run(10);
        a.Release();
        ASSERT_EQ(client.Children(parentA), 0) << "round " << round;
        // Each round must leave the frame with no timer or handler, not only the parent with no
        // window.
        ASSERT_EQ(a.frame.Registered(), 0) << "round " << round;
    }

    // b, like a, is declared after module, so both are destroyed before the factory is dropped.
    Vst3Editor b(module.factory);
    const xcb_window_t parentB =
        client.MakeParent(kParentX + 400, kParentY, editor_test::kWidth, editor_test::kHeight);
    ASSERT_TRUE(a.Open(parentA));
    ASSERT_TRUE(b.Open(parentB));
    // A second view of an instance whose editor is shown is refused.
    v3_plugin_view** again = a.instance.Ctrl().ctrl.create_view(a.instance.controller, "editor");
    ASSERT_NE(again, nullptr);
    // The second view gets its own frame, so nothing it registers can touch a's.
    HostFrame otherFrame;
    Vtbl<v3_plugin_view_cpp>(again)->view.set_frame(again, otherFrame.Handle());
    EXPECT_NE(Vtbl<v3_plugin_view_cpp>(again)->view.attached(again, xvfb::AsParent(parentB),
                                                             V3_VIEW_PLATFORM_TYPE_X11),
              V3_OK);
    // The view was never attached, so its reference is simply dropped without removed.
    Vtbl<v3_funknown>(again)->unref(again);

    // Only b's gain changes, through both the processor and the controller.
    SetGain(b, 0.8);
    for (int t = 0; t < 10; ++t) {
        a.frame.Run(10);
        b.frame.Run(10);
    }
    EXPECT_EQ(Differences(client.Screenshot(parentA, editor_test::kWidth, editor_test::kHeight),
                          Reference(0)),
              0);
    EXPECT_EQ(Differences(client.Screenshot(parentB, editor_test::kWidth, editor_test::kHeight),
                          Reference(0, 0.8)),
              0);
    a.Release();
    // With a released, b must still redraw for a new gain.
    SetGain(b, 0.3);
    b.frame.Run(100);
    EXPECT_EQ(Differences(client.Screenshot(parentB, editor_test::kWidth, editor_test::kHeight),
                          Reference(0, 0.3)),
              0);
}

// ---- The instrument's own editor ----------------------------------------------------------

constexpr int kInstrumentWidth = 1220; // pixels
constexpr int kInstrumentHeight = 835;

Pixels InstrumentReference()
{
    GroxWenlo plug(PlugFormat::kVst2);
    // The same rate and block size the test hosts use, so the reference starts from the state the
    // modules start from.
    plug.Reset(44100.0, 512); // as the test hosts set it up
    IGraphics& graphics = *plug.Graphics();
    // Two draws before the bitmap is read.
    graphics.Draw();
    graphics.Draw();
    Pixels pixels;
    // Alpha is masked off as in Reference.
    const LiceBitmap& bitmap = graphics.GetDrawBitmap();
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.GetPixel(x, y) & 0x00FFFFFFu);
    return pixels;
}

TEST(InstrumentEditor, BothModulesShowTheHeadlessPictureAndCloseCleanly)
{
    REQUIRE_X();
    // main sets both instrument paths or neither, so checking one covers both.
    if (gGroxWenloVst2Path.empty())
        GTEST_SKIP() << "the instrument's modules were not named on the command line";
    const Pixels reference = InstrumentReference();
    WritePicture("groxwenlo_headless", reference, kInstrumentWidth, kInstrumentHeight);
    xvfb::Client client;
    // The parent sits at the screen's corner, so editor coordinates are screen coordinates in
    // these tests.
    const xcb_window_t parent = client.MakeParent(0, 0, kInstrumentWidth, kInstrumentHeight);
    {
        vst2host::Module module(gGroxWenloVst2Path);
        Vst2Editor editor(module);
        EXPECT_NE(editor.instance.effect->flags & VstAbi::kFlagHasEditor, 0);
        ASSERT_TRUE(editor.Open(parent));
        editor.Pump(300);
        const Pixels shot = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
        WritePicture("groxwenlo_vst2", shot, kInstrumentWidth, kInstrumentHeight);
        EXPECT_EQ(Differences(shot, reference), 0);
        editor.Close();
        EXPECT_EQ(client.Children(parent), 0);
    }
    {
        vst3host::Module module(gGroxWenloVst3Path);
        v3_plugin_factory** factory = module.getFactory();
        v3_class_info info{};
        Vtbl<v3_plugin_factory_cpp>(factory)->v1.get_class_info(factory, 0, &info);
        {
            // The inner scope destroys the editor, releasing its view, before the child count is
            // checked and the factory is dropped.
            Vst3Editor editor(factory, info.class_id);
            ASSERT_TRUE(editor.Open(parent));
            editor.frame.Run(300);
            const Pixels shot = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
            WritePicture("groxwenlo_vst3", shot, kInstrumentWidth, kInstrumentHeight);
            EXPECT_EQ(Differences(shot, reference), 0);
        }
        EXPECT_EQ(client.Children(parent), 0);
        Vtbl<v3_funknown>(factory)->unref(factory);
    }
}

// The distortion curve's draw area, in the editor.
constexpr IRECT kCurveArea(837, 391, 965, 519);
// The area is 128 px tall and row 4 from its top is 395 on screen. The stroke crosses columns 4 to
// 112, editor x 841 to 949, 109 columns in all.
constexpr int kStrokeY = kCurveArea.T + 4;           // near the top: curve value +0.94
constexpr int kStrokeFrom = kCurveArea.L + 4;        // first column crossed
constexpr int kStrokeTo = kCurveArea.L + 112;        // last column crossed
// Top row +1, bottom row -1: row 4 gives 1 - 8/128 = 0.9375.
constexpr double kStrokeValue = 1.0 - 2.0 * 4 / 128; // curve sense, at kStrokeY

// One curve point of a state chunk (its 512 curve doubles follow a 4-byte count).
double ChunkCurvePoint(const std::vector<uint8_t>& chunk, int point)
{
    double value = 0.0;
    // Point p is the double at byte 4 + 8p, so point 16 sits at byte 132. memcpy reads it whatever
    // its alignment. Callers first check that the chunk holds at least kStateBytes.
    std::memcpy(&value, chunk.data() + 4 + 8 * point, sizeof value);
    return value;
}

// Presses in the draw area, moves right a pixel at a time with the left button held, and
// releases, as a slow hand does; pump runs the host's idle calls or run loop for the given ms.
template <typename Pump> void StrokeAcrossTheCurve(xvfb::Client& client, Pump pump)
{
    // Presses at the first column and waits 30 ms before the first move.
    client.MoveTo(kStrokeFrom, kStrokeY);
    client.Button(1, true);
    pump(30);
    // One pixel per move with 5 ms of pumping between moves; for the VST 2.4 editor that is one
    // idle call and a 10 ms sleep per move.
    for (int x = kStrokeFrom + 1; x <= kStrokeTo; ++x) {
        client.MoveTo(x, kStrokeY);
        pump(5);
    }
    // The release is followed by 200 ms of pumping so the editor can finish handling it.
    client.Button(1, false);
    pump(200);
}

// What a stroke left: every column it crossed is drawn anew in the window and holds the stroke's
// value in the chunk, as both stages' curve.
void ExpectStrokeDrawn(const Pixels& before, const Pixels& after,
                       const std::vector<uint8_t>& chunkBefore,
                       const std::vector<uint8_t>& chunkAfter, const std::string& format)
{
    // Both chunks must have one size and differ, or the per-column checks below mean nothing.
    ASSERT_GE(chunkAfter.size(), static_cast<size_t>(GroxWenlo::kStateBytes)) << format;
    ASSERT_EQ(chunkBefore.size(), chunkAfter.size()) << format;
    EXPECT_NE(chunkBefore, chunkAfter) << format;
    for (int x = kStrokeFrom; x <= kStrokeTo; ++x) {
        // Column 0 is the area's left edge, so the stroke spans columns 4 to 112.
        const int column = x - kCurveArea.L;
        bool redrawn = false;
        // A column counts as redrawn if any of its pixels inside the area changed.
        for (int y = kCurveArea.T; y < kCurveArea.B && !redrawn; ++y) {
            const size_t at = static_cast<size_t>(y) * kInstrumentWidth + x;
            redrawn = before[at] != after[at];
        }
        EXPECT_TRUE(redrawn) << format << ": column " << column << " looks the same";
        // Each column is every fourth of the 512 curve points.
        const double point = ChunkCurvePoint(chunkAfter, 4 * column);
        EXPECT_NE(point, ChunkCurvePoint(chunkBefore, 4 * column))
            << format << " column " << column;
        // The curve is a spline through the columns: inside the stroke it is the stroke itself.
        if (x >= kStrokeFrom + 2 && x <= kStrokeTo - 2) {
            EXPECT_NEAR(point, kStrokeValue, 1e-9) << format << " column " << column;
        }
    }
}

TEST(InstrumentEditor, AStrokeAcrossTheCurveDrawsEveryColumnItCrossesInBothModules)
{
    REQUIRE_X();
    if (gGroxWenloVst2Path.empty())
        GTEST_SKIP() << "the instrument's modules were not named on the command line";
    xvfb::Client client;
    const xcb_window_t parent = client.MakeParent(0, 0, kInstrumentWidth, kInstrumentHeight);
    {
        vst2host::Module module(gGroxWenloVst2Path);
        Vst2Editor editor(module);
        ASSERT_TRUE(editor.Open(parent));
        editor.Pump(300);
        const Pixels before = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
        const std::vector<uint8_t> chunkBefore = editor.instance.GetChunk(true);
        StrokeAcrossTheCurve(client, [&](int ms) { editor.Pump(ms); });
        // The chunk is read only after this 512-frame block has been processed.
        editor.instance.RenderDouble(
            512); // a processing host hands the stroke over in its next block
        editor.Pump(100);
        const Pixels after = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
        WritePicture("groxwenlo_vst2_curve_stroke", after, kInstrumentWidth, kInstrumentHeight);
        ExpectStrokeDrawn(before, after, chunkBefore, editor.instance.GetChunk(true), "VST 2.4");
        editor.Close();
    }
    {
        vst3host::Module module(gGroxWenloVst3Path);
        v3_plugin_factory** factory = module.getFactory();
        v3_class_info info{};
        Vtbl<v3_plugin_factory_cpp>(factory)->v1.get_class_info(factory, 0, &info);
        {
            Vst3Editor editor(factory, info.class_id);
            ASSERT_TRUE(editor.Open(parent));
            editor.frame.Run(300);
            const Pixels before = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
            const std::vector<uint8_t> chunkBefore = editor.instance.GetState();
            StrokeAcrossTheCurve(client, [&](int ms) { editor.frame.Run(ms); });
            // As for VST 2.4, one 512-frame process call comes before the state is read.
            editor.instance.Process(512);
            editor.frame.Run(100);
            const Pixels after = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
            WritePicture("groxwenlo_vst3_curve_stroke", after, kInstrumentWidth, kInstrumentHeight);
            ExpectStrokeDrawn(before, after, chunkBefore, editor.instance.GetState(), "VST3");
        }
        Vtbl<v3_funknown>(factory)->unref(factory);
    }
}

// Points DISPLAY back at the shared server when a test's own server ends.
class DisplayRestorer {
public:
    DisplayRestorer()
    {
        // The value is saved at construction, and the destructor puts it back.
        if (const char* name = std::getenv("DISPLAY"))
            saved = name;
    }
    ~DisplayRestorer() { setenv("DISPLAY", saved.c_str(), 1); }
    DisplayRestorer(const DisplayRestorer&) = delete;
    DisplayRestorer& operator=(const DisplayRestorer&) = delete;

private:
    std::string saved;
};

// A host that embeds as Steinberg's editorhost does, on a display where no client named the
// XEmbed atoms yet (a bare X server and window manager): after making the view it refuses to
// make its window unless _XEMBED_INFO is known to the server; it learns of the editor's window
// from its creation, refuses one without _XEMBED_INFO or one that claims to be mapped, then
// announces itself, maps the window and gives it activation and focus.
TEST(InstrumentEditor, Vst3ViewOpensInAHostThatRequiresXEmbedInfo)
{
    REQUIRE_X();
    if (gGroxWenloVst3Path.empty())
        GTEST_SKIP() << "the instrument's modules were not named on the command line";
    // Declared before the second server, so it is destroyed after that server and sets DISPLAY
    // last.
    DisplayRestorer restorer;
    xvfb::Server bare; // the shared server knows the atoms from earlier tests
    if (!bare.Running())
        GTEST_SKIP() << "no second X server: " << bare.Why();
    xvfb::Client host;
    // A fresh server: no client has interned the atom yet.
    ASSERT_FALSE(host.AtomKnown("_XEMBED_INFO"));
    const xcb_window_t parent = host.MakeParent(0, 0, kInstrumentWidth, kInstrumentHeight);
    // The host watches the parent before any view exists, so the editor's window is caught at its
    // creation.
    host.WatchChildren(parent);
    vst3host::Module module(gGroxWenloVst3Path);
    v3_plugin_factory** factory = module.getFactory();
    v3_class_info info{};
    Vtbl<v3_plugin_factory_cpp>(factory)->v1.get_class_info(factory, 0, &info);
    {
        Vst3Editor editor(factory, info.class_id);
        std::vector<uint32_t> embedInfo;
        xcb_window_t child = 0;
        ASSERT_TRUE(editor.MakeView());
        // Making the view must have interned _XEMBED_INFO already, or this host would never make
        // its window.
        ASSERT_TRUE(host.AtomKnown("_XEMBED_INFO")) << "the host would make no window";
        // A second thread plays the host's event loop beside Attach. It waits up to 5000 ms for
        // the child and reads _XEMBED_INFO as soon as the window appears.
        std::thread embedder([&] {
            child = host.WaitForChild(5000);
            embedInfo = host.SelfTypedProperty(child, "_XEMBED_INFO");
        });
        const bool attached = editor.Attach(parent);
        embedder.join();
        ASSERT_TRUE(attached);
        ASSERT_NE(child, 0u);
        // XEmbed's _XEMBED_INFO holds two 32-bit values: protocol version, then flags. Bit 0 of
        // the flags is the mapped flag.
        ASSERT_EQ(embedInfo.size(), 2u) << "no _XEMBED_INFO on the editor's window";
        EXPECT_EQ(embedInfo[1] & 1u, 0u) << "the window claims to be mapped already";
        // XEmbed message codes. The host announces the embedding, maps the child, then activates
        // it and gives it focus, in that order.
        constexpr uint32_t kEmbeddedNotify = 0, kWindowActivate = 1, kFocusIn = 4;
        host.SendXEmbed(child, kEmbeddedNotify, parent, embedInfo[0]);
        xcb_map_window(host.connection, child);
        host.SendXEmbed(child, kWindowActivate, parent, embedInfo[0]);
        host.SendXEmbed(child, kFocusIn, parent, embedInfo[0]);
        editor.frame.Run(300);
        // After the host maps the window, the editor must have set the mapped flag.
        EXPECT_EQ(host.SelfTypedProperty(child, "_XEMBED_INFO").at(1) & 1u, 1u);
        const Pixels shot = host.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
        WritePicture("groxwenlo_vst3_xembed", shot, kInstrumentWidth, kInstrumentHeight);
        EXPECT_EQ(Differences(shot, InstrumentReference()), 0);
    }
    // Destroying the editor must remove its window from the parent.
    EXPECT_EQ(host.Children(parent), 0);
    Vtbl<v3_funknown>(factory)->unref(factory);
}

// The pixels of the distortion curve's draw area and of its preview.
Pixels CurvePixels(const Pixels& shot)
{
    Pixels out;
    // Two areas, 151 x 151 and 141 x 60 pixels, 31261 pixels together, gathered row by row.
    for (const IRECT& r : {IRECT(826, 380, 977, 531), IRECT(643, 380, 784, 440)})
        for (int y = r.T; y < r.B; ++y)
            for (int x = r.L; x < r.R; ++x)
                out.push_back(shot[static_cast<size_t>(y) * kInstrumentWidth + x]);
    return out;
}

// Ardour reopens a session with a VST3 instrument in this order: every saved parameter value (as
// a single-precision number) to the controller and to the processor's next parameter queue,
// then the saved component state to the component and the controller, a process call that
// delivers the queue, and the editor last. The editor then shows what the state alone shows:
// the distortion curve, not the dynamic shaper's line, and the state is the one saved.
TEST(InstrumentEditor, Vst3SessionReopenedInArdoursOrderShowsTheSavedCurve)
{
    REQUIRE_X();
    if (gGroxWenloVst3Path.empty())
        GTEST_SKIP() << "the instrument's modules were not named on the command line";
    // Normalised parameter ids of the instrument.
    constexpr v3_param_id kDistortionType = 102;
    constexpr v3_param_id kShaperAmount = 105;
    vst3host::Module module(gGroxWenloVst3Path);
    v3_plugin_factory** factory = module.getFactory();
    v3_class_info info{};
    Vtbl<v3_plugin_factory_cpp>(factory)->v1.get_class_info(factory, 0, &info);
    xvfb::Client client;
    const xcb_window_t parent = client.MakeParent(0, 0, kInstrumentWidth, kInstrumentHeight);
    {
        // The session as saved: a chosen curve, the shaper on.
        std::vector<uint8_t> state;
        std::vector<float> values;
        {
            // The saved instance gets both values on the controller and in the processor's queue,
            // and processes one block so its state includes them.
            Vst3Editor saved(factory, info.class_id);
            vst3host::ParamChanges changes;
            for (const auto& [id, value] :
                 {std::pair{kDistortionType, 0.3}, std::pair{kShaperAmount, 0.7}}) {
                saved.instance.Ctrl().ctrl.set_parameter_normalised(saved.instance.controller, id,
                                                                    value);
                changes.AddPoint(id, 0, value);
            }
            saved.instance.Process(512, nullptr, &changes);
            state = saved.instance.GetState();
            // Every parameter's value is saved at single precision, as this session format keeps
            // them.
            for (v3_param_id id = 0; id < GroxWenlo::kParamCount; ++id)
                values.push_back(
                    static_cast<float>(saved.instance.Ctrl().ctrl.get_parameter_normalised(
                        saved.instance.controller, id)));
        }
        Pixels expected;
        std::vector<uint8_t> expectedState;
        {
            // The reference instance receives only the state, never the parameter values.
            Vst3Editor loaded(factory, info.class_id);
            ASSERT_EQ(loaded.instance.SetState(state), V3_OK);
            expectedState = loaded.instance.GetState();
            ASSERT_TRUE(loaded.Open(parent));
            loaded.frame.Run(300);
            expected = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
        }
        // The reopened instance gets every saved value first, then the state, then a process call
        // that delivers the queued values, and the editor last.
        Vst3Editor reopened(factory, info.class_id);
        vst3host::ParamChanges changes;
        changes.queues.reserve(GroxWenlo::kParamCount);
        for (v3_param_id id = 0; id < GroxWenlo::kParamCount; ++id) {
            reopened.instance.Ctrl().ctrl.set_parameter_normalised(reopened.instance.controller, id,
                                                                   values[id]);
            changes.AddPoint(id, 0, values[id]);
        }
        ASSERT_EQ(reopened.instance.SetState(state), V3_OK);
        reopened.instance.Process(512, nullptr, &changes);
        // The queued values must not change the state the component reports.
        EXPECT_EQ(reopened.instance.GetState(), expectedState);
        ASSERT_TRUE(reopened.Open(parent));
        reopened.frame.Run(300);
        const Pixels shot = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
        WritePicture("groxwenlo_vst3_reopened", shot, kInstrumentWidth, kInstrumentHeight);
        // Only the curve area and its preview are compared, not the whole editor.
        EXPECT_EQ(Differences(CurvePixels(shot), CurvePixels(expected)), 0);
    }
    Vtbl<v3_funknown>(factory)->unref(factory);
}

// DOCS on the About page opens the manual that the build put beside the module, found from
// where the host loaded the module, through xdg-open (a stand-in on PATH that writes down what
// it was given).
TEST(InstrumentEditor, DocsOpensTheManualShippedBesideTheModule)
{
    REQUIRE_X();
    if (gGroxWenloVst2Path.empty())
        GTEST_SKIP() << "the instrument's modules were not named on the command line";
    // The manual is looked for beside the module's canonical path, with symlinks resolved.
    const std::filesystem::path manual =
        std::filesystem::canonical(gGroxWenloVst2Path).parent_path() / "GroxWenlo-Manual.html";
    ASSERT_TRUE(std::filesystem::is_regular_file(manual)) << "the build ships " << manual;
    // A per-process folder, so parallel runs do not share the script or its output.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("groxwenlo-docs-opener-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto received = folder / "received.txt";
    {
        std::ofstream script(folder / "xdg-open");
        // The script writes its argument count and first argument to a temporary file and renames
        // it over received.txt. The test therefore sees either nothing or the whole line, never a
        // half-written file.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << received.string()
               << ".tmp\"\nmv \"" << received.string() << ".tmp\" \"" << received.string()
               << "\"\n";
    }
    // owner_all includes execute, so the script can run.
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    // The folder is put first on PATH, so a lookup of xdg-open finds the script.
    setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);

    xvfb::Client client;
    const xcb_window_t parent = client.MakeParent(0, 0, kInstrumentWidth, kInstrumentHeight);
    std::string opened;
    {
        vst2host::Module module(gGroxWenloVst2Path);
        Vst2Editor editor(module);
        ASSERT_TRUE(editor.Open(parent));
        editor.Pump(200);
        client.Click(694, 805); // the ABOUT tab
        editor.Pump(200);
        client.Click(1100, 723); // DOCS, clear of WEB
        // Polls up to 300 times, each after at least 10 ms of idle, about 3 s at least, until the
        // script's line appears.
        for (int i = 0; i < 300 && opened.empty(); ++i) {
            editor.Pump(10);
            std::ifstream in(received);
            std::getline(in, opened);
        }
        WritePicture("groxwenlo_vst2_about",
                     client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight),
                     kInstrumentWidth, kInstrumentHeight);
        editor.Close();
    }
    setenv("PATH", savedPath.c_str(), 1);
    // Exactly one argument, the manual's absolute path.
    EXPECT_EQ(opened, "1|" + manual.string());
    std::filesystem::remove_all(folder);
}

// The instrument's oscillator 1 waveform box and program LOAD button, editor coordinates.
constexpr int kWaveformBoxX = 140;
constexpr int kWaveformBoxY = 135;
// The waveform is parameter 1 with 41 choices, so entry n reads n / 40 normalised; entry 5 reads
// 0.125.
constexpr int kWaveformParam = 1;
constexpr int kWaveformChoices = 41;
// The LOAD button's centre is (940, 561).
constexpr int kLoadButtonX = 916 + 24;
constexpr int kLoadButtonY = 551 + 10;

// The instrument's editor in a parent at the screen's corner, worked through the real window as
// a user would while the host keeps calling: a waveform chosen from its popup menu reaches the
// parameter, and the program LOAD dialog (the layer's own: no session bus) opens over the editor
// and closes with Escape. pump(ms) is the host's idle calls or run loop; waveform() reads the
// parameter back through the host's side of the interface.
template <typename Pump, typename Waveform>
void WorkMenuAndDialog(xvfb::Client& client, xcb_window_t parent, const std::string& name,
                       const Pump& pump, const Waveform& waveform)
{
    const double before = waveform();
    client.Click(kWaveformBoxX, kWaveformBoxY);
    pump(300);
    const IRECT menu = TopmostRect(client);
    // The menu must be at least 41 x 18 = 738 px tall.
    EXPECT_GE(menu.H(), kWaveformChoices * 18) << "the waveform menu should be on show";
    EXPECT_DOUBLE_EQ(waveform(), before) << "nothing chosen yet";
    const int entry = 5;
    // Entry 5's middle is 1 + 90 + 9 = 100 px below the menu's top. Hovering first, then clicking,
    // mirrors a user.
    client.MoveTo(menu.L + 30, menu.T + 1 + entry * 18 + 9);
    pump(100);
    client.Click(menu.L + 30, menu.T + 1 + entry * 18 + 9);
    pump(200);
    EXPECT_NEAR(waveform(), static_cast<double>(entry) / (kWaveformChoices - 1), 1e-6);
    const Pixels chosen = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
    WritePicture(name + "_waveform_chosen", chosen, kInstrumentWidth, kInstrumentHeight);

    client.Click(kLoadButtonX, kLoadButtonY);
    pump(400);
    // A dialog built with the same arguments gives the rectangle the editor's dialog occupies;
    // only its Rect is used.
    const IFileDialog layout(IFileDialog::EAction::kOpen, "/", "vl bgp", kInstrumentWidth,
                             kInstrumentHeight);
    const Pixels open = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
    WritePicture(name + "_file_dialog", open, kInstrumentWidth, kInstrumentHeight);
    const IRECT frame = layout.Rect();
    // The pixel one right of the dialog frame's left edge, at its vertical middle.
    const size_t at = static_cast<size_t>(frame.MH()) * kInstrumentWidth + frame.L + 1;
    ASSERT_LT(at, open.size());
    EXPECT_EQ(open[at], 0x565E6Au) << "the dialog's frame should show";
    client.Key(0xff1b); // Escape
    pump(300);
    const Pixels closed = client.Screenshot(parent, kInstrumentWidth, kInstrumentHeight);
    EXPECT_NE(closed[at], 0x565E6Au) << "Escape should close the dialog";
    // Closing the dialog must leave the chosen waveform unchanged.
    EXPECT_DOUBLE_EQ(waveform(), static_cast<double>(entry) / (kWaveformChoices - 1));
}

// Points the instrument's data folder at a temporary one and unsets the session bus address
// (the layer's own dialog, never the desktop's), for the life of the object.
class QuietDesktop {
public:
    QuietDesktop()
        : folder(std::filesystem::temp_directory_path() /
                 ("groxwenlo-editor-host-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        // Both variables are saved before either is changed, so the destructor can restore or
        // unset each.
        Save("XDG_DATA_HOME", dataHome);
        Save("DBUS_SESSION_BUS_ADDRESS", bus);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    ~QuietDesktop()
    {
        Restore("XDG_DATA_HOME", dataHome);
        Restore("DBUS_SESSION_BUS_ADDRESS", bus);
        std::error_code error;
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::filesystem::remove_all(folder, error);
    }
    QuietDesktop(const QuietDesktop&) = delete;
    QuietDesktop& operator=(const QuietDesktop&) = delete;

private:
    static void Save(const char* name, std::optional<std::string>& into)
    {
        const char* value = std::getenv(name);
        if (value != nullptr)
            into = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        // A variable that was unset at construction is unset again.
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }

    std::filesystem::path folder;
    std::optional<std::string> dataHome;
    std::optional<std::string> bus;
};

TEST(InstrumentEditor, Vst2MenuAndFileDialogNeverHoldTheHostsIdleCall)
{
    REQUIRE_X();
    if (gGroxWenloVst2Path.empty())
        GTEST_SKIP() << "the instrument's modules were not named on the command line";
    QuietDesktop desktop;
    xvfb::Client client;
    const xcb_window_t parent = client.MakeParent(0, 0, kInstrumentWidth, kInstrumentHeight);
    vst2host::Module module(gGroxWenloVst2Path);
    Vst2Editor editor(module);
    ASSERT_TRUE(editor.Open(parent));
    editor.Pump(300);
    // The opening paint is excluded; only calls made while the menu and dialog are worked count.
    editor.longestIdle = {}; // the opening's first full paint is not what is measured
    editor.idleCalls.clear();
    WorkMenuAndDialog(
        client, parent, "groxwenlo_vst2", [&](int ms) { editor.Pump(ms); },
        [&] {
            return static_cast<double>(
                editor.instance.effect->getParameter(editor.instance.effect, kWaveformParam));
        });
    printf("VST 2.4: editor-idle calls with the menu or the dialog open: median %.2f ms, "
           "longest %.1f ms\n",
           editor.MedianIdleMs(), editor.LongestIdleMs());
    ::testing::Test::RecordProperty("longest_idle_ms", std::to_string(editor.LongestIdleMs()));
    EXPECT_LT(editor.LongestIdleMs(), kIdleLimitMs);
    editor.Close();
}

TEST(InstrumentEditor, Vst3MenuAndFileDialogNeverHoldTheHostsRunLoop)
{
    REQUIRE_X();
    if (gGroxWenloVst3Path.empty())
        GTEST_SKIP() << "the instrument's modules were not named on the command line";
    QuietDesktop desktop;
    xvfb::Client client;
    const xcb_window_t parent = client.MakeParent(0, 0, kInstrumentWidth, kInstrumentHeight);
    vst3host::Module module(gGroxWenloVst3Path);
    v3_plugin_factory** factory = module.getFactory();
    v3_class_info info{};
    Vtbl<v3_plugin_factory_cpp>(factory)->v1.get_class_info(factory, 0, &info);
    {
        Vst3Editor editor(factory, info.class_id);
        ASSERT_TRUE(editor.Open(parent));
        editor.frame.Run(300);
        HostFrame& frame = editor.frame;
        // Clears both the longest callback and the median list after the opening paint.
        frame.ForgetLongestCallback(); // the opening's first full paint is not what is measured
        WorkMenuAndDialog(
            client, parent, "groxwenlo_vst3", [&](int ms) { frame.Run(ms); },
            [&] {
                return editor.instance.Ctrl().ctrl.get_parameter_normalised(
                    editor.instance.controller, kWaveformParam);
            });
        printf("VST3: run-loop callbacks with the menu or the dialog open: median %.2f ms, "
               "longest %.1f ms\n",
               frame.MedianCallbackMs(), frame.LongestCallbackMs());
        ::testing::Test::RecordProperty("longest_callback_ms",
                                        std::to_string(frame.LongestCallbackMs()));
        // Every run-loop callback, timer and descriptor alike, must stay under kIdleLimitMs.
        EXPECT_LT(frame.LongestCallbackMs(), kIdleLimitMs);
    }
    Vtbl<v3_funknown>(factory)->unref(factory);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        fprintf(stderr,
                "usage: %s <vst2 module> <vst3 module> [<instrument vst2> <instrument vst3>]\n",
                argv[0]);
        return 2;
    }
    gVst2Path = argv[1];
    gVst3Path = argv[2];
    // The instrument paths are taken only when both are given; otherwise the instrument tests
    // skip.
    if (argc >= 5) {
        gGroxWenloVst2Path = argv[3];
        gGroxWenloVst3Path = argv[4];
    }
    // The server lives on main's stack for the whole test run. gServer is cleared after the run so
    // no pointer to it outlives it.
    xvfb::Server server;
    gServer = &server;
    const int result = RUN_ALL_TESTS();
    gServer = nullptr;
    return result;
}
