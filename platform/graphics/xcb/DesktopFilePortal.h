#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

struct DBusConnection;
struct DBusMessage;

// The desktop's file chooser (org.freedesktop.portal.FileChooser over the session bus), asked
// from the editor's thread without waiting there: Ask sends the request, and the editor's loop
// (the host's idle calls or run loop, the standalone's loop) calls Poll until the answer is in.
// Nothing waits for the bus: its greeting, the call's reply and the chooser's answer are all
// taken by Poll as they arrive. Without a session bus address, or a portal on the bus, the
// caller falls back to its own dialog. The bus connection is private to each request, closed
// with it, and never ends the process when it drops.
// Thread: GUI.
class DesktopFilePortal {
public:
    enum class Result { kWaiting, kChosen, kCancelled, kUnavailable };

    // action 0 open, 1 save. extensions: space-separated, offered as one filter. startFolder:
    // where the chooser starts (empty: its own choice). parentWindow: X11 window the chooser
    // belongs to (0 none). Null when no session bus address is set or the bus cannot be
    // connected to; everything the attempt took is freed.
    static std::unique_ptr<DesktopFilePortal> Ask(int action, const std::string& startFolder,
                                                  const std::string& extensions,
                                                  uint32_t parentWindow);
    // A chooser still open is asked to close.
    ~DesktopFilePortal();

    DesktopFilePortal(const DesktopFilePortal&) = delete;
    DesktopFilePortal& operator=(const DesktopFilePortal&) = delete;

    // Takes what the bus has delivered, never waiting: kWaiting while the chooser is open;
    // kChosen with path set to the chosen file's local path; kCancelled when the user cancelled
    // or the bus went away with the chooser open; kUnavailable when no portal took the request
    // (an error reply, or none within kCallTimeoutMs of Ask). Once answered it keeps its
    // answer.
    Result Poll(std::string& path);

    // The local path of a file:// address (percent escapes decoded); empty for any other
    // address, another host, or a malformed escape.
    static std::string PathFromUri(const std::string& uri);

    static constexpr int kCallTimeoutMs = 5000; // for the portal to take the request

private:
    explicit DesktopFilePortal(DBusConnection* bus) : bus(bus) {}
    // Once the bus has named us: the request's watch and the chooser call. False when it
    // cannot be sent.
    bool SendChooserCall(const char* uniqueName);
    void Watch(const std::string& path);
    void HandleMessage(DBusMessage* message);

    DBusConnection* bus; // private connection, owned
    int action = 0;      // what the chooser is asked (see Ask)
    std::string startFolder;
    std::string extensions;
    uint32_t parentWindow = 0;
    uint32_t helloSerial = 0; // the bus's greeting, answered before the call is sent
    uint32_t callSerial = 0;  // the chooser call (0 until sent), awaiting its reply while taken
                              // is false
    bool taken = false;       // the portal replied to the call
    std::string requestPath;  // the request object whose Response answers us
    std::chrono::steady_clock::time_point sent;
    Result result = Result::kWaiting;
    std::string chosenPath;
};
