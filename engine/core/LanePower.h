#pragma once

namespace Vorelan {

// base^exponent and base^-exponent as the kernels' PowerLanes gives them on the two-lane
// baseline, bit for bit: for scalar code whose values must match those lanes. A base in (0, 1]
// and a positive exponent; powers below e^-708 come out as that value.
struct LanePowers {
    double power = 1.0;
    double inverse = 1.0;
};
LanePowers LanePower(double base, double exponent) noexcept;

} // namespace Vorelan
