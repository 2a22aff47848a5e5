#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace Vorelan {

// Time-stamped copies of a file about to be overwritten (the program file selector makes one
// before every save). Thread: GUI; touches no instrument state.

// Local time as "YYYYMMDD_hhmmss": the year with as many digits as it has, every later field
// with two ("20251219_143005").
std::string MakeFileTimeStamp();
std::string MakeFileTimeStamp(const std::tm& localTime);

// Where the copy of `path` goes: the path up to the extension's '.', "_", the stamp, then the
// '.' and at most three more characters of the extension ("kick.vl" -> "kick_<stamp>.vl",
// "a.jpeg" -> "a_<stamp>.jpe"). Only the file's own name is searched for the '.', and a name's
// leading '.' starts no extension; a name without an extension gets "<path>_<stamp>". Empty for
// a path that names no file (empty, or ending in '/'). `attempt` > 0 adds "_<attempt>" after the
// stamp, for a name already taken. A file name that would pass maxNameBytes (the folder's limit)
// has its stem shortened to fit, never splitting a UTF-8 character; empty when even an empty
// stem would not fit.
std::string BackupFileName(std::string_view path, std::string_view stamp, int attempt = 0,
                           size_t maxNameBytes = 255);

// The outcome of a backup: its path, or why none was made.
struct FileBackup {
    std::string path;           // the copy; empty when none was made
    bool nameShortened = false; // the file's stem was shortened to make the name fit
    std::string failure;        // why no copy was made ("there is no room for it: ...")
};

// BackupFileWithTimeStamp with its reasons; the name is fitted to the folder's name limit.
FileBackup BackupFile(const std::string& path, const std::tm& localTime);

// Copies the regular file at `path` byte for byte next to it, under BackupFileName with the
// current (or given) local time, and returns the copy's path. Never overwrites: when the name is
// taken (a second backup within one second) the next free "_1", "_2", ... is used. The copy gets
// the file's permission bits; a name too long for the folder gets a shortened stem. Returns "" and
// leaves no partial copy when there is no such regular file or the copy cannot be written whole.
std::string BackupFileWithTimeStamp(const std::string& path);
std::string BackupFileWithTimeStamp(const std::string& path, const std::tm& localTime);

} // namespace Vorelan
