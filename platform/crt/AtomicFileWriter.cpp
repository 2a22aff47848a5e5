#include "platform/crt/AtomicFileWriter.h"

#include "platform/crt/RegularFileReader.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crt {

namespace {

constexpr int kTemporaryNameTries = 100;
constexpr size_t kKeptNameChars = 200; // of the target's name, in a temporary's name

std::atomic<unsigned> temporaryCounter{0}; // tells apart temporaries of one process

// Writes every byte, retrying short writes; false with errno set on failure.
bool WriteFully(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename in the folder durable; a failure here leaves the new file in place anyway.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileResult AtomicFileWriter::Write(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return FileResult::Failure("No file was chosen.");
    const std::string name = FileNameOf(path);
    if (name.empty() || name == "." || name == "..")
        return FileResult::Failure("\"" + path + "\" is not a file name.");
    const size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string prefix =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    auto failure = [&](const char* what, int error) {
        return FileResult::Failure("\"" + name + "\" " + what + ": " + ErrorText(error) + ".");
    };

    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode))
        return FileResult::Failure("\"" + name + "\" is a folder.");

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt) {
        // Hidden, and short enough for the folder's name limit however long the target's is.
        temporary = prefix + "." + name.substr(0, kKeptNameChars) + ".tmp" +
                    std::to_string(::getpid()) + "_" +
                    std::to_string(temporaryCounter.fetch_add(1));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure("cannot be written", errno);
    }
    if (fd < 0)
        return failure("cannot be written", EEXIST);

    int error = 0;
    if (exists && ::fchmod(fd, target.st_mode & 0777) != 0)
        error = errno;
    if (error == 0 && !WriteFully(fd, bytes))
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failure("cannot be written", error);
    }
    SyncFolder(folder);
    return FileResult::Success();
}

} // namespace crt
