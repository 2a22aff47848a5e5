/*
 * Tests the portal client against a private dbus-daemon and a fake portal running on a worker
 * thread. SessionBus spawns the daemon and points DBUS_SESSION_BUS_ADDRESS at it. FakePortal owns
 * the portal's bus name, records one chooser call and answers it with a reply and a scripted
 * Response. AskAndPoll drives Ask and Poll as an idle loop would, timing each Poll. The tests
 * cover URI decoding, answered and cancelled requests, a missing bus or portal, a bus that never
 * speaks, and the editor's own AskForFile path under Xvfb.
 */
#include "platform/graphics/xcb/DesktopFilePortal.h"

#include "platform/graphics/testing/GraphicsTestKit.h"
#include "platform/graphics/xcb/IGraphicsXcb.h"
#include "platform/graphics/xcb/testing/XvfbSession.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// A private session bus (dbus-daemon started for the test and ended after it).
class SessionBus {
public:
    SessionBus()
    {
        // The daemon writes its address, then a newline, to the pipe's write end, whose number is
        // passed in --print-address.
        int report[2] = {-1, -1};
        // On pipe failure address stays empty and pid 0, so Running is false and the tests skip.
        if (pipe(report) != 0)
            return;
        std::vector<std::string> args = {"dbus-daemon", "--session", "--nofork",
                                         "--print-address=" + std::to_string(report[1])};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child only needs the write end; the parent closes its copy after spawning, so the
        // read loop sees end of file if the daemon dies.
        posix_spawn_file_actions_addclose(&actions, report[0]);
        // posix_spawnp searches PATH; failure leaves address empty, which the tests treat as
        // dbus-daemon not being installed.
        const int spawned =
            posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(report[1]);
        if (spawned != 0) {
            pid = 0;
            close(report[0]);
            return;
        }
        pollfd ready{report[0], POLLIN, 0};
        // Reads one byte at a time until the newline, end of file, or a 5 s wait with nothing to
        // read.
        while (poll(&ready, 1, 5000) > 0) {
            char c = 0;
            if (read(report[0], &c, 1) != 1 || c == '\n')
                break;
            address += c;
        }
        close(report[0]);
        // Ask reads the variable on every call, so setting it here is enough for the code under
        // test to find this daemon.
        if (!address.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~SessionBus()
    {
        // Waiting reaps the daemon; the environment variable is left naming its now-dead address.
        if (pid != 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool Running() const { return !address.empty(); }
    std::string address;

private:
    pid_t pid = 0;
};

// Stands in for the desktop's portal: answers one chooser call with a scripted response and
// records what it was asked.
class FakePortal {
public:
    FakePortal(const std::string& address, uint32_t response, std::string uri)
        : response(response), uri(std::move(uri)), worker([this, address] { Serve(address); })
    {
        // Serve sets ready only after requesting the portal's name, so the name exists before the
        // test calls Ask; a failed connection also sets ready, so this never hangs.
        while (!ready)
            std::this_thread::yield();
    }
    ~FakePortal()
    {
        // Serve's loop sees stop within one 20 ms read_write wait.
        stop = true;
        worker.join();
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    struct Asked {
        std::string method, parent, title, folder;
        std::vector<std::string> patterns;
    };
    Asked Seen()
    {
        // Answer writes asked from the worker thread, so a copy is taken under the same lock.
        std::lock_guard guard(lock);
        return asked;
    }

private:
    void Serve(const std::string& address)
    {
        DBusError error;
        dbus_error_init(&error);
        DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
        // Unlike the code under test, this side registers with a blocking round trip, which is
        // acceptable on its own thread.
        if (bus != nullptr && dbus_bus_register(bus, &error)) {
            dbus_connection_set_exit_on_disconnect(bus, FALSE);
            dbus_bus_request_name(bus, "org.freedesktop.portal.Desktop",
                                  DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
        }
        dbus_error_free(&error);
        ready = true;
        // The loop ends on stop or when the connection drops.
        while (bus != nullptr && !stop && dbus_connection_read_write(bus, 20))
            while (DBusMessage* message = dbus_connection_pop_message(bus)) {
                // Only the two chooser methods are answered; anything else is dropped without a
                // reply.
                if (dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser",
                                                "OpenFile") ||
                    dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser",
                                                "SaveFile"))
                    Answer(bus, message);
                dbus_message_unref(message);
            }
        if (bus != nullptr) {
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
        }
    }

    void Answer(DBusConnection* bus, DBusMessage* call)
    {
        Asked seen;
        std::string token;
        seen.method = dbus_message_get_member(call);
        DBusMessageIter args;
        // Reads parent, title and options in the order the client appends them.
        dbus_message_iter_init(call, &args);
        const char* text = nullptr;
        dbus_message_iter_get_basic(&args, &text);
        seen.parent = text;
        dbus_message_iter_next(&args);
        dbus_message_iter_get_basic(&args, &text);
        seen.title = text;
        dbus_message_iter_next(&args);
        DBusMessageIter dict;
        dbus_message_iter_recurse(&args, &dict);
        for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
             dbus_message_iter_next(&dict)) {
            DBusMessageIter entry;
            DBusMessageIter value;
            dbus_message_iter_recurse(&dict, &entry);
            const char* key = nullptr;
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            dbus_message_iter_recurse(&entry, &value);
            const std::string name = key;
            if (name == "handle_token") {
                dbus_message_iter_get_basic(&value, &text);
                token = text;
            } else if (name == "current_folder") {
                DBusMessageIter bytes;
                dbus_message_iter_recurse(&value, &bytes);
                const char* data = nullptr;
                int count = 0;
                dbus_message_iter_get_fixed_array(&bytes, &data, &count);
                // The client sends the terminator too, so one byte is dropped: "/tmp/start"
                // arrives as 11 bytes and becomes 10 characters.
                seen.folder = std::string(data, static_cast<size_t>(count > 0 ? count - 1 : 0));
            } else if (name == "filters") {
                DBusMessageIter filters;
                DBusMessageIter filter;
                DBusMessageIter patterns;
                dbus_message_iter_recurse(&value, &filters);
                dbus_message_iter_recurse(&filters, &filter);
                // Only the first filter is read; each (us) pattern skips its kind to reach the
                // glob text.
                dbus_message_iter_next(&filter); // the filter's name
                dbus_message_iter_recurse(&filter, &patterns);
                for (; dbus_message_iter_get_arg_type(&patterns) == DBUS_TYPE_STRUCT;
                     dbus_message_iter_next(&patterns)) {
                    DBusMessageIter pattern;
                    dbus_message_iter_recurse(&patterns, &pattern);
                    dbus_message_iter_next(&pattern);
                    dbus_message_iter_get_basic(&pattern, &text);
                    seen.patterns.emplace_back(text);
                }
            }
        }
        {
            std::lock_guard guard(lock);
            asked = seen;
        }
        // + 1 drops the ':' of the unique name, and dots become underscores as on the client side,
        // so the returned handle matches the predicted path and the client does not re-watch.
        std::string sender = dbus_message_get_sender(call) + 1;
        for (char& c : sender)
            if (c == '.')
                c = '_';
        const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        // The reply is sent before the Response signal.
        DBusMessage* reply = dbus_message_new_method_return(call);
        const char* handle = path.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
        dbus_connection_send(bus, reply, nullptr);
        dbus_message_unref(reply);

        DBusMessage* signal =
            dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
        DBusMessageIter out;
        DBusMessageIter results;
        DBusMessageIter entry;
        DBusMessageIter variant;
        DBusMessageIter uris;
        dbus_message_iter_init_append(signal, &out);
        // A single uris entry is sent even for a cancel, carrying the scripted uri, possibly
        // empty.
        dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &response);
        dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
        dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        const char* key = "uris";
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
        const char* first = uri.c_str();
        dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &first);
        dbus_message_iter_close_container(&variant, &uris);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&results, &entry);
        dbus_message_iter_close_container(&out, &results);
        dbus_connection_send(bus, signal, nullptr);
        dbus_message_unref(signal);
        // Flushing puts both messages on the socket before the loop waits again.
        dbus_connection_flush(bus);
    }

