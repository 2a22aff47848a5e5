/*
 * Keeps one copy of the program per user with an exclusive flock on a per-user lock file, and lets
 * a later copy ask the holder, by a datagram on a Unix socket beside it, to raise its window.
 * Acquire runs first: it makes the folder, checks and locks the lock file, then replaces any
 * leftover socket file and binds its own. The holder polls RaiseRequestDescriptor and drains with
 * TakeRaiseRequests.
 */
#include "platform/standalone/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The socket address of a path; false when the path does not fit.
bool SocketAddress(const fs::path& path, sockaddr_un& address)
{
    // sun_path must hold the path and its terminating NUL, so a path of sizeof(sun_path) bytes or
    // more is refused; on Linux that is 108 bytes, leaving 107 characters.
    address = {};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

std::string ErrnoText(const std::string& what)
{
    // Reads errno when called, so callers build the text before close or any other call that may
    // change it.
    return what + ": " + std::strerror(errno);
}

} // namespace

fs::path SingleInstance::LockFolder(const std::string& runtimeFolder,
                                    const fs::path& settingsFolder)
{
    // An empty or relative value, such as "relative", falls back to the settings folder.
    if (!runtimeFolder.empty() && runtimeFolder.front() == '/')
        return runtimeFolder;
    return settingsFolder;
}

std::string SingleInstance::LockName()
{
    // The effective user id keeps users who share a folder apart: uid 1000 gets a name ending in
    // -1000.lock.
    return "GroxWenlo-" + std::to_string(::geteuid()) + ".lock";
}

std::string SingleInstance::SocketName()
{
    return "GroxWenlo-" + std::to_string(::geteuid()) + ".raise";
}

SingleInstance::SingleInstance(fs::path folder) : folder(std::move(folder)) {}

SingleInstance::~SingleInstance()
{
    if (socketFd >= 0) {
        ::close(socketFd);
        // Only the lock holder ever binds, so the file is still ours to remove.
        std::error_code ec;
        fs::remove(folder / SocketName(), ec);
    }
    // The socket file is removed before the lock is released, so it can never delete a file bound
    // by the next holder.
    if (lockFd >= 0)
        ::close(lockFd); // releases the lock
}

SingleInstance::Result SingleInstance::Acquire(std::string& error)
{
    std::error_code ec;
    // Permissions are set only on a folder this call created; an existing folder keeps its mode.
    if (!fs::exists(folder, ec) && fs::create_directories(folder, ec))
        fs::permissions(folder, fs::perms::owner_all, ec);
    const fs::path lockPath = folder / LockName();
    // O_NOFOLLOW makes open fail on a symbolic link at the lock path; O_CLOEXEC keeps started
    // child processes from inheriting, and so holding, the lock.
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        error = ErrnoText("cannot open " + lockPath.string());
        return Result::kFailed;
    }
    struct stat info {};
    // Checked before locking, so a file under this user's name that another user planted and holds
    // cannot produce kOtherRunning.
    if (::fstat(lockFd, &info) == 0 && info.st_uid != ::geteuid()) {
        error = "ignored the lock file " + lockPath.string() + ", which belongs to user " +
                std::to_string(info.st_uid) +
                ", not to this one; a second copy of this program would not be noticed";
        ::close(lockFd);
        lockFd = -1;
        return Result::kFirst;
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK is the normal refusal, another holder, and comes back with an empty error.
        const bool held = errno == EWOULDBLOCK;
        error = held ? "" : ErrnoText("cannot lock " + lockPath.string());
        ::close(lockFd);
        lockFd = -1;
        return held ? Result::kOtherRunning : Result::kFailed;
    }

    sockaddr_un address{};
    const fs::path socketPath = folder / SocketName();
    if (!SocketAddress(socketPath, address)) {
        error = "the raise socket's path is too long: " + socketPath.string();
        // The lock stays held; with no socket, TakeRaiseRequests returns 0 and later copies cannot
        // reach this one.
        return Result::kFirst;
    }
    // bind fails on an existing path, so a leftover file must go first; holding the lock makes it
    // ours to remove.
    fs::remove(socketPath, ec); // left by a holder that crashed
    socketFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketFd < 0 ||
        ::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = ErrnoText("cannot open the raise socket " + socketPath.string());
        if (socketFd >= 0)
            ::close(socketFd);
        socketFd = -1;
    }
    return Result::kFirst;
}

bool SingleInstance::AskToRaise(std::string& error) const
{
    sockaddr_un address{};
    const fs::path socketPath = folder / SocketName();
    if (!SocketAddress(socketPath, address)) {
        error = "the raise socket's path is too long: " + socketPath.string();
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = ErrnoText("socket");
        return false;
    }
    const size_t length = std::strlen(kRaiseRequest);
    // MSG_DONTWAIT makes a full queue at the holder fail at once instead of blocking; with no
    // bound listener sendto fails too, and the caller hears why.
    const ssize_t sent = ::sendto(fd, kRaiseRequest, length, MSG_DONTWAIT,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (sent != static_cast<ssize_t>(length))
        error = ErrnoText("cannot reach the running program at " + socketPath.string());
    ::close(fd);
    return sent == static_cast<ssize_t>(length);
}

int SingleInstance::TakeRaiseRequests() noexcept
{
    int requests = 0;
    if (socketFd < 0)
        return 0;
    char buffer[64];
    for (;;) {
        // Loops until recv fails, normally with EAGAIN once the queue is empty; EINTR is retried.
        const ssize_t got = ::recv(socketFd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        const size_t length = std::strlen(kRaiseRequest);
        // Only a datagram of exactly the request's bytes, without a NUL, counts; a longer one is
        // cut to 64 bytes and, like any other, read and dropped.
        if (static_cast<size_t>(got) == length && std::memcmp(buffer, kRaiseRequest, length) == 0)
            ++requests;
    }
    return requests;
}
