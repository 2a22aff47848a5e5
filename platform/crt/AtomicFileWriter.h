#pragma once

#include "platform/crt/FileResult.h"

#include <string>
#include <string_view>

namespace crt {

// Replaces a file's contents so that it is never seen half-written.
//
// The bytes go to a new temporary file in the target's folder, which is written, synced and then
// renamed over the target. On any failure (folder missing or read-only, disk full, a write or the
// sync failing) the temporary file is removed and the target stays as it was. An existing
// target's permission bits carry over; a new file gets the usual ones (0666 less the umask).
// Links are kept (SaveTarget): a symbolic link is followed and the file it names is replaced in
// its own folder; a file with several hard links is written in place, its room reserved first
// so that a full disk leaves it unchanged. A write-protected file, a dangling link or a folder
// that cannot be written is refused with the reason.
// Thread: any; touches no shared state.
class AtomicFileWriter {
public:
    static FileResult Write(const std::string& path, std::string_view bytes);
};

} // namespace crt
