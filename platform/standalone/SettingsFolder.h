#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where the standalone program keeps "settings.ini": $XDG_CONFIG_HOME/GroxWenlo, else
// $HOME/.config/GroxWenlo, else the account's home from the user database. Relative or empty
// values do not count (a relative XDG_CONFIG_HOME is invalid by the XDG rules).
class SettingsFolder {
public:
    static constexpr const char* kFolderName = "GroxWenlo";

    struct Environment {
        std::string xdgConfigHome; // $XDG_CONFIG_HOME, empty when unset
        std::string home;          // $HOME, empty when unset
        std::string accountHome;   // the user database's home of the real user, empty when none
    };

    // The environment of this process. Thread: any (reads the environment, which nobody sets).
    static Environment FromProcess();

    // The folder, or nothing when no home can be found.
    static std::optional<std::filesystem::path> Find(const Environment& environment);
};
