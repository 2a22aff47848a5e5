/*
 * Gathers three candidate locations from the process and picks the first absolute one.
 * XDG_CONFIG_HOME is used directly as the parent of the folder. The two home directories get
 * ".config" added before the folder name.
 */
#include "platform/standalone/SettingsFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): nothing sets it
    return value != nullptr ? value : "";
}

bool IsAbsolute(const std::string& path)
{
    // A path counts as absolute here only if it starts with '/'. Empty and relative values fail
    // this test and are skipped.
    return !path.empty() && path.front() == '/';
}

} // namespace

SettingsFolder::Environment SettingsFolder::FromProcess()
{
    Environment environment;
    environment.xdgConfigHome = EnvironmentValue("XDG_CONFIG_HOME");
    environment.home = EnvironmentValue("HOME");
    // sysconf can return -1 when there is no fixed limit; a 16384-byte buffer is used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // Looks up the real user, not the effective one. The account home stays empty on any failure
    // or when there is no entry.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr)
        environment.accountHome = found->pw_dir;
    return environment;
}

std::optional<std::filesystem::path> SettingsFolder::Find(const Environment& environment)
{
    if (IsAbsolute(environment.xdgConfigHome))
        return std::filesystem::path(environment.xdgConfigHome) / kFolderName;
    for (const std::string* home : {&environment.home, &environment.accountHome})
        if (IsAbsolute(*home))
            return std::filesystem::path(*home) / ".config" / kFolderName;
    return std::nullopt;
}
