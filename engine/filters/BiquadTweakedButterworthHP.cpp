/*
 * Instantiates the double high-pass once here, which the header's extern template declaration
 * relies on.
 */
#include "engine/filters/BiquadTweakedButterworthHP.h"

namespace Vorelan {

template class BiquadTweakedButterworthHP<double>;

} // namespace Vorelan
