#pragma once

#include <cstdlib>

namespace crt::testing {

// The one switch that tells a test holding pinned data to regenerate it after an intended change
// (GW_REGENERATE=1): it writes its data file anew, or prints the constants to paste into its
// source, and skips instead of checking.
inline bool RegenerateRequested()
{
    const char* flag = std::getenv("GW_REGENERATE");
    return flag != nullptr && flag[0] == '1';
}

} // namespace crt::testing
