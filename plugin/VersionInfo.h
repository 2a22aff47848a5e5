#pragma once

#include <cstdint>
#include <string>

// The instrument's version texts, composed once at construction.
struct VersionInfo {
    static constexpr int kMajor = 1;
    static constexpr int kMinor = 8;
    static constexpr int kPatch = 3;
    static constexpr int kBuild = 4880;

    VersionInfo();

    int32_t reserved = 0;
    std::string edition = "Free Version";
    std::string maker = "Vorelan";
    std::string shortVersion; // "Grox::Wenlo 1.8"
    std::string fullVersion;  // "Grox::Wenlo 1.8.3.4880 FREE"
    std::string longVersion;  // "Vorelan Grox::Wenlo Version 1.8.3.4880 FREE"
    std::string product = "Grox::Wenlo";
    int32_t code = 0x6172746F; // 'arto'
};
