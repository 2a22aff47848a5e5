#pragma once

#include <string_view>

// The framework's host codes, found from the product and vendor strings a VST 2.4 host reports.
// 0 means unknown. The codes are the ones IPlugBase::HostId carries (1 Reaper ... 30 OpenMPT).
class VstHostIdentity {
public:
    static constexpr int kUnknown = 0;
    static constexpr int kReaper = 1;
    static constexpr int kArdour = 28;

    // Case-insensitive match of known names within the product string, then the vendor string.
    static int HostCodeFromNames(std::string_view product, std::string_view vendor) noexcept;
};
