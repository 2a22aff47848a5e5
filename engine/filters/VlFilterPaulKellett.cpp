#include "engine/filters/VlFilterPaulKellett.h"

namespace Vorelan {

void VlFilterPaulKellett::Reset() noexcept
{
    stage1 = stage2 = stage3 = stage4 = 0.0;
    ForgetMapping(); // the mapping follows where the cutoff has been: a reset starts it afresh
}

} // namespace Vorelan
