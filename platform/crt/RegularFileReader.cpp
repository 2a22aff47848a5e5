/*
 * Reads a whole regular file into memory with POSIX calls, refusing other file types and any file
 * above a byte cap, and builds each failure sentence from the file name and the errno text.
 */
#include "platform/crt/RegularFileReader.h"

#include "platform/crt/ScopedDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace crt {

namespace {

} // namespace

std::string FileNameOf(const std::string& path)
{
    // A path without '/' is its own name; a path ending in '/' gives an empty name.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

FileResult RegularFileReader::ReadAll(const std::string& path, size_t maxBytes, std::string& out)
{
    if (path.empty())
        return FileResult::Failure("No file was chosen.");
    const std::string name = FileNameOf(path);

    // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
    const ScopedDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0)
        return FileResult::Failure("\"" + name + "\" cannot be opened: " + ErrorText(errno) + ".");
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        return FileResult::Failure("\"" + name + "\" cannot be read: " + ErrorText(errno) + ".");
    if (!S_ISREG(info.st_mode))
        return FileResult::Failure("\"" + name + "\" is not a regular file.");
    const auto declared = static_cast<unsigned long long>(info.st_size);
    const std::string tooLarge =
        "\"" + name + "\" is too large (more than " + std::to_string(maxBytes) + " bytes).";
    if (declared > maxBytes)
        return FileResult::Failure(tooLarge);

    // The file may grow while it is read: read at most one byte past the cap to notice.
    std::string bytes(static_cast<size_t>(declared) + 1, '\0');
    size_t filled = 0;
    for (;;) {
        // The buffer starts one byte past the declared size, so an unchanged file ends with a read
        // of 0 into that spare byte. Only a file that grew fills it, and then the buffer doubles,
        // capped at maxBytes + 1. For example, with declared 10 and cap 100 the buffer goes 11,
        // 22, 44, 88, 101, and a full 101 means the file is over the cap.
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes)
                return FileResult::Failure(tooLarge);
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
        }
        const ssize_t n = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::Failure("\"" + name + "\" cannot be read: " + ErrorText(errno) +
                                       ".");
        }
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    if (filled > maxBytes)
        return FileResult::Failure(tooLarge);
    bytes.resize(filled);
    // out is assigned only here, so every failure above leaves it as the caller had it.
    out = std::move(bytes);
    return FileResult::Success();
}

} // namespace crt
