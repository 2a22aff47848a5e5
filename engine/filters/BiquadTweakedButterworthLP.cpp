/*
 * Instantiates the double low-pass once here, which the header's extern template declaration
 * relies on.
 */
#include "engine/filters/BiquadTweakedButterworthLP.h"

namespace Vorelan {

template class BiquadTweakedButterworthLP<double>;

} // namespace Vorelan
