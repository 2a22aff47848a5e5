// The standalone program with its window, on an X server of the test's own: the editor shows,
// the File menu's preferences write a choice to settings.ini, Quit and the window's close end the
// program with 0, and a second start brings the first one's window to the front.

#include "platform/graphics/IFileDialog.h"
#include "platform/graphics/xcb/testing/XvfbSession.h"
#include "platform/lice/PngCodec.h"
#include "platform/standalone/IniFile.h"
#include "platform/standalone/PreferencesPanel.h"
#include "platform/standalone/StandaloneMenuBar.h"
#include "tests/standalone/ChildProcess.h"
#include "tests/standalone/ProgramWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 1220; // the editor's size
constexpr int kHeight = 835;

// Each test gets its own X server, made when the fixture is built and before SetUp runs, plus a
// client connection and a temporary folder holding the program's config, runtime folder and logs.
class StandaloneWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no server running, the test is skipped and the server's reason is shown.
        if (!server->Running())
            GTEST_SKIP() << server->Why();
        // The client is made only after the server is known to be running.
        client = std::make_unique<xvfb::Client>();
        ASSERT_NE(client->screen, nullptr);
        // Start points XDG_RUNTIME_DIR at this folder, so it must exist before the program starts.
        std::filesystem::create_directories(folder.Path() + "/runtime");
    }

    // Each start writes its own log, named after the start; for example, "first" gives
    // <folder>/first.log.
    std::string Log(const std::string& name) const { return folder.Path() + "/" + name + ".log"; }
    // This path lies under the XDG_CONFIG_HOME that Start sets, so the preferences test reads the
    // file the child process writes.
    std::string SettingsPath() const { return folder.Path() + "/config/GroxWenlo/settings.ini"; }

    // extra: further environment changes.
    void Start(ChildProcess& program, const std::string& logName,
               const ChildProcess::Environment& extra = {})
    {
        // The config and runtime folders sit inside the test's temporary folder, so each run
        // starts from empty settings. JACK_NO_START_SERVER keeps the JACK client library from
        // launching a server of its own.
        ChildProcess::Environment environment = {{"XDG_CONFIG_HOME", folder.Path() + "/config"},
                                                 {"XDG_RUNTIME_DIR", folder.Path() + "/runtime"},
                                                 {"JACK_NO_START_SERVER", "1"}};
        // An entry in extra replaces a base entry of the same name, or adds a new one.
        for (const auto& [name, value] : extra)
            environment[name] = value;
        ASSERT_TRUE(program.Start(GROXWENLO_PROGRAM, {}, environment, Log(logName)));
    }

    // Polls for up to 60 s and returns 0 if no window turns up. The start's log is printed with
    // the failure.
    xcb_window_t WaitForProgramWindow(const std::string& logName)
    {
        xcb_window_t window = 0;
        EXPECT_TRUE(WaitUntil(
            [&] {
                // The assignment keeps the last window id found, so the lambda's result and the
                // returned id agree.
                return (window = FindProgramWindow(client->connection, client->screen->root)) != 0;
            },
            60s))
            << ReadWholeFile(Log(logName));
        return window;
    }

    // Returns a default Rect when the geometry request fails. The reply is allocated by xcb and
    // must be freed; free also accepts nullptr.
    xvfb::Client::Rect Geometry(xcb_window_t window)
    {
        xvfb::Client::Rect rect;
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
            client->connection, xcb_get_geometry(client->connection, window), nullptr);
        // The x and y kept here are later added to window-relative offsets in ClickInWindow and
        // used as screen positions.
        if (geometry != nullptr)
            rect = {geometry->x, geometry->y, geometry->width, geometry->height};
        free(geometry);
        return rect;
    }

    // Saves the window's pixels as build/screenshots/<name>.png; the number of distinct colours.
    size_t Screenshot(xcb_window_t window, const std::string& name)
    {
        // A failed capture gives an empty vector, and then 0 colours are reported with no file
        // written.
        const std::vector<uint32_t> pixels = client->Screenshot(window, kWidth, kHeight);
        if (pixels.empty())
            return 0;
        // The captured pixels have no alpha. ORing in 0xFF000000 makes each one opaque for the
        // PNG; for example, 0x00123456 becomes 0xFF123456.
        std::vector<uint32_t> argb(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            argb[i] = 0xFF000000u | pixels[i];
        std::filesystem::create_directories(GW_SCREENSHOT_FOLDER);
        std::string error;
        EXPECT_TRUE(WritePngFile(std::string(GW_SCREENSHOT_FOLDER) + "/" + name + ".png",
                                 argb.data(), kWidth, kHeight, error))
            << error;
        // Distinct colours are counted on the raw pixels. The first test takes more than 200 as a
        // sign that the editor was drawn.
        return std::set<uint32_t>(pixels.begin(), pixels.end()).size();
    }

    // Clicks row (0-based, no separators above it) of the popup menu that just opened, or the
    // row below a separator with separatorsAbove.
    void PickFromMenu(int row, int separatorsAbove = 0)
    {
        // Gives the popup time to map before Topmost reads its position.
        std::this_thread::sleep_for(400ms);
        const xvfb::Client::Rect menu = client->Topmost();
        // Rows are 18 px high and separators 7 px, below a 1 px top edge, and +9 aims at a row's
        // middle. For example, Quit as (1, 1) lands at menu.y + 1 + 18 + 7 + 9 = menu.y + 35, 20
        // px in from the menu's left edge.
        client->Click(menu.x + 20, menu.y + 1 + row * 18 + separatorsAbove * 7 + 9);
        std::this_thread::sleep_for(300ms);
    }

    void ClickInWindow(const xvfb::Client::Rect& window, int x, int y)
    {
        client->Click(window.x + x, window.y + y);
    }

    // Held by pointer so that a test can reset it and end the X server mid-run. Members are
    // destroyed in reverse order, so the client's connection closes before the server ends.
    std::unique_ptr<xvfb::Server> server = std::make_unique<xvfb::Server>();
    std::unique_ptr<xvfb::Client> client;
    TemporaryFolder folder;
};

