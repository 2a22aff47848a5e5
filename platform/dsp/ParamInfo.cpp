/*
 * Gives each parameter id a fixed description holding its default in native units. ForId picks the
 * description by a switch, and ToNativeValue turns a 0..1 control value into native units by that
 * id's curve.
 */
#include "platform/dsp/ParamInfo.h"

#include "platform/dsp/Params.h"

#include <cmath>

namespace Dsp {

namespace {

constexpr ParamInfo kSampleRate{idSampleRate, 44100.0};
constexpr ParamInfo kFrequency{idFrequency, 2000.0};
constexpr ParamInfo kQ{idQ, 1.0};
constexpr ParamInfo kBandwidth{idBandwidth, 1.0};
constexpr ParamInfo kBandwidthHz{idBandwidthHz, 1720.0};
constexpr ParamInfo kGain{idGain, -6.0};
constexpr ParamInfo kOrder{idOrder, 2.0};
constexpr ParamInfo kRipple{idRippleDb, 0.01};
// Its id of -1 makes ToNativeValue return x unchanged, through the id < 0 check.
constexpr ParamInfo kUnknown{-1, 0.0};

} // namespace

const ParamInfo& ParamInfo::ForId(int id) noexcept
{
    switch (id) {
    case idSampleRate:
        return kSampleRate;
    case idFrequency:
        return kFrequency;
    case idQ:
        return kQ;
    case idBandwidth:
        return kBandwidth;
    case idBandwidthHz:
        return kBandwidthHz;
    case idGain:
        return kGain;
    case idOrder:
        return kOrder;
    case idRippleDb:
        return kRipple;
    default:
        return kUnknown;
    }
}

double ParamInfo::ToNativeValue(double x) const noexcept
{
    // These ids take native values directly, so they skip the 0..1 clamp.
    if (id == idSampleRate || id == idOrder || id < 0)
        return x;
    // A NaN fails both comparisons and passes through unclamped.
    if (x < 0.0)
        x = 0.0;
    else if (x > 1.0)
        x = 1.0;
    switch (id) {
    case idFrequency:
    case idBandwidthHz:
        // Logarithmic: x = 0 gives 10 Hz, x = 1 gives 22040 Hz, and x = 0.5 gives about 469 Hz.
        return 10.0 * std::pow(2204.0, x);
    case idQ:
    case idBandwidth:
        // x = 0.5 gives 2^0 = 1, which is both defaults.
        return std::pow(2.0, 8.0 * x - 4.0);
    case idGain:
        return -24.0 + 48.0 * x;
    case idRippleDb:
        return 0.001 + 11.999 * x;
    default:
        return x;
    }
}

} // namespace Dsp
