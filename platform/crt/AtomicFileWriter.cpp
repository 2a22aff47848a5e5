#include "platform/crt/AtomicFileWriter.h"

#include "platform/crt/RegularFileReader.h"
#include "platform/crt/SaveTarget.h"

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

// A file with other names keeps them: written in place. The room is taken first, so that a full
// disk refuses the save before the file has changed.
FileResult WriteInPlace(const SaveTarget& target, const std::string& name, std::string_view bytes)
{
    auto failure = [&](int error) {
        return FileResult::Failure("\"" + name + "\" cannot be written: " + ErrorText(error) + ".");
    };
    const int fd = ::open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    int error = 0;
    if (!bytes.empty()) {
        error = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (error == EOPNOTSUPP || error == EINVAL)
            error = 0; // a file system that cannot reserve: write and see
    }
    if (error == 0 && ::lseek(fd, 0, SEEK_SET) != 0)
        error = errno;
    if (error == 0 && !WriteFully(fd, bytes))
        error = errno;
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error == 0 ? FileResult::Success() : failure(error);
}

} // namespace

FileResult AtomicFileWriter::Write(const std::string& path, std::string_view bytes)
{
    SaveTarget target;
    FileResult resolved = SaveTarget::Resolve(path, target);
    if (!resolved)
        return resolved;
    const std::string name = FileNameOf(path);
    if (target.hardLinked)
        return WriteInPlace(target, name, bytes);

    const std::string& real = target.path;
    const std::string folder = FolderOf(real);
    const size_t slash = real.find_last_of('/');
    const std::string prefix =
        slash == std::string::npos ? std::string() : real.substr(0, slash + 1);
    const std::string realName = FileNameOf(real);
    auto failure = [&](const char* what, int error) {
        return FileResult::Failure("\"" + name + "\" " + what + ": " + ErrorText(error) + ".");
    };

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt) {
        // Hidden, and short enough for the folder's name limit however long the target's is.
        temporary = prefix + "." + realName.substr(0, kKeptNameChars) + ".tmp" +
                    std::to_string(::getpid()) + "_" +
                    std::to_string(temporaryCounter.fetch_add(1));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure("cannot be written", errno);
    }
    if (fd < 0)
        return failure("cannot be written", EEXIST);

    int error = 0;
    if (target.exists && ::fchmod(fd, target.permissions) != 0)
        error = errno;
    if (error == 0 && !WriteFully(fd, bytes))
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), real.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failure("cannot be written", error);
    }
    SyncFolder(folder);
    return FileResult::Success();
}

} // namespace crt