TEST_F(StandaloneWindow, ShowsTheEditorWritesAPreferenceAndQuits)
{
    ChildProcess program;
    // The test waits for both the window and the log's "running" before clicking, so input reaches
    // a program that is already serving events.
    Start(program, "first");
    const xcb_window_t window = WaitForProgramWindow("first");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadWholeFile(Log("first")).find("running") != std::string::npos; }, 60s));
    const xvfb::Client::Rect where = Geometry(window);
    // Screenshots and all click offsets assume the window has exactly the editor's size.
    EXPECT_EQ(where.width, kWidth);
    EXPECT_EQ(where.height, kHeight);
    std::this_thread::sleep_for(1500ms); // a few redraw ticks
    EXPECT_GT(Screenshot(window, "standalone_window"), 200u) << "the editor should be drawn";
    // The synth page is kept here and compared with the About page at the end of the test.
    const std::vector<uint32_t> synthPage = client->Screenshot(window, kWidth, kHeight);

    // File > Preferences..., then the buffer size row: 256 frames (the fifth size offered).
    const IRECT file = StandaloneMenuBar::kFileRect;
    // Clicks the centre of the File item, converting its editor rectangle into screen coordinates
    // through the window's position.
    ClickInWindow(where, file.L + file.W() / 2, file.T + file.H() / 2);
    PickFromMenu(0);
    // The buffer-size value is clicked 20 px in from its left edge and halfway down, which opens
    // that row's popup of sizes.
    const IRECT buffer = PreferencesPanel::ValueRect(PreferencesPanel::kBufferSize);
    std::this_thread::sleep_for(300ms);
    Screenshot(window, "standalone_preferences");
    ClickInWindow(where, buffer.L + 20, buffer.T + buffer.H() / 2);
    PickFromMenu(4);
    // Polls because the settings file may be written only after the click returns. A missing file,
    // failed parse or absent key reads as "" and keeps the wait going.
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::string error;
            const std::optional<IniFile> ini = IniFile::Parse(ReadWholeFile(SettingsPath()), error);
            return ini && ini->Get("audio", "iovs").value_or("") == "256";
        },
        20s))
        << ReadWholeFile(SettingsPath()) << ReadWholeFile(Log("first"));
    std::this_thread::sleep_for(300ms);
    Screenshot(window, "standalone_preferences_chosen");

    const IRECT close = PreferencesPanel::kCloseRect;
    // The panel is closed first so that the Help click reaches the menu bar.
    ClickInWindow(where, close.L + close.W() / 2, close.T + close.H() / 2);

    // Help > About: the editor's about page.
    const IRECT help = StandaloneMenuBar::kHelpRect;
    ClickInWindow(where, help.L + help.W() / 2, help.T + help.H() / 2);
    PickFromMenu(0);
    std::this_thread::sleep_for(300ms);
    // The raw pixels are kept for the comparison at the end; the PNG is saved separately.
    const std::vector<uint32_t> about = client->Screenshot(window, kWidth, kHeight);
    Screenshot(window, "standalone_about");

    // File > Quit (below a separator).
    ClickInWindow(where, file.L + file.W() / 2, file.T + file.H() / 2);
    // Row 1 below one separator is 35 px below the menu's top edge, as PickFromMenu works out.
    PickFromMenu(1, 1);
    // An empty result means the program had not exited within 20 s.
    const std::optional<int> exitCode = program.Wait(20s);
    ASSERT_TRUE(exitCode.has_value()) << ReadWholeFile(Log("first"));
    EXPECT_EQ(*exitCode, 0) << ReadWholeFile(Log("first"));
    // The log line confirms that the exit came through the Quit item and not some other path.
    EXPECT_NE(ReadWholeFile(Log("first")).find("Quit chosen"), std::string::npos);
    EXPECT_NE(about, synthPage) << "About should bring up another page";
}

