#pragma once

#include <cstdint>

// A colour as four 0-255 channels; packed into a pixel as (A << 24) + (R << 16) + (G << 8) + B.
struct IArgbColour {
    int A = 255;
    int R = 0;
    int G = 0;
    int B = 0;

    constexpr IArgbColour() = default;
    constexpr IArgbColour(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

    // Channels are cut to 0..255 when packed.
    constexpr uint32_t Packed() const noexcept
    {
        return (Clip(A) << 24) | (Clip(R) << 16) | (Clip(G) << 8) | Clip(B);
    }
    static constexpr IArgbColour FromPacked(uint32_t argb) noexcept
    {
        return {static_cast<int>(argb >> 24), static_cast<int>((argb >> 16) & 255),
                static_cast<int>((argb >> 8) & 255), static_cast<int>(argb & 255)};
    }
    constexpr bool operator==(const IArgbColour&) const = default;

private:
    static constexpr uint32_t Clip(int v) noexcept
    {
        return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
};

using IColor = IArgbColour;
