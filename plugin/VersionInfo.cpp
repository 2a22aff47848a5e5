#include "plugin/VersionInfo.h"

VersionInfo::VersionInfo()
{
    const std::string numbers = std::to_string(kMajor) + "." + std::to_string(kMinor) + "." +
                                std::to_string(kPatch) + "." + std::to_string(kBuild);
    shortVersion = product + " " + std::to_string(kMajor) + "." + std::to_string(kMinor);
    fullVersion = product + " " + numbers + " FREE";
    longVersion = maker + " " + product + " Version " + numbers + " FREE";
}