// A stroke with the left button held across the distortion curve's draw area redraws every
// column it crosses, in the program's own window.
TEST_F(StandaloneWindow, AStrokeAcrossTheCurveDrawsEveryColumnItCrosses)
{
    // Edges of the draw area in window coordinates. Only rows kAreaT through kAreaB - 1 are
    // compared.
    constexpr int kAreaL = 837; // the draw area, in the window
    constexpr int kAreaT = 391;
    constexpr int kAreaB = 519;
    // The stroke runs from 4 px to 112 px inside the area along a row 4 px below its top. That is
    // columns 841 through 949, 109 in all.
    constexpr int kFrom = kAreaL + 4;
    constexpr int kTo = kAreaL + 112;
    constexpr int kY = kAreaT + 4;
    ChildProcess program;
    Start(program, "stroke");
    const xcb_window_t window = WaitForProgramWindow("stroke");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadWholeFile(Log("stroke")).find("running") != std::string::npos; }, 60s));
    const xvfb::Client::Rect where = Geometry(window);
    std::this_thread::sleep_for(1500ms);
    const std::vector<uint32_t> before = client->Screenshot(window, kWidth, kHeight);
    client->MoveTo(where.x + kFrom, where.y + kY);
    // Button 1 is pressed at the start point, so every later move is a drag.
    client->Button(1, true);
    std::this_thread::sleep_for(50ms);
    // The pointer moves one pixel at a time with a 3 ms gap, so each column gets its own motion
    // event.
    for (int x = kFrom + 1; x <= kTo; ++x) {
        client->MoveTo(where.x + x, where.y + kY);
        std::this_thread::sleep_for(3ms);
    }
    client->Button(1, false);
    std::this_thread::sleep_for(500ms);
    const std::vector<uint32_t> after = client->Screenshot(window, kWidth, kHeight);
    Screenshot(window, "standalone_curve_stroke");
    // Both captures must be the same size for the shared y * kWidth + x indexing to compare the
    // same pixels.
    ASSERT_EQ(before.size(), after.size());
    for (int x = kFrom; x <= kTo; ++x) {
        bool redrawn = false;
        // A column counts as redrawn at its first changed pixel, and the inner loop stops there.
        for (int y = kAreaT; y < kAreaB && !redrawn; ++y)
            redrawn = before[static_cast<size_t>(y) * kWidth + x] !=
                      after[static_cast<size_t>(y) * kWidth + x];
        // The column is reported relative to the area's left edge; for example, x = 841 prints 4.
        EXPECT_TRUE(redrawn) << "column " << x - kAreaL << " looks the same";
    }

    const IRECT file = StandaloneMenuBar::kFileRect;
    ClickInWindow(where, file.L + file.W() / 2, file.T + file.H() / 2);
    PickFromMenu(1, 1); // Quit
    const std::optional<int> exitCode = program.Wait(20s);
    ASSERT_TRUE(exitCode.has_value()) << ReadWholeFile(Log("stroke"));
    EXPECT_EQ(*exitCode, 0) << ReadWholeFile(Log("stroke"));
}

TEST_F(StandaloneWindow, LosingTheDisplayStopsCleanlyWithAnError)
{
    ChildProcess program;
    Start(program, "first");
    ASSERT_NE(WaitForProgramWindow("first"), 0u);
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadWholeFile(Log("first")).find("running") != std::string::npos; }, 60s));
    // The client's connection is closed before the server, so only the program sees the display go
    // away.
    client.reset();
    server.reset(); // the X server ends
    const std::optional<int> exitCode = program.Wait(20s);
    ASSERT_TRUE(exitCode.has_value()) << ReadWholeFile(Log("first"));
    // Losing the display must end the program with 1 and the logged reason, not with 0 or a crash.
    EXPECT_EQ(*exitCode, 1) << ReadWholeFile(Log("first"));
    EXPECT_NE(ReadWholeFile(Log("first")).find("connection to the display was lost"),
              std::string::npos)
        << ReadWholeFile(Log("first"));
}

