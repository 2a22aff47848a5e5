#include "plugin/VersionInfo.h"

VersionInfo::VersionInfo()
{
    shortVersion = product + " " + std::to_string(kMajor) + "." + std::to_string(kMinor);
    fullVersion = product + " " + kVersionText + " FREE";
    longVersion = maker + " " + product + " Version " + kVersionText + " FREE";
}
