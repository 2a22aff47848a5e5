/*
 * Saves a file only once its current version is copied aside: the first Save takes the present
 * local time for the backup's stamp, and the second checks the target, copies an existing file and
 * only then runs the writer.
 */
#include "programs/SaveWithBackup.h"

#include "platform/crt/RegularFileReader.h"
#include "platform/crt/SaveTarget.h"
#include "programs/FileBackup.h"

namespace Vorelan {

crt::FileResult SaveWithBackup::Save(const std::string& path, const Writer& write)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return Save(path, write, local);
}

crt::FileResult SaveWithBackup::Save(const std::string& path, const Writer& write,
                                     const std::tm& localTime)
{
    crt::SaveTarget target;
    crt::FileResult checked = crt::SaveTarget::Resolve(path, target);
    if (!checked)
        return checked;
    // A new file needs no backup and is written straight away.
    if (!target.exists)
        return write(path);

    const FileBackup backup = BackupFile(target.path, localTime);
    std::string name("\"");
    name.append(crt::FileNameOf(path)).append("\"");
    // An empty backup path means no copy exists, so the writer is never called and the old file
    // stays.
    if (backup.path.empty())
        return crt::FileResult::Failure(name + " was not replaced: no backup copy of it could be " +
                                        "made (" + backup.failure + ").");
    crt::FileResult written = write(path);
    if (written && backup.nameShortened)
        return crt::FileResult::SuccessWithNote(
            "Saved " + name + "; the earlier version is kept as \"" + crt::FileNameOf(backup.path) +
            "\", its name shortened to fit.");
    return written;
}

} // namespace Vorelan
