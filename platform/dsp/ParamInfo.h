#pragma once

namespace Dsp {

// What a parameter id means: its default and the mapping from a normalised control value
// (0..1) to its native value.
class ParamInfo {
public:
    constexpr ParamInfo(int id, double defaultValue) noexcept : id(id), defaultValue(defaultValue)
    {
    }

    // The description of an id; an unknown id gets one whose mapping is the identity.
    static const ParamInfo& ForId(int id) noexcept;

    int GetId() const noexcept { return id; }
    double GetDefaultValue() const noexcept { return defaultValue; }

    // Control value x (clamped to 0..1; NaN stays NaN) to native value:
    //   frequency, bandwidth in Hz: 10 * 2204^x Hz (10 .. 22040, logarithmic)
    //   Q, bandwidth in octaves:    2^(8x - 4)    (1/16 .. 16)
    //   gain:                       -24 + 48x dB
    //   ripple:                     0.001 + 11.999x dB
    //   sample rate, order:         set directly, x is returned as it is
    double ToNativeValue(double x) const noexcept;

private:
    int id = 0;                // Dsp::ParamId
    double defaultValue = 0.0; // native units
};

} // namespace Dsp