TEST_F(StandaloneWindow, ASecondStartRaisesTheFirstAndClosingEndsIt)
{
    ChildProcess first;
    Start(first, "first");
    const xcb_window_t window = WaitForProgramWindow("first");
    ASSERT_NE(window, 0u);

    // Watch the root for the activation request a window manager would act on.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // A _NET_ACTIVE_WINDOW message sent to the root with a substructure mask reaches any client
    // that selects SubstructureNotify there, so this client sees it as a window manager would.
    xcb_change_window_attributes(client->connection, client->screen->root, XCB_CW_EVENT_MASK,
                                 &mask);
    // 18 is the length of the atom name. only_if_exists = 0 creates the atom if the server lacks
    // it.
    const xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        client->connection, xcb_intern_atom(client->connection, 0, 18, "_NET_ACTIVE_WINDOW"),
        nullptr);
    ASSERT_NE(atom, nullptr);
    const xcb_atom_t activeWindow = atom->atom;
    // The reply was allocated by xcb. The const_cast only undoes the pointer's const so that free
    // accepts it.
    free(const_cast<xcb_intern_atom_reply_t*>(atom));
    // Sync puts the event mask in effect before the second start, so an early request cannot go
    // unseen.
    client->Sync();

    ChildProcess second;
    Start(second, "second");
    // The second start is expected to hand over to the first and exit 0, not to open a window of
    // its own.
    const std::optional<int> secondExit = second.Wait(30s);
    ASSERT_TRUE(secondExit.has_value()) << ReadWholeFile(Log("second"));
    EXPECT_EQ(*secondExit, 0) << ReadWholeFile(Log("second"));

    bool activated = false;
    EXPECT_TRUE(WaitUntil(
        [&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(client->connection)) {
                // Masking with 0x7F clears the bit X sets on events delivered through SendEvent,
                // so sent client messages match XCB_CLIENT_MESSAGE.
                if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    // Only a request naming the first program's window counts, and once set,
                    // activated stays true.
                    activated |= message->type == activeWindow && message->window == window;
                }
                // Every polled event is freed, whether it matched or not.
                free(event);
            }
            return activated;
        },
        20s))
        << ReadWholeFile(Log("first"));

    // The window manager's close request.
    const xcb_intern_atom_reply_t* protocols = xcb_intern_atom_reply(
        client->connection, xcb_intern_atom(client->connection, 0, 12, "WM_PROTOCOLS"), nullptr);
    const xcb_intern_atom_reply_t* deleteWindow = xcb_intern_atom_reply(
        client->connection, xcb_intern_atom(client->connection, 0, 16, "WM_DELETE_WINDOW"),
        nullptr);
    ASSERT_TRUE(protocols != nullptr && deleteWindow != nullptr);
    // A WM_DELETE_WINDOW message in the ICCCM form: format 32, type WM_PROTOCOLS, the protocol
    // atom in data32[0] and a timestamp in data32[1].
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = protocols->atom;
    close.data.data32[0] = deleteWindow->atom;
    close.data.data32[1] = XCB_CURRENT_TIME;
    // The atoms were copied into the message, so the replies can be freed before sending.
    free(const_cast<xcb_intern_atom_reply_t*>(protocols));
    free(const_cast<xcb_intern_atom_reply_t*>(deleteWindow));
    // With an empty event mask, X delivers the event to the client that created the window, which
    // here is the first program.
    xcb_send_event(client->connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    client->Sync();
    const std::optional<int> firstExit = first.Wait(20s);
    ASSERT_TRUE(firstExit.has_value()) << ReadWholeFile(Log("first"));
    EXPECT_EQ(*firstExit, 0) << ReadWholeFile(Log("first"));
    // The log line shows the exit came from the close request.
    EXPECT_NE(ReadWholeFile(Log("first")).find("the window was closed"), std::string::npos);
}

