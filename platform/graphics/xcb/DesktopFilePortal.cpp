/*
 * Runs one file-chooser request over a private session-bus connection as a state machine that
 * never blocks. Ask opens the connection and queues the bus's Hello. Each Poll reads what has
 * arrived and hands it to HandleMessage, which moves through three phases. The Hello reply
 * (callSerial 0) triggers SendChooserCall, which first watches the predicted request path. The
 * call's reply sets taken and may re-watch the handle it names. A Response signal on requestPath
 * settles result, using PathFromUri for the chosen URI. The destructor asks the portal to close a
 * request it has taken but not answered, then closes the connection.
 */
#include "platform/graphics/xcb/DesktopFilePortal.h"

#include <dbus/dbus.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// The chooser call goes to kChooser on kObject of kService; the Response signal and the Close call
// belong to kRequest on the request's own path.
constexpr const char* kService = "org.freedesktop.portal.Desktop";
constexpr const char* kObject = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

// Returns -1 for any non-hex character so PathFromUri can reject the escape, e.g. 'C' gives 12,
// 'a' gives 10, 'z' gives -1.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void AppendString(DBusMessageIter& iter, const std::string& text)
{
    const char* value = text.c_str();
    // append_basic takes the address of the char pointer and libdbus copies the string into the
    // message, so text need only live through the call.
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &value);
}

// One "key": variant entry of an a{sv} options dictionary; fill appends the variant's value.
template <typename Fill>
void AppendOption(DBusMessageIter& dict, const char* key, const char* signature, Fill fill)
{
    // Containers must be closed in reverse order of opening; signature declares the variant's
    // content type, and fill must append exactly one value of that type.
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    fill(variant);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
}

// Stream extraction splits on any whitespace run, so leading, trailing or doubled spaces give no
// empty words: "fxp  vl " yields {"fxp", "vl"}, and an empty or all-space string yields an empty
// list.
std::vector<std::string> SplitExtensions(const std::string& extensions)
{
    std::vector<std::string> out;
    std::istringstream words(extensions);
    std::string word;
    while (words >> word)
        out.push_back(word);
    return out;
}

void AppendOptions(DBusMessage* call, const std::string& token, const std::string& startFolder,
                   const std::string& extensions)
{
    DBusMessageIter args;
    DBusMessageIter dict;
    // Appends the third argument after the two strings SendChooserCall has already put on the
    // call. handle_token is always sent so the request path can be predicted; filters only when
    // there is at least one extension; current_folder only for a non-empty startFolder.
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    AppendOption(dict, "handle_token", "s",
                 [&](DBusMessageIter& variant) { AppendString(variant, token); });
    const std::vector<std::string> list = SplitExtensions(extensions);
    if (!list.empty()) {
        // a(sa(us)): one filter named by its patterns, each pattern a glob (kind 0).
        AppendOption(dict, "filters", "a(sa(us))", [&](DBusMessageIter& variant) {
            DBusMessageIter filters;
            DBusMessageIter filter;
            DBusMessageIter patterns;
            std::string name;
            // The filter's display name joins the globs with spaces: "fxp vl" gives "*.fxp *.vl".
            for (const std::string& e : list)
                name += (name.empty() ? "*." : " *.") + e;
            dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
            dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
            AppendString(filter, name);
            dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
            for (const std::string& e : list) {
                DBusMessageIter pattern;
                // Each pattern is a (kind, text) pair; kind 0 marks the text as a glob.
                const dbus_uint32_t glob = 0;
                dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
                dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &glob);
                AppendString(pattern, "*." + e);
                dbus_message_iter_close_container(&patterns, &pattern);
            }
            dbus_message_iter_close_container(&filter, &patterns);
            dbus_message_iter_close_container(&filters, &filter);
            dbus_message_iter_close_container(&variant, &filters);
        });
    }
    if (!startFolder.empty()) {
        // A byte string with its terminator, as the portal takes file names.
        AppendOption(dict, "current_folder", "ay", [&](DBusMessageIter& variant) {
            DBusMessageIter bytes;
            const char* data = startFolder.c_str();
            dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "y", &bytes);
            // size + 1 includes the terminator that c_str guarantees, so "/tmp" is sent as 5
            // bytes.
            dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data,
                                                 static_cast<int>(startFolder.size() + 1));
            dbus_message_iter_close_container(&variant, &bytes);
        });
    }
    dbus_message_iter_close_container(&args, &dict);
}

