#include "engine/core/SimdLevel.h"

namespace Vorelan {

namespace detail {
constinit std::atomic<int> activeSimdLevel{static_cast<int>(SimdLevel::kBaseline)};
} // namespace detail

namespace {

// The cap LimitSimdLevel set, kept apart so that it holds whichever runs first at load: a cap set
// by another file's initializer before the detection below would otherwise be overwritten.
constinit std::atomic<int> levelCap{static_cast<int>(SimdLevel::kAvx2Fma)};

SimdLevel Detect() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return SimdLevel::kAvx2Fma;
#endif
    return SimdLevel::kBaseline;
}

// At load, so the audio thread never meets a first-use guard; the active level starts uncapped.
const SimdLevel detectedLevel = [] {
    const SimdLevel level = Detect();
    const int cap = levelCap.load(std::memory_order_relaxed);
    const int detected = static_cast<int>(level);
    detail::activeSimdLevel.store(detected < cap ? detected : cap, std::memory_order_relaxed);
    return level;
}();

} // namespace

SimdLevel DetectedSimdLevel() noexcept
{
    return detectedLevel;
}

void LimitSimdLevel(SimdLevel level) noexcept
{
    // Detect, not detectedLevel: this may run before that is made.
    const int detected = static_cast<int>(Detect());
    const int cap = static_cast<int>(level);
    levelCap.store(cap, std::memory_order_relaxed);
    detail::activeSimdLevel.store(detected < cap ? detected : cap, std::memory_order_relaxed);
}

} // namespace Vorelan
