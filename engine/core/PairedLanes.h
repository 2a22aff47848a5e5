#pragma once

#include "engine/core/SimdLanes.h"

namespace Vorelan {

// Four doubles in two SSE2 registers, for the kernels' four-lane form on the x86-64 baseline.
// Each half runs the very operations a two-lane kernel runs, so every lane's value is the
// two-lane kernel's bit for bit; what the pair adds is that the two halves' recurrences (a
// filter's feedback, a rotation) run in one loop, where the processor overlaps them instead of
// waiting out one chain after the other. (The compiler's own 32-byte vectors do the same in
// principle but pass through memory without AVX.)
struct PairedMask {
    using M = decltype(SimdLanes<2>::V{} == SimdLanes<2>::V{}); // a comparison's lane mask
    M lo, hi;
};

struct PairedLanes {
    using V = SimdLanes<2>::V;
    V lo, hi;
};

// Loads and stores half by half: the whole pair through one copy would pass through the stack.
template <> inline __attribute__((always_inline)) PairedLanes LoadLanes(const double* p) noexcept
{
    return {LoadLanes<PairedLanes::V>(p), LoadLanes<PairedLanes::V>(p + 2)};
}

inline __attribute__((always_inline)) void StoreLanes(double* p, const PairedLanes& v) noexcept
{
    StoreLanes(p, v.lo);
    StoreLanes(p + 2, v.hi);
}

// Lane-wise operators on both halves, giving lanes or a mask; a double on either side stands in
// every lane. (Result is a type, which takes no parentheses.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VORELAN_PAIRED_OPERATOR(Result, op)                                                        \
    inline __attribute__((always_inline)) Result operator op(const PairedLanes& a,                 \
                                                             const PairedLanes& b) noexcept        \
    {                                                                                              \
        return {a.lo op b.lo, a.hi op b.hi};                                                       \
    }                                                                                              \
    inline __attribute__((always_inline)) Result operator op(const PairedLanes& a,                 \
                                                             double b) noexcept                    \
    {                                                                                              \
        const PairedLanes::V v = PairedLanes::V{} + b;                                             \
        return {a.lo op v, a.hi op v};                                                             \
    }                                                                                              \
    inline __attribute__((always_inline)) Result operator op(double a,                             \
                                                             const PairedLanes& b) noexcept        \
    {                                                                                              \
        const PairedLanes::V v = PairedLanes::V{} + a;                                             \
        return {v op b.lo, v op b.hi};                                                             \
    }
// NOLINTEND(bugprone-macro-parentheses)
VORELAN_PAIRED_OPERATOR(PairedLanes, +)
VORELAN_PAIRED_OPERATOR(PairedLanes, -)
VORELAN_PAIRED_OPERATOR(PairedLanes, *)
VORELAN_PAIRED_OPERATOR(PairedLanes, /)
VORELAN_PAIRED_OPERATOR(PairedMask, ==)
VORELAN_PAIRED_OPERATOR(PairedMask, !=)
VORELAN_PAIRED_OPERATOR(PairedMask, <)
VORELAN_PAIRED_OPERATOR(PairedMask, >)
VORELAN_PAIRED_OPERATOR(PairedMask, <=)
VORELAN_PAIRED_OPERATOR(PairedMask, >=)
#undef VORELAN_PAIRED_OPERATOR

inline __attribute__((always_inline)) PairedLanes operator-(const PairedLanes& a) noexcept
{
    return {-a.lo, -a.hi};
}

inline __attribute__((always_inline)) PairedLanes& operator+=(PairedLanes& a,
                                                              const PairedLanes& b) noexcept
{
    a = a + b;
    return a;
}

// Masks combine through the SSE2 operations (AndLanes and its kin), which keep them in vector
// registers.
inline __attribute__((always_inline)) PairedMask operator&(const PairedMask& a,
                                                           const PairedMask& b) noexcept
{
    return {AndLanes(a.lo, b.lo), AndLanes(a.hi, b.hi)};
}

inline __attribute__((always_inline)) PairedMask operator|(const PairedMask& a,
                                                           const PairedMask& b) noexcept
{
    return {OrLanes(a.lo, b.lo), OrLanes(a.hi, b.hi)};
}

inline __attribute__((always_inline)) PairedMask operator~(const PairedMask& a) noexcept
{
    return {~a.lo, ~a.hi};
}

// The SimdLanes.h helpers, half by half.
inline __attribute__((always_inline)) PairedLanes
SelectLanes(const PairedMask& mask, const PairedLanes& a, const PairedLanes& b) noexcept
{
    return {SelectLanes(mask.lo, a.lo, b.lo), SelectLanes(mask.hi, a.hi, b.hi)};
}

inline __attribute__((always_inline)) PairedLanes MaxLanes(const PairedLanes& a,
                                                           const PairedLanes& b) noexcept
{
    return {MaxLanes(a.lo, b.lo), MaxLanes(a.hi, b.hi)};
}

inline __attribute__((always_inline)) PairedLanes MinLanes(const PairedLanes& a,
                                                           const PairedLanes& b) noexcept
{
    return {MinLanes(a.lo, b.lo), MinLanes(a.hi, b.hi)};
}

inline __attribute__((always_inline)) bool AnySignSet(const PairedLanes& x) noexcept
{
    return AnySignSet(reinterpret_cast<PairedLanes::V>(reinterpret_cast<PairedMask::M>(x.lo) |
                                                       reinterpret_cast<PairedMask::M>(x.hi)));
}

inline __attribute__((always_inline)) PairedLanes AbsLanes(const PairedLanes& x) noexcept
{
    return {AbsLanes(x.lo), AbsLanes(x.hi)};
}

inline __attribute__((always_inline)) PairedMask AndLanes(const PairedMask& a,
                                                          const PairedMask& b) noexcept
{
    return a & b;
}

inline __attribute__((always_inline)) PairedMask OrLanes(const PairedMask& a,
                                                         const PairedMask& b) noexcept
{
    return a | b;
}

inline __attribute__((always_inline)) PairedMask AndNotLanes(const PairedMask& a,
                                                             const PairedMask& b) noexcept
{
    return {AndNotLanes(a.lo, b.lo), AndNotLanes(a.hi, b.hi)};
}

inline __attribute__((always_inline)) bool AllLanes(const PairedMask& mask) noexcept
{
    return AllLanes(AndLanes(mask.lo, mask.hi));
}

inline __attribute__((always_inline)) bool AnyLane(const PairedMask& mask) noexcept
{
    return AnyLane(OrLanes(mask.lo, mask.hi));
}

inline __attribute__((always_inline)) PairedMask FiniteLanes(const PairedLanes& x) noexcept
{
    return {FiniteLanes(x.lo), FiniteLanes(x.hi)};
}

} // namespace Vorelan