// Reads (u response, a{sv} results) of a Response signal; uri gets results["uris"][0].
bool ReadResponse(DBusMessage* signal, dbus_uint32_t& response, std::string& uri)
{
    DBusMessageIter args;
    // False only when the signal does not begin with a uint32. A missing or non-array results
    // dictionary still returns true with uri untouched. Every entry is scanned, so if "uris"
    // appears more than once the last one with a string wins, and an empty uris array leaves uri
    // as it was.
    if (!dbus_message_iter_init(signal, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
        return false;
    dbus_message_iter_get_basic(&args, &response);
    if (!dbus_message_iter_next(&args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
        return true;
    DBusMessageIter dict;
    dbus_message_iter_recurse(&args, &dict);
    for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&dict, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (std::string(key) != "uris" || !dbus_message_iter_next(&entry) ||
            dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        DBusMessageIter variant;
        DBusMessageIter uris;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY)
            continue;
        dbus_message_iter_recurse(&variant, &uris);
        if (dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING) {
            const char* first = nullptr;
            dbus_message_iter_get_basic(&uris, &first);
            uri = first;
        }
    }
    return true;
}

// The session bus named by the environment now (libdbus would keep the first address it read
// for the life of the process). With no address set there is no session bus to ask: libdbus's
// own search (autolaunch, X11 properties) would be slow, and leaks on its failing paths. The
// connection is not registered here: that round trip is awaited from Poll like the rest.
DBusConnection* OpenSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0')
        return nullptr;
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with other libdbus users in the process, which lets the
    // destructor close it. The error is freed without being read: callers only test for null.
    DBusConnection* bus = dbus_connection_open_private(address, &error);
    dbus_error_free(&error);
    if (bus != nullptr) {
        // libdbus would otherwise call exit() in the host when the bus goes away.
        dbus_connection_set_exit_on_disconnect(bus, FALSE);
    }
    return bus;
}

} // namespace

std::string DesktopFilePortal::PathFromUri(const std::string& uri)
{
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0)
        return {};
    std::string rest = uri.substr(scheme.size());
    if (rest.compare(0, 9, "localhost") == 0)
        rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/')
        return {}; // another host's file
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both hex digits must exist: in "/tmp/bad%2" the '%' is at index 8 of 10 characters, so i
        // + 2 is not below the size and the escape is rejected.
        const int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0)
            return {};
        // "%C3" gives 12 * 16 + 3 = 195, a raw byte of a UTF-8 sequence kept as is; "%00" decodes
        // to NUL and makes the whole result empty.
        const char decoded = static_cast<char>(high * 16 + low);
        if (decoded == '\0')
            return {};
        path += decoded;
        // Skips the two hex digits; the loop's own increment passes the second.
        i += 2;
    }
    return path;
}

