#include "engine/oscillators/PolyBLEP.h"

#include "engine/core/SimdLevel.h"
#include "engine/oscillators/PolyBLEPLanes.h"

// The shapes are inline in the header: the voice takes up to six samples a frame. The vector
// kernels for runs are here, a call per block of frames.

namespace Vorelan {

#if GW_POLYBLEP_LANES

namespace {

template <typename V>
[[gnu::always_inline]] inline void AddShapesOf(int type, const PolyBLEP::Block& b) noexcept
{
    switch (type) {
    case PolyBLEP::kSine:
        polyblep_lanes::AddShapes<PolyBLEP::kSine, V>(b);
        break;
    case PolyBLEP::kTriangle:
        polyblep_lanes::AddShapes<PolyBLEP::kTriangle, V>(b);
        break;
    case PolyBLEP::kSquare:
        polyblep_lanes::AddShapes<PolyBLEP::kSquare, V>(b);
        break;
    case PolyBLEP::kRectangle:
        polyblep_lanes::AddShapes<PolyBLEP::kRectangle, V>(b);
        break;
    case PolyBLEP::kSawtooth:
        polyblep_lanes::AddShapes<PolyBLEP::kSawtooth, V>(b);
        break;
    default:
        break;
    }
}

void AddShapesBaseline(int type, const PolyBLEP::Block& b) noexcept
{
    AddShapesOf<SimdLanes<2>::V>(type, b);
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void AddShapesAvx2(int type, const PolyBLEP::Block& b) noexcept
{
    AddShapesOf<SimdLanes<4>::V>(type, b);
}
#endif

bool Wide() noexcept
{
#if defined(__x86_64__)
    return ActiveSimdLevel() == SimdLevel::kAvx2Fma;
#else
    return false;
#endif
}

} // namespace

int PolyBLEP::ShapeLanes() noexcept
{
    return Wide() ? 4 : 2;
}

void PolyBLEP::AddShapes(int type, const Block& block) noexcept
{
#if defined(__x86_64__)
    if (block.lanes == 4) {
        AddShapesAvx2(type, block);
        return;
    }
#endif
    AddShapesBaseline(type, block);
}

#else

int PolyBLEP::ShapeLanes() noexcept
{
    return 1;
}

void PolyBLEP::AddShapes(int, const Block&) noexcept {}

#endif

} // namespace Vorelan
