#pragma once

#include <algorithm>

// A window rectangle in pixels: left and top inclusive, right and bottom exclusive.
struct IRECT {
    int L = 0;
    int T = 0;
    int R = 0;
    int B = 0;

    constexpr IRECT() = default;
    constexpr IRECT(int left, int top, int right, int bottom) : L(left), T(top), R(right), B(bottom)
    {
    }

    constexpr int W() const noexcept { return R - L; }
    constexpr int H() const noexcept { return B - T; }
    constexpr int MW() const noexcept { return (L + R) / 2; } // horizontal middle
    constexpr int MH() const noexcept { return (T + B) / 2; } // vertical middle
    constexpr bool Empty() const noexcept { return R <= L || B <= T; }

    constexpr bool Contains(int x, int y) const noexcept
    {
        return x >= L && x < R && y >= T && y < B;
    }
    constexpr bool Intersects(const IRECT& other) const noexcept
    {
        return !Empty() && !other.Empty() && L < other.R && other.L < R && T < other.B &&
               other.T < B;
    }
    // Empty (all zero) when they do not meet.
    constexpr IRECT Intersect(const IRECT& other) const noexcept
    {
        if (!Intersects(other)) {
            return {};
        }
        return {std::max(L, other.L), std::max(T, other.T), std::min(R, other.R),
                std::min(B, other.B)};
    }
    // The smallest rectangle holding both; an empty one does not count.
    constexpr IRECT Union(const IRECT& other) const noexcept
    {
        if (Empty()) {
            return other;
        }
        if (other.Empty()) {
            return *this;
        }
        return {std::min(L, other.L), std::min(T, other.T), std::max(R, other.R),
                std::max(B, other.B)};
    }
    constexpr bool operator==(const IRECT&) const = default;
};
