#include "engine/core/SimdLevel.h"

#include <atomic>

namespace Vorelan {

namespace {

SimdLevel Detect() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return SimdLevel::kAvx2Fma;
#endif
    return SimdLevel::kBaseline;
}

// At load, so the audio thread never meets a first-use guard.
const SimdLevel detectedLevel = Detect();
std::atomic<int> limit{static_cast<int>(SimdLevel::kAvx2Fma)};

} // namespace

SimdLevel DetectedSimdLevel() noexcept
{
    return detectedLevel;
}

SimdLevel ActiveSimdLevel() noexcept
{
    const int detected = static_cast<int>(DetectedSimdLevel());
    const int cap = limit.load(std::memory_order_relaxed);
    return static_cast<SimdLevel>(detected < cap ? detected : cap);
}

void LimitSimdLevel(SimdLevel level) noexcept
{
    limit.store(static_cast<int>(level), std::memory_order_relaxed);
}

} // namespace Vorelan
