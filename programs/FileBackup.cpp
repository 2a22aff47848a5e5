/*
 * Makes a time-stamped copy of a file beside it before the file is overwritten. BackupFile opens
 * the source once and checks that it is a regular file. It then reads the folder's name-length
 * limit and tries BackupFileName for attempts 0, 1, 2 and so on, creating each name exclusively
 * until one is free. The bytes go through CopyAll and are synced before success is reported. Any
 * failure while writing removes the partial copy and returns a reason string; both
 * BackupFileWithTimeStamp overloads reduce the result to its path.
 */
#include "programs/FileBackup.h"

#include "platform/crt/RegularFileReader.h"
#include "platform/crt/SaveTarget.h"
#include "platform/crt/ScopedDescriptor.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorelan {

namespace {

// Bounds the search for a free name to 1000 attempts for one stamp.
constexpr int kMaxAttempts = 1000;    // backups of one file within one second
constexpr size_t kExtensionChars = 4; // the '.' and up to three characters

// Reads until end of file, retrying reads and writes interrupted by EINTR and looping over short
// writes. A write that returns 0 counts as failure, so the inner loop cannot spin. After a false
// return the caller reads errno.
bool CopyAll(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

} // namespace

std::string MakeFileTimeStamp(const std::tm& t)
{
    // 64 bytes hold any int year plus the fixed fields, and snprintf truncates rather than
    // overflowing.
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%d%02d%02d_%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return stamp;
}

std::string MakeFileTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    // localtime_r fills a tm owned by the caller instead of shared static storage.
    std::tm local{};
    ::localtime_r(&now, &local);
    return MakeFileTimeStamp(local);
}

std::string BackupFileName(std::string_view path, std::string_view stamp, int attempt,
                           size_t maxNameBytes)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    // An empty path, or one ending in '/', names no file and gives an empty result.
    if (nameStart >= path.size())
        return {};
    size_t dot = path.find_last_of('.');
    // A '.' at or before nameStart is either in a folder name or is a hidden file's leading dot;
    // neither starts an extension.
    if (dot == std::string_view::npos || dot <= nameStart)
        dot = path.size(); // no extension (or only a hidden file's leading '.')
    std::string tail("_");
    tail.append(stamp);
    if (attempt > 0)
        tail.append("_").append(std::to_string(attempt));
    if (dot < path.size())
        tail.append(path.substr(dot, kExtensionChars));

    std::string_view stem = path.substr(nameStart, dot - nameStart);
    if (stem.size() + tail.size() > maxNameBytes) {
        if (tail.size() >= maxNameBytes)
            return {};
        // Here keep is below stem.size(), because the combined length exceeds the limit, so
        // stem[keep] is a valid byte. The loop backs up while that byte is a UTF-8 continuation
        // byte. For example, "éé" (4 bytes) with keep 3 backs up to 2, leaving "é".
        size_t keep = maxNameBytes - tail.size();
        while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
            --keep; // not inside a UTF-8 character
        if (keep == 0)
            return {};
        stem = stem.substr(0, keep);
    }
    return std::string(path.substr(0, nameStart)).append(stem).append(tail);
}

std::string BackupFileWithTimeStamp(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return BackupFileWithTimeStamp(path, local);
}

std::string BackupFileWithTimeStamp(const std::string& path, const std::tm& localTime)
{
    return BackupFile(path, localTime).path;
}

FileBackup BackupFile(const std::string& path, const std::tm& localTime)
{
    FileBackup result;
    auto failed = [&](std::string why) {
        result.failure = std::move(why);
        return result;
    };
    // Probing with the stamp "x" checks only that the path names a file, whatever the real stamp.
    if (BackupFileName(path, "x").empty())
        return failed("the path names no file");
    // O_NONBLOCK keeps open from waiting on a FIFO before the regular-file check can reject it.
    crt::ScopedDescriptor source(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (source.Get() < 0)
        return failed("it cannot be read: " + crt::ErrorText(errno));
    struct stat info {};
    if (::fstat(source.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return failed("it is not a regular file");

    const std::string folder = crt::FolderOf(path);
    const long folderLimit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf returns −1 on error or when there is no limit; 255 is used then.
    const size_t maxNameBytes = folderLimit > 0 ? static_cast<size_t>(folderLimit) : 255;
    const std::string stamp = MakeFileTimeStamp(localTime);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        std::string backup = BackupFileName(path, stamp, attempt, maxNameBytes);
        if (backup.empty())
            return failed("no backup name fits in the folder");
        // Exclusive: an earlier backup, or anything planted under the name, stays untouched.
        crt::ScopedDescriptor copy(::open(backup.c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                          info.st_mode & 0777));
        // EEXIST also covers a symlink planted under the name, because of O_EXCL with O_NOFOLLOW;
        // the next attempt number is tried.
        if (copy.Get() < 0) {
            if (errno == EEXIST)
                continue;
            return failed("it cannot be made: " + crt::ErrorText(errno));
        }
        int error = 0;
        // fchmod sets the permission bits again because the umask may have reduced the mode passed
        // to open. fsync makes sure the data reaches the disk before success is reported.
        if (::fchmod(copy.Get(), info.st_mode & 0777) != 0 || !CopyAll(source.Get(), copy.Get()) ||
            ::fsync(copy.Get()) != 0)
            error = errno;
        // An error from close counts too, but only when no earlier error was recorded, so the
        // first cause is the one reported.
        if (!copy.Close() && error == 0)
            error = errno;
        if (error != 0) {
            ::unlink(backup.c_str());
            return failed(error == ENOSPC || error == EFBIG || error == EDQUOT
                              ? "there is no room for it: " + crt::ErrorText(error)
                              : "it cannot be written: " + crt::ErrorText(error));
        }
        // The name counts as shortened when it differs from the name built with no length limit.
        result.nameShortened = backup != BackupFileName(path, stamp, attempt, SIZE_MAX);
        result.path = std::move(backup);
        return result;
    }
    return failed("every backup name for this second is taken");
}

} // namespace Vorelan
