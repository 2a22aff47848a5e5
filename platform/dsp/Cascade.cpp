/*
 * A cascade's response is the product of each section's response at the same w.
 */
#include "platform/dsp/Cascade.h"

namespace Dsp {

std::complex<double> Cascade::Response(double w) const noexcept
{
    std::complex<double> h = 1.0;
    for (int i = 0; i < numStages; ++i)
        h *= stage[i].Response(w);
    return h;
}

} // namespace Dsp
