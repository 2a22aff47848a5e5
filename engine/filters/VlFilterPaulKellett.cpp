#include "engine/filters/VlFilterPaulKellett.h"

#include <cmath>

namespace Vorelan {

void VlFilterPaulKellett::SetLift(double rate) noexcept
{
    lift = liftFall = 0.0;
    if (!(rate > 48000.0))
        return;
    // For a corner well below, the 44.1 kHz stage is R = (sin(w / 2) / sin(w44 / 2)) (rate /
    // 44100) times as loud as the mapped one at frequency f (w at the rate, w44 at 44.1 kHz). The
    // zero (1 - q z^-1) / (1 - q) matches R at 18 kHz, which keeps it within 0.25 dB up to 20 kHz:
    // q / (1 - q)^2 = (R^2 - 1) / (2 (1 - cos w)).
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kMatchedHz = 18000.0;
    const double w = 2.0 * kPi * kMatchedHz / rate;
    const double w44 = 2.0 * kPi * kMatchedHz / 44100.0;
    const double r = std::sin(w / 2.0) / std::sin(w44 / 2.0) * (rate / 44100.0);
    const double k = (r * r - 1.0) / (2.0 * (1.0 - std::cos(w)));
    const double b = 2.0 * k + 1.0;
    const double q = (b - std::sqrt(b * b - 4.0 * k * k)) / (2.0 * k);
    lift = q / (1.0 - q);
    // Fitted over corners at 88.2 to 192 kHz: the zero a high corner needs is lower.
    liftFall = lift * (0.34 + 0.52 * 44100.0 / rate);
}

void VlFilterPaulKellett::Reset() noexcept
{
    stage1 = stage2 = stage3 = stage4 = change2 = change3 = 0.0;
    ForgetMapping(); // the mapping follows where the cutoff has been: a reset starts it afresh
}

} // namespace Vorelan
