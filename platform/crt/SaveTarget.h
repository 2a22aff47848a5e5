#pragma once

#include "platform/crt/FileResult.h"

#include <string>

namespace crt {

// Where a save to a path really lands, and whether it may, decided before anything is written.
//
// A symbolic link is followed to the file it names (the link stays a link). A file with more
// than one hard link must be written in place, or the save would split it from its other names.
// Refused, with the reason: an empty or folder path, a dangling or looping link, anything but a
// regular file, a file without write permission for this process (checked on its mode bits, so
// that a privileged process refuses it too), and a folder that does not exist or cannot be
// written (for a new file, or for a file replaced by rename). Thread: any; touches no shared
// state.
struct SaveTarget {
    std::string path;            // the file to write: `path` with every symbolic link followed
    bool exists = false;         // a regular file is there now
    bool hardLinked = false;     // it has other names too: write in place
    unsigned permissions = 0666; // its permission bits when it exists

    static FileResult Resolve(const std::string& path, SaveTarget& out);
};

// The folder part of a path ("." for a bare name, "/" for a name at the root).
std::string FolderOf(const std::string& path);

} // namespace crt