std::unique_ptr<DesktopFilePortal> DesktopFilePortal::Ask(int action,
                                                          const std::string& startFolder,
                                                          const std::string& extensions,
                                                          uint32_t parentWindow)
{
    // Nothing has been allocated yet, so a missing bus simply yields null.
    DBusConnection* bus = OpenSessionBus();
    if (bus == nullptr)
        return nullptr;
    // Owns the connection from here: every later failure closes it.
    std::unique_ptr<DesktopFilePortal> portal(new DesktopFilePortal(bus));
    portal->action = action;
    portal->startFolder = startFolder;
    portal->extensions = extensions;
    portal->parentWindow = parentWindow;
    // The bus's greeting comes first; its answer (our name on the bus) lets Poll send the
    // chooser call.
    DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                      DBUS_INTERFACE_DBUS, "Hello");
    // Returning null here destroys the portal; its destructor skips the Close branch because taken
    // is still false and only closes the bus.
    if (hello == nullptr)
        return nullptr;
    // helloSerial is how HandleMessage recognises the Hello reply among everything else the bus
    // sends.
    const bool queued = dbus_connection_send(bus, hello, &portal->helloSerial) != 0;
    dbus_message_unref(hello);
    if (!queued)
        return nullptr;
    // A zero timeout moves whatever can be written now without waiting; any rest of the Hello goes
    // out on later Poll calls.
    dbus_connection_read_write(bus, 0);
    // Starts the kCallTimeoutMs clock that Poll checks until taken, so it covers both the Hello
    // round trip and the chooser call's reply.
    portal->sent = std::chrono::steady_clock::now();
    return portal;
}

bool DesktopFilePortal::SendChooserCall(const char* uniqueName)
{
    // The name from the Hello reply is given to libdbus by hand because the connection was never
    // registered through dbus_bus_register.
    if (uniqueName == nullptr || !dbus_bus_set_unique_name(bus, uniqueName))
        return false;
    // A process-wide counter makes each request's token distinct, so requests in one process watch
    // different paths.
    static std::atomic<unsigned> requests{0};
    const std::string token = "groxwenlo" + std::to_string(++requests);
    std::string sender = uniqueName;
    // The predicted request path uses the sender's unique name without its ':' and with '.' turned
    // into '_': ":1.42" becomes "1_42", giving kObject + "/request/1_42/" + token.
    if (!sender.empty() && sender[0] == ':')
        sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.')
            c = '_';
    // Listening before the call, so that a fast answer is not missed.
    Watch(std::string(kObject) + "/request/" + sender + "/" + token);

    DBusMessage* call = dbus_message_new_method_call(kService, kObject, kChooser,
                                                     action == 1 ? "SaveFile" : "OpenFile");
    if (call == nullptr)
        return false;
    DBusMessageIter args;
    dbus_message_iter_init_append(call, &args);
    // The parent handle is "x11:" plus the window id in hex, e.g. 0x4d2 gives "x11:4d2"; with no
    // window the empty string is sent.
    char parent[32] = "";
    if (parentWindow != 0)
        std::snprintf(parent, sizeof(parent), "x11:%x", parentWindow);
    AppendString(args, parent);
    // The second argument is the chooser's title.
    AppendString(args, action == 1 ? "Save" : "Open");
    AppendOptions(call, token, startFolder, extensions);
    // A non-zero callSerial moves HandleMessage out of its Hello phase; a false return makes it
    // set kUnavailable.
    const bool queued = dbus_connection_send(bus, call, &callSerial) != 0;
    dbus_message_unref(call);
    return queued;
}

