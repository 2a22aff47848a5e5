#pragma once

#include "platform/crt/FileResult.h"

#include <cstddef>
#include <string>

namespace crt {

// Reads a whole file that comes from outside (a user's program, curve or preset file).
//
// Only a regular file is read (a folder, FIFO or device is refused without blocking on it), and
// only up to maxBytes: a larger file is refused before anything is allocated for it. A read error
// part-way is a failure, never a short success. Thread: any; touches no shared state.
class RegularFileReader {
public:
    // On success `out` holds the file's bytes; on failure `out` is left as it was.
    static FileResult ReadAll(const std::string& path, size_t maxBytes, std::string& out);
};

// The last component of a path, for messages ("kick.vl" of "/home/a/kick.vl").
std::string FileNameOf(const std::string& path);

// The C library's text for an errno value, safe on any thread.
std::string ErrorText(int error);

} // namespace crt
