#include "engine/filters/BiquadTweakedButterworthHP.h"

#include <cmath>

namespace Vorelan {

template <typename Sample> void BiquadTweakedButterworthHP<Sample>::Reset() noexcept
{
    x = x1 = x2 = y = y1 = y2 = Sample(0);
    a0 = a1 = a2 = b1 = b2 = Sample(0);
    designValid = false;
}

template class BiquadTweakedButterworthHP<double>;

} // namespace Vorelan