DesktopFilePortal::~DesktopFilePortal()
{
    // Before taken, the portal has not accepted a request, so there is nothing to close.
    if (taken && result == Result::kWaiting && !requestPath.empty()) {
        // The editor goes while the chooser is open: ask the portal to close it.
        if (DBusMessage* close =
                dbus_message_new_method_call(kService, requestPath.c_str(), kRequest, "Close")) {
            // No reply is expected, and flush writes the Close to the socket before the connection
            // is closed below.
            dbus_message_set_no_reply(close, TRUE);
            dbus_connection_send(bus, close, nullptr);
            dbus_message_unref(close);
            dbus_connection_flush(bus);
        }
    }
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

void DesktopFilePortal::Watch(const std::string& path)
{
    // Replacing requestPath is what makes HandleMessage accept Response signals only from the
    // newest watched path.
    requestPath = path;
    const std::string match = std::string("type='signal',interface='") + kRequest +
                              "',member='Response',path='" + requestPath + "'";
    // Without an error to fill the rule is sent without waiting for the bus's reply.
    dbus_bus_add_match(bus, match.c_str(), nullptr);
}

void DesktopFilePortal::HandleMessage(DBusMessage* message)
{
    // The phase is chosen by callSerial and taken: Hello reply, then call reply, then Response
    // signal.
    const int type = dbus_message_get_type(message);
    const bool reply = type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR;
    // With the call not yet sent, only the Hello reply counts; any other message arriving now is
    // dropped.
    if (callSerial == 0) {
        if (!reply || dbus_message_get_reply_serial(message) != helloSerial)
            return;
        const char* name = nullptr;
        // An error reply, a reply without a string name, or a call that cannot be queued all end
        // in kUnavailable.
        if (type == DBUS_MESSAGE_TYPE_ERROR ||
            !dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) ||
            !SendChooserCall(name))
            result = Result::kUnavailable;
        return;
    }
    if (!taken && reply && dbus_message_get_reply_serial(message) == callSerial) {
        if (type == DBUS_MESSAGE_TYPE_ERROR) {
            result = Result::kUnavailable; // no portal on this bus
            return;
        }
        // Once taken, Poll stops applying the call timeout and a later disconnect means cancelled
        // rather than unavailable.
        taken = true;
        const char* handle = nullptr;
        DBusError error;
        dbus_error_init(&error);
        // The reply carries the request handle. When it equals the predicted path, nothing
        // changes; when it differs, it is watched instead. An unreadable reply keeps the predicted
        // path.
        if (dbus_message_get_args(message, &error, DBUS_TYPE_OBJECT_PATH, &handle,
                                  DBUS_TYPE_INVALID) &&
            handle != nullptr && requestPath != handle)
            Watch(handle); // an older portal names the request itself
        dbus_error_free(&error);
        return;
    }
    // Also reached before taken for messages other than the call's reply, so a Response arriving
    // ahead of that reply is still taken, since its path was watched in advance.
    const char* from = dbus_message_get_path(message);
    if (dbus_message_is_signal(message, kRequest, "Response") && from != nullptr &&
        requestPath == from) {
        // The default of 2 keeps a signal that ReadResponse rejects from counting as chosen. Only
        // response 0 reads the URI; a non-file URI such as an https address gives an empty path,
        // hence kCancelled.
        dbus_uint32_t response = 2;
        std::string uri;
        if (ReadResponse(message, response, uri) && response == 0)
            chosenPath = PathFromUri(uri);
        result = chosenPath.empty() ? Result::kCancelled : Result::kChosen;
    }
}

DesktopFilePortal::Result DesktopFilePortal::Poll(std::string& path)
{
    if (result == Result::kWaiting) {
        // Zero-timeout I/O; it returns false once the connection has dropped.
        const bool connected = dbus_connection_read_write(bus, 0) != 0;
        // Draining stops at the first answer, leaving any later messages queued.
        while (result == Result::kWaiting) {
            DBusMessage* message = dbus_connection_pop_message(bus);
            if (message == nullptr)
                break;
            HandleMessage(message);
            dbus_message_unref(message);
        }
        // A drop after taken may leave the chooser open, so it counts as cancelled; before taken
        // no portal ever held the request.
        if (result == Result::kWaiting && !connected)
            result = taken ? Result::kCancelled : Result::kUnavailable;
        // The timeout applies only until taken: with kCallTimeoutMs 5000, no reply within 5 s of
        // Ask gives kUnavailable, but a chooser the portal has taken may stay open indefinitely.
        if (result == Result::kWaiting && !taken &&
            std::chrono::steady_clock::now() - sent > std::chrono::milliseconds(kCallTimeoutMs))
            result = Result::kUnavailable;
    }
    // path is overwritten on every call, cleared for any result but kChosen.
    path = result == Result::kChosen ? chosenPath : std::string();
    return result;
}
