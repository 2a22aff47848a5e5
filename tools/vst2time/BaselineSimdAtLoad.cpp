// Linked into the timing copy of the VST 2.4 module: its voice kernels run on the x86-64
// baseline (SSE2) even where the processor has AVX2, so that one machine times both paths
// through a real host.
#include "engine/core/SimdLevel.h"

namespace {

const bool limitedAtLoad = [] {
    Vorelan::LimitSimdLevel(Vorelan::SimdLevel::kBaseline);
    return true;
}();

} // namespace