// Menus and the file dialog leave the program's loop running: while one is open a second start
// still brings the window forward (the loop serves the raise request), and a waveform chosen
// with the pointer reaches its box. Without a session bus the layer's own dialog opens.
TEST_F(StandaloneWindow, MenusAndTheFileDialogLeaveTheLoopRunning)
{
    // The same changes are applied to the first start and to every second start.
    const ChildProcess::Environment quiet = {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                             {"XDG_DATA_HOME", folder.Path() + "/data"}};
    ChildProcess first;
    Start(first, "first", quiet);
    const xcb_window_t window = WaitForProgramWindow("first");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadWholeFile(Log("first")).find("running") != std::string::npos; }, 60s));
    const xvfb::Client::Rect where = Geometry(window);
    std::this_thread::sleep_for(1000ms);

    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(client->connection, client->screen->root, XCB_CW_EVENT_MASK,
                                 &mask);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        client->connection, xcb_intern_atom(client->connection, 0, 18, "_NET_ACTIVE_WINDOW"),
        nullptr);
    ASSERT_NE(atom, nullptr);
    const xcb_atom_t activeWindow = atom->atom;
    // Here the reply is held without const, so it is freed directly.
    free(atom);
    client->Sync();
    // A second start; true when the first one's window asked to be activated within 5 s of it.
    int starts = 0;
    const auto secondStartRaises = [&] {
        // Events already queued are thrown away first, so an earlier activation cannot count for
        // this start.
        while (xcb_generic_event_t* event = xcb_poll_for_event(client->connection))
            free(event);
        ChildProcess second;
        const std::string name = "second" + std::to_string(++starts);
        Start(second, name, quiet);
        const std::optional<int> exit = second.Wait(30s);
        // EXPECT is used because a fatal assertion cannot return from a lambda that returns bool.
        EXPECT_TRUE(exit.has_value() && *exit == 0) << ReadWholeFile(Log(name));
        bool activated = false;
        // WaitUntil's result is ignored; activated, which stays false after 5 s with no request,
        // is returned instead.
        WaitUntil(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(client->connection)) {
                    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                        activated |= message->type == activeWindow && message->window == window;
                    }
                    free(event);
                }
                return activated;
            },
            5s);
        return activated;
    };

    // Oscillator 1's waveform box: its menu, entry 5.
    const int boxX = 140;
    const int boxY = 135;
    const auto boxPixels = [&] {
        const std::vector<uint32_t> all = client->Screenshot(window, kWidth, kHeight);
        std::vector<uint32_t> box;
        // An empty screenshot gives an empty patch instead of reading out of range.
        for (int y = boxY - 8; y < boxY + 8 && !all.empty(); ++y)
            for (int x = boxX - 40; x < boxX + 40; ++x)
                box.push_back(all[static_cast<size_t>(y) * kWidth + x]);
        return box;
    };
    const std::vector<uint32_t> boxBefore = boxPixels();
    ClickInWindow(where, boxX, boxY);
    PickFromMenu(5);
    EXPECT_NE(boxPixels(), boxBefore) << "the box should show the chosen waveform";
    Screenshot(window, "standalone_waveform_chosen");

    // The program LOAD button: the layer's own dialog, drawn in the window.
    ClickInWindow(where, 916 + 24, 551 + 10);
    std::this_thread::sleep_for(500ms);
    // A dialog built for the same window size gives the frame that the program's own dialog is
    // checked against.
    const IRECT frame =
        IFileDialog(IFileDialog::EAction::kOpen, "/", "vl bgp", kWidth, kHeight).Rect();
    const auto dialogShows = [&] {
        const std::vector<uint32_t> all = client->Screenshot(window, kWidth, kHeight);
        // Samples the frame's vertical middle, one pixel right of its left edge, against a fixed
        // colour. The bounds check covers a failed, empty capture.
        const size_t at = static_cast<size_t>(frame.MH()) * kWidth + frame.L + 1;
        return at < all.size() && all[at] == 0x565E6Au;
    };
    EXPECT_TRUE(dialogShows());
    Screenshot(window, "standalone_file_dialog");
    EXPECT_TRUE(secondStartRaises()) << "the loop should serve a raise with the dialog open";
    // The dialog must still be open after the raise, so serving the request did not close it.
    EXPECT_TRUE(dialogShows());
    client->Key(0xff1b); // Escape
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(dialogShows());

    // The File menu left open while a second start comes.
    const IRECT file = StandaloneMenuBar::kFileRect;
    ClickInWindow(where, file.L + file.W() / 2, file.T + file.H() / 2);
    // The menu is left open without a choice, so the second start comes while it is showing.
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(secondStartRaises()) << "the loop should serve a raise with a menu open";
    client->Key(0xff1b); // Escape dismisses the menu
    std::this_thread::sleep_for(300ms);

    // Only an exit within 20 s is required here.
    first.Signal(SIGTERM);
    const std::optional<int> firstExit = first.Wait(20s);
    ASSERT_TRUE(firstExit.has_value()) << ReadWholeFile(Log("first"));
}

} // namespace
