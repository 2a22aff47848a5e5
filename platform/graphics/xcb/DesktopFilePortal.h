#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The desktop's file chooser (org.freedesktop.portal.FileChooser over the session bus), asked
// from the editor's thread and waited for there: the editor keeps serving its window through
// keepAlive while the user chooses. Without a session bus or a portal on it the caller falls
// back to its own dialog. The bus connection is private to each call and never ends the
// process when it drops.
// Thread: GUI.
class DesktopFilePortal {
public:
    enum class Result { kChosen, kCancelled, kUnavailable };

    // action 0 open, 1 save. extensions: space-separated, offered as one filter. startFolder:
    // where the chooser starts (empty: its own choice). parentWindow: X11 window the chooser
    // belongs to (0 none). keepAlive runs about every 100 ms while the chooser is open. On
    // kChosen path holds the chosen file's local path.
    static Result Run(int action, const std::string& startFolder, const std::string& extensions,
                      uint32_t parentWindow, const std::function<void()>& keepAlive,
                      std::string& path);

    // The local path of a file:// address (percent escapes decoded); empty for any other
    // address, another host, or a malformed escape.
    static std::string PathFromUri(const std::string& uri);

    static constexpr int kCallTimeoutMs = 5000; // for the portal to take the request
};
