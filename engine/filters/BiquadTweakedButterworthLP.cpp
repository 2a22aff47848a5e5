#include "engine/filters/BiquadTweakedButterworthLP.h"

#include <cmath>

namespace Vorelan {

template <typename Sample> void BiquadTweakedButterworthLP<Sample>::Reset() noexcept
{
    x = x1 = x2 = y = y1 = y2 = Sample(0);
    a0 = a1 = a2 = b1 = b2 = Sample(0);
    designValid = false;
}

template class BiquadTweakedButterworthLP<double>;

} // namespace Vorelan
