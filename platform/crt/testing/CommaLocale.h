#pragma once

#include <clocale>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace crt_testing {

// Sets a C locale whose decimal point is a comma: an installed one, or German compiled with
// localedef into a temporary folder. False when neither is possible.
inline bool SetCommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name) != nullptr)
            return true;
    const std::string folder = ::testing::TempDir() + "gw_locale_" + std::to_string(getpid());
    const std::string command = "mkdir -p '" + folder + "' && localedef -c -i de_DE -f UTF-8 '" +
                                folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    setenv("LOCPATH", folder.c_str(), 1);
    const bool set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    return set;
}

} // namespace crt_testing