    uint32_t response;
    std::string uri;
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::mutex lock;
    Asked asked;
    std::thread worker;
};

// Asks and polls until the answer is in (or 5 s pass), never waiting inside a call; the longest
// Poll call is kept in longestMs.
DesktopFilePortal::Result AskAndPoll(int action, const std::string& folder,
                                     const std::string& extensions, uint32_t parentWindow,
                                     std::string& path, double* longestMs = nullptr)
{
    // A preset that Poll must overwrite; if Ask returns null, path keeps it.
    path = "stale";
    const std::unique_ptr<DesktopFilePortal> portal =
        DesktopFilePortal::Ask(action, folder, extensions, parentWindow);
    if (!portal)
        return DesktopFilePortal::Result::kUnavailable;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    DesktopFilePortal::Result result = DesktopFilePortal::Result::kWaiting;
    while (result == DesktopFilePortal::Result::kWaiting &&
           std::chrono::steady_clock::now() < end) {
        const auto start = std::chrono::steady_clock::now();
        result = portal->Poll(path);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (longestMs != nullptr)
            *longestMs = std::max(*longestMs, ms);
        // A short sleep between polls, as an idle loop would leave.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return result;
}

TEST(DesktopFilePortal, FileAddressesBecomeLocalPaths)
{
    // Example: "b%C3%A4ss" decodes to the two bytes C3 A4; "bad%2" has a cut escape; "%zz" is not
    // hexadecimal; "%00" decodes to NUL; all three give empty results.
    const std::pair<const char*, const char*> cases[] = {
        {"file:///home/me/kick.fxp", "/home/me/kick.fxp"},
        {"file:///tmp/My%20Programs/b%C3%A4ss.vl", "/tmp/My Programs/b\xC3\xA4ss.vl"},
        {"file://localhost/tmp/a", "/tmp/a"},
        {"file://otherhost/tmp/a", ""}, // another machine's file
        {"https://example.org/a", ""},
        {"file:///tmp/bad%2", ""},  // cut escape
        {"file:///tmp/bad%zz", ""}, // not hexadecimal
        {"file:///tmp/nul%00x", ""},
    };
    for (const auto& [uri, path] : cases)
        EXPECT_EQ(DesktopFilePortal::PathFromUri(uri), path) << uri;
}

TEST(DesktopFilePortal, AsksThePortalAndTakesItsAnswer)
{
    SessionBus bus;
    if (!bus.Running())
        GTEST_SKIP() << "dbus-daemon is not installed";
    struct Case {
        int action;
        uint32_t response; // 0 chosen, 1 cancelled by the user
        const char* uri;
        DesktopFilePortal::Result result;
        const char* path;
        const char* method;
    };
    // The last case answers success with a non-file URI, which PathFromUri turns into an empty
    // path and so kCancelled.
    const Case cases[] = {
        {1, 0, "file:///tmp/My%20Programs/kick.fxp", DesktopFilePortal::Result::kChosen,
         "/tmp/My Programs/kick.fxp", "SaveFile"},
        {0, 0, "file:///tmp/a.vl", DesktopFilePortal::Result::kChosen, "/tmp/a.vl", "OpenFile"},
        {0, 1, "", DesktopFilePortal::Result::kCancelled, "", "OpenFile"},
        {0, 0, "https://example.org/a.vl", DesktopFilePortal::Result::kCancelled, "", "OpenFile"},
    };
    for (const Case& c : cases) {
        // Each case's portal closes its connection at the end of the iteration, freeing the name
        // for the next case's request.
        FakePortal portal(bus.address, c.response, c.uri);
        std::string path;
        double longestMs = 0.0;
        // 0x4d2 must reach the portal as "x11:4d2"; "fxp vl" must become the two globs checked
        // below.
        EXPECT_EQ(AskAndPoll(c.action, "/tmp/start", "fxp vl", 0x4d2, path, &longestMs), c.result);
        // Every Poll must return at once, whatever the portal does.
        EXPECT_LT(longestMs, 100.0);
        EXPECT_EQ(path, c.path);
        const FakePortal::Asked asked = portal.Seen();
        EXPECT_EQ(asked.method, c.method);
        EXPECT_EQ(asked.parent, "x11:4d2");
        EXPECT_EQ(asked.folder, "/tmp/start");
        EXPECT_EQ(asked.patterns, (std::vector<std::string>{"*.fxp", "*.vl"}));
    }
}

TEST(DesktopFilePortal, UnavailableWithoutABusOrAPortal)
{
    {
        SessionBus bus; // a bus with no portal on it
        if (!bus.Running())
            GTEST_SKIP() << "dbus-daemon is not installed";
        std::string path;
        // The Hello succeeds, but no one owns the portal's name, and the error reply to the
        // chooser call becomes kUnavailable.
        EXPECT_EQ(AskAndPoll(0, "", "fxp", 0, path), DesktopFilePortal::Result::kUnavailable);
        EXPECT_TRUE(path.empty());
    }
    // An address whose socket does not exist makes the open fail, so Ask returns null.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    EXPECT_EQ(DesktopFilePortal::Ask(0, "", "fxp", 0), nullptr);
    // No address at all: the bus is not looked for (libdbus's own search leaks when it fails).
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(DesktopFilePortal::Ask(0, "", "fxp", 0), nullptr);
}

// A bus that takes the connection and then never says a word (a hung session daemon): asking
// and every Poll return at once, and after the call's time limit the request is given up.
TEST(DesktopFilePortal, ABusThatNeverAnswersHoldsNoCall)
{
    // A listening socket that never accepts: connects complete into the backlog, so opening
    // succeeds but no handshake or Hello reply ever arrives.
    const std::string socketPath = "/tmp/groxwenlo-silent-bus-" + std::to_string(::getpid());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    ::unlink(socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0); // connections wait in the backlog, never answered
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1);

    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const Clock::time_point asked = Clock::now();
    const std::unique_ptr<DesktopFilePortal> portal = DesktopFilePortal::Ask(0, "", "vl", 0);
    EXPECT_LT(msSince(asked), 100.0);
    ASSERT_NE(portal, nullptr);
    double longestMs = 0.0;
    std::string path;
    DesktopFilePortal::Result result = DesktopFilePortal::Result::kWaiting;
    // Polls for up to 20 s, expecting the call timeout to end the loop after about 5 s.
    while (result == DesktopFilePortal::Result::kWaiting && msSince(asked) < 20000.0) {
        const Clock::time_point start = Clock::now();
        result = portal->Poll(path);
        longestMs = std::max(longestMs, msSince(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(result, DesktopFilePortal::Result::kUnavailable);
    // 50 ms of slack below kCallTimeoutMs allows for clock granularity.
    EXPECT_GE(msSince(asked), DesktopFilePortal::kCallTimeoutMs - 50.0);
    EXPECT_LT(longestMs, 100.0);
    ::close(listener);
    ::unlink(socketPath.c_str());
    // Later tests must not find this dead socket's address.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(DesktopFilePortal, TheEditorsFileDialogGoesThroughIt)
{
    xvfb::Server server;
    SessionBus bus;
    if (!server.Running() || !bus.Running())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    graphics_test::TestPlug plug;
    auto* graphics = new IGraphicsXcb(&plug, 100, 60);
    // The plug takes ownership of the editor; graphics stays a non-owning pointer.
    plug.AttachGui(std::unique_ptr<IPlugEditor>(graphics));
    xvfb::Client client;
    const xcb_window_t parent = client.MakeParent(0, 0, 100, 60);
    ASSERT_TRUE(graphics->OpenNativeWindow(parent));

    FakePortal portal(bus.address, 0, "file:///tmp/chosen/kick.fxp");
    std::string fileName = "stale";
    int answers = 0;
    // Action 1 asks for a save chooser starting in "/tmp" offering "fxp".
    graphics->AskForFile(1, "/tmp", "fxp", [&](const std::string& f) {
        fileName = f;
        ++answers;
    });
    // The callback is not run from within AskForFile.
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(graphics->GetFileDialog(), nullptr); // the desktop's chooser, not ours
    // The answer is taken from the idle calls, each returning at once.
    double longestMs = 0.0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (answers == 0 && std::chrono::steady_clock::now() < end) {
        const auto start = std::chrono::steady_clock::now();
        graphics->NativeWindowIdle();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(answers, 1);
    EXPECT_LT(longestMs, 100.0);
    EXPECT_EQ(fileName, "/tmp/chosen/kick.fxp");
    // rfind with position 0 tests for the prefix: the editor passes its window as the chooser's
    // parent.
    EXPECT_EQ(portal.Seen().parent.rfind("x11:", 0), 0u);
    graphics->CloseNativeWindow();
}

} // namespace
