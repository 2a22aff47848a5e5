#pragma once

// How a control's drawing combines with what lies below: a method and a weight (0..1).
struct IBlend {
    enum Method {
        kBlendNone = 0,       // by the source's alpha
        kBlendClobber = 1,    // plain copy
        kBlendAdd = 2,        // add, by the source's alpha
        kBlendColorDodge = 3, // colour dodge, by the source's alpha
    };

    Method method = kBlendNone;
    float weight = 1.0f;

    constexpr IBlend() = default;
    constexpr IBlend(Method m, float w = 1.0f) : method(m), weight(w) {}

    // The drawing routines' mode for the method: 65536, 0, 65537, 65538.
    constexpr int LiceMode() const noexcept
    {
        switch (method) {
        case kBlendClobber:
            return 0;
        case kBlendAdd:
            return 0x10001;
        case kBlendColorDodge:
            return 0x10002;
        case kBlendNone:
        default:
            return 0x10000;
        }
    }
};

// Greyed-out controls draw at this weight.
inline constexpr float kGrayedWeight = 0.25f;
