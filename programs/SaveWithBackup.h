#pragma once

#include "platform/crt/FileResult.h"

#include <ctime>
#include <functional>
#include <string>

namespace Vorelan {

// A save that replaces a file only once a copy of the old one is kept.
//
// First the target is checked (crt::SaveTarget): a write-protected file, a dangling link or a
// folder that cannot be written is refused before anything is touched. An existing file is then
// copied under its time-stamped backup name beside the file the path leads to (through any
// symbolic link); when no copy can be made (no room, no name that fits), the file is not replaced
// and the result says why. Only then does `write` run with the path as chosen. A backup whose
// name had to be shortened is named in a note on success.
// Thread: GUI; touches no instrument state beyond what `write` does.
class SaveWithBackup {
public:
    using Writer = std::function<crt::FileResult(const std::string& path)>;

    static crt::FileResult Save(const std::string& path, const Writer& write);
    static crt::FileResult Save(const std::string& path, const Writer& write,
                                const std::tm& localTime);
};

} // namespace Vorelan
