#include "engine/filters/VlFilterPaulKellett.h"

namespace Vorelan {

void VlFilterPaulKellett::Reset() noexcept
{
    stage1 = stage2 = stage3 = stage4 = 0.0;
}

} // namespace Vorelan
