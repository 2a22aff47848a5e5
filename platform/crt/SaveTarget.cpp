/*
 * Decides where a save to a path lands and whether it may happen, without writing anything.
 * Resolve rejects an empty name and the names "." and "..", and follows a symbolic link with
 * realpath. It then stats the result: a missing file needs only a writable folder, while an
 * existing one must be a regular file that is not write-protected. Its link count and mode bits
 * fill the SaveTarget, and its folder is checked unless it is hard-linked. Each refusal comes back
 * as a FileResult whose message names the file; `out` is assigned only on success.
 */
#include "platform/crt/SaveTarget.h"

#include "platform/crt/RegularFileReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace crt {

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// What a link points at, as written in it (for messages).
std::string LinkText(const std::string& path)
{
    char buffer[PATH_MAX];
    // One byte is held back so that the count never fills the buffer. readlink adds no terminator,
    // so the length n builds the string, and a failure gives an empty text.
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

// The permission bits alone decide for the superuser, who passes every access check: a file
// nobody may write is write-protected for it too.
bool IsWriteProtected(const std::string& path, const struct stat& info)
{
    if (::geteuid() == 0)
        return (info.st_mode & 0222) == 0;
    // Only EACCES counts as write-protected; any other access failure returns false here and is
    // left to later steps.
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

FileResult CheckFolder(const std::string& file)
{
    const std::string folder = FolderOf(file);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return FileResult::Failure("The folder " + Quoted(folder) + " does not exist.");
    // Creating or replacing an entry needs both write and search permission on the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return FileResult::Failure("The folder " + Quoted(folder) +
                                   " cannot be written to: " + ErrorText(errno) + ".");
    return FileResult::Success();
}

} // namespace

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // The slash is kept for a root entry: "/a" gives "/", and "dir/a" gives "dir".
    return path.substr(0, slash == 0 ? 1 : slash);
}

FileResult SaveTarget::Resolve(const std::string& path, SaveTarget& out)
{
    if (path.empty())
        return FileResult::Failure("No file was chosen.");
    const std::string name = FileNameOf(path);
    if (name.empty() || name == "." || name == "..")
        return FileResult::Failure(Quoted(path) + " is not a file name.");

    SaveTarget target;
    target.path = path;
    struct stat info {};
    // lstat sees the link itself, whereas the stat below follows it.
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(path.c_str(), nullptr), &std::free);
        if (resolved == nullptr) {
            // errno here is the one set by the failed realpath call, and it picks the message.
            if (errno == ELOOP)
                return FileResult::Failure(Quoted(name) + " is a link that leads back to itself.");
            return FileResult::Failure(
                Quoted(name) + " is a link to " + Quoted(LinkText(path)) + ", which " +
                (errno == ENOENT ? std::string("does not exist")
                                 : "cannot be reached: " + ErrorText(errno)) +
                "; nothing was saved.");
        }
        target.path = resolved.get();
    }

    // This stats the resolved path, so any link has already been followed; ENOENT means the save
    // creates a new file.
    if (::stat(target.path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return FileResult::Failure(Quoted(name) + " cannot be reached: " + ErrorText(errno) +
                                       ".");
        // A new file only needs its folder to exist and be writable.
        FileResult folder = CheckFolder(target.path);
        if (!folder)
            return folder;
        out = std::move(target);
        return FileResult::Success();
    }
    if (S_ISDIR(info.st_mode))
        return FileResult::Failure(Quoted(name) + " is a folder.");
    if (!S_ISREG(info.st_mode))
        return FileResult::Failure(Quoted(name) + " is not a regular file.");
    if (IsWriteProtected(target.path, info))
        return FileResult::Failure(Quoted(name) + " is write-protected; it was left as it is.");
    target.exists = true;
    // A file with several hard links skips the folder check below, since it is written in place
    // and not replaced by rename.
    target.hardLinked = info.st_nlink > 1;
    target.permissions = info.st_mode & 0777;
    if (!target.hardLinked) {
        FileResult folder = CheckFolder(target.path);
        if (!folder)
            return folder;
    }
    out = std::move(target);
    return FileResult::Success();
}

} // namespace crt
