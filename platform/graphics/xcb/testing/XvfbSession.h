#pragma once

// An X server of the test's own (Xvfb on a free display number, started for the test and ended
// after it), a parent window for editors, screenshots and synthetic input through XTest.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xvfb {

class Server {
public:
    // Starts Xvfb (1280 x 1024, 24 bits) on a display number it picks itself (-displayfd, so
    // parallel tests never share a server), never resetting when its last client leaves (a
    // reset refuses the next test's connections), and points DISPLAY at it; Running() is false (and
    // Why() says why) when that fails.
    Server()
    {
        int report[2] = {-1, -1};
        if (pipe(report) != 0) {
            reason = "no pipe";
            return;
        }
        std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(report[1]),
                                         "-screen",   "0",          "1280x1024x24",
                                         "-nolisten", "tcp",        "-noreset"};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, report[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(report[1]);
        if (spawned != 0) {
            close(report[0]);
            reason = "Xvfb is not installed (scripts/setup.sh installs it)";
            return;
        }
        pid = child;
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd ready{report[0], POLLIN, 0};
        while (poll(&ready, 1, 10000) > 0) {
            char c = 0;
            if (read(report[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(report[0]);
        if (number.empty()) {
            Stop();
            reason = "Xvfb did not start";
            return;
        }
        name = ":" + number;
        setenv("DISPLAY", name.c_str(), 1);
    }
    ~Server() { Stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Running() const { return pid != 0; }
    const std::string& Why() const { return reason; }

private:
    void Stop()
    {
        if (pid == 0)
            return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = 0;
    }

    pid_t pid = 0;
    std::string name;
    std::string reason;
};

// The host's side of the display: its own connection, parent windows, screenshots and XTest.
class Client {
public:
    Client()
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) == 0)
            screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~Client() { xcb_disconnect(connection); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Ok() const { return screen != nullptr; }

    // A mapped top-level window at (x, y), as a host's plug-in window.
    xcb_window_t MakeParent(int x, int y, int width, int height)
    {
        if (screen == nullptr)
            return 0;
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root,
                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection, window);
        Sync();
        return window;
    }
    void Destroy(xcb_window_t window)
    {
        xcb_destroy_window(connection, window);
        Sync();
    }
    void Sync()
    {
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    // The window's pixels as 0x00RRGGBB, row-major; empty when the server refuses.
    std::vector<uint32_t> Screenshot(xcb_window_t window, int width, int height)
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
            nullptr);
        std::vector<uint32_t> pixels;
        if (reply == nullptr)
            return pixels;
        const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
        const int count = xcb_get_image_data_length(reply) / 4;
        if (count >= width * height)
            for (int i = 0; i < width * height; ++i)
                pixels.push_back(data[i] & 0x00FFFFFFu);
        free(reply);
        return pixels;
    }

    // Number of child windows of window.
    int Children(xcb_window_t window)
    {
        xcb_query_tree_reply_t* reply =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        const int n = reply != nullptr ? xcb_query_tree_children_length(reply) : -1;
        free(reply);
        return n;
    }

    // Synthetic input at screen coordinates.
    void MoveTo(int x, int y)
    {
        if (screen == nullptr)
            return;
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
                            static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
        Sync();
    }
    void Button(int button, bool down)
    {
        xcb_test_fake_input(connection, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                            static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        Sync();
    }
    void Click(int x, int y, int button = 1)
    {
        MoveTo(x, y);
        Button(button, true);
        Button(button, false);
    }

    // Presses and releases the key that gives keysym.
    void Key(uint32_t keysym)
    {
        KeyState(keysym, true);
        KeyState(keysym, false);
    }
    // Presses or releases the key that gives keysym (a modifier held across a drag).
    void KeyState(uint32_t keysym, bool down)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        if (codes != nullptr && codes[0] != 0)
            xcb_test_fake_input(connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0],
                                XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        free(codes);
        xcb_key_symbols_free(symbols);
        Sync();
    }

    // ---- An XEmbed embedder's side ----------------------------------------------------------
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return atom;
    }
    // True when the server knows the atom already (asked without making it, as editorhost
    // asks before it makes its window).
    bool AtomKnown(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(strlen(name)), name),
            nullptr);
        const bool known = reply != nullptr && reply->atom != XCB_ATOM_NONE;
        free(reply);
        return known;
    }
    // Asks for the creation events of window's children (as an embedder watches its socket).
    void WatchChildren(xcb_window_t window)
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
        Sync();
    }
    // The next child created in a watched window, 0 when none comes within ms.
    xcb_window_t WaitForChild(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            ReadEvents();
            if (!created.empty()) {
                const xcb_window_t child = created.front();
                created.erase(created.begin());
                return child;
            }
            if (std::chrono::steady_clock::now() >= end)
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A 32-bit property whose type is its own name (as _XEMBED_INFO is); empty when missing.
    std::vector<uint32_t> SelfTypedProperty(xcb_window_t window, const char* name)
    {
        const xcb_atom_t atom = Atom(name);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom, atom, 0, 16), nullptr);
        std::vector<uint32_t> values;
        if (reply != nullptr && reply->type == atom && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return values;
    }
    // Sends an XEMBED message (opcode, detail, data1, data2) to window, as an embedder does.
    void SendXEmbed(xcb_window_t window, uint32_t opcode, uint32_t data1 = 0, uint32_t data2 = 0)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom("_XEMBED");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = opcode;
        message.data.data32[3] = data1;
        message.data.data32[4] = data2;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        Sync();
    }
    // XEMBED opcodes sent to windows of this client so far (requests of the embedded window).
    std::vector<uint32_t> XEmbedMessages()
    {
        ReadEvents();
        std::vector<uint32_t> opcodes;
        const xcb_atom_t xembed = Atom("_XEMBED");
        for (const xcb_client_message_event_t& m : messages)
            if (m.type == xembed)
                opcodes.push_back(m.data.data32[1]);
        return opcodes;
    }

    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The window stacked last on the root (the newest popup) and where it is.
    Rect Topmost()
    {
        if (screen == nullptr)
            return {};
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
        Rect rect;
        if (tree != nullptr && xcb_query_tree_children_length(tree) > 0) {
            const xcb_window_t top =
                xcb_query_tree_children(tree)[xcb_query_tree_children_length(tree) - 1];
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr);
            if (geometry != nullptr)
                rect = {geometry->x, geometry->y, geometry->width, geometry->height};
            free(geometry);
        }
        free(tree);
        return rect;
    }

    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;

private:
    // Keeps the creation events and client messages that arrived.
    void ReadEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY)
                created.push_back(reinterpret_cast<xcb_create_notify_event_t*>(event)->window);
            else if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
                messages.push_back(*reinterpret_cast<xcb_client_message_event_t*>(event));
            free(event);
        }
    }

    std::vector<xcb_window_t> created;                // children created in watched windows
    std::vector<xcb_client_message_event_t> messages; // client messages to our windows
};

// A window id as the plug-in interfaces pass it: in a pointer.
inline void* AsParent(xcb_window_t window)
{
    const auto id = static_cast<uintptr_t>(window);
    return reinterpret_cast<void*>(id); // NOLINT(performance-no-int-to-ptr)
}

} // namespace xvfb
