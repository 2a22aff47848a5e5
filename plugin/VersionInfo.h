#pragma once

#include <cstdint>
#include <string>

// The instrument's identity, written once: the names and version numbers every module and
// the instrument report are taken from here.
struct VersionInfo {
    static constexpr int kMajor = 1;
    static constexpr int kMinor = 8;
    static constexpr int kPatch = 3;
    static constexpr int kBuild = 4880;

    static constexpr const char* kMakerName = "Vorelan";
    static constexpr const char* kEffectName = "GroxWenlo 1.8.3 FREE"; // what hosts list
    static constexpr const char* kVersionText = "1.8.3.4880";          // the VST3 class version
    // 0x00MMmmpp: major, minor and patch, one byte each.
    static constexpr int32_t kVersionCode = (kMajor << 16) | (kMinor << 8) | kPatch;

    VersionInfo();

    int32_t reserved = 0;
    std::string edition = "Free Version";
    std::string maker = kMakerName;
    std::string shortVersion; // "Grox::Wenlo 1.8"
    std::string fullVersion;  // "Grox::Wenlo 1.8.3.4880 FREE"
    std::string longVersion;  // "Vorelan Grox::Wenlo Version 1.8.3.4880 FREE"
    std::string product = "Grox::Wenlo";
    int32_t code = 0x6172746F; // 'arto'
};
