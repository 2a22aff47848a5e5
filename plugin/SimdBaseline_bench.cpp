#include "engine/core/SimdLevel.h"

#include <cstdlib>

// GW_SIMD_BASELINE=1 in the environment runs every benchmark of this binary on the baseline
// (SSE2) kernels, so that a machine with AVX2 measures both paths:
//   GW_SIMD_BASELINE=1 gw_plugin_bench --benchmark_filter=...
namespace {

const bool limitedToBaseline = [] {
    const char* value = std::getenv("GW_SIMD_BASELINE");
    const bool baseline = value != nullptr && value[0] == '1';
    if (baseline)
        Vorelan::LimitSimdLevel(Vorelan::SimdLevel::kBaseline);
    return baseline;
}();

} // namespace
