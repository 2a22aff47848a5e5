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

#endif

// Out of line: the voice's render pass, inlined whole, would otherwise grow past the point
// where the compiler keeps its other loops inline.
template <int Type>
void PolyBLEP::AddRunPairOf(PolyBLEP& a, const double* incrementsA, PolyBLEP& b,
                            const double* incrementsB, double* out, int frames) noexcept
{
    int i = 0;
    if (a.RunsInLanes<Type>() && b.RunsInLanes<Type>()) {
        // AddRunOf's blocks for both voices, each block's shapes added a's first, as the two
        // runs one after the other add them to every frame.
        const int lanes = ShapeLanes();
        double phasesA[kPhaseBlock], phasesB[kPhaseBlock];
        // Above 48 kHz the corrections take the increments widened, as AddRunOf's do.
        const double scaleA = Type == kSine ? 1.0 : StepIncrementScale(a.sampleRate);
        const double scaleB = Type == kSine ? 1.0 : StepIncrementScale(b.sampleRate);
        double ta = a.phase, tb = b.phase;
        while (frames - i >= lanes) {
            const int n = std::min(kPhaseBlock, (frames - i) & -lanes);
            const double* dtsA = incrementsA + i;
            const double* dtsB = incrementsB + i;
            for (int j = 0; j < n; ++j) {
                phasesA[j] = ta;
                phasesB[j] = tb;
                ta = WrapPhase(ta + dtsA[j]);
                tb = WrapPhase(tb + dtsB[j]);
            }
            AddShapes(Type, a.BlockOf(phasesA, dtsA, out + i, lanes, n, scaleA));
            AddShapes(Type, b.BlockOf(phasesB, dtsB, out + i, lanes, n, scaleB));
            i += n;
        }
        a.phase = ta;
        b.phase = tb;
    }
    // The frames left (fewer than a step of lanes, or all of them) as the single runs take them;
    // a run of none changes nothing, and its set-up is left out (a block a multiple of the lanes).
    if (i < frames) {
        a.AddRunOf<Type>(incrementsA + i, out + i, frames - i);
        b.AddRunOf<Type>(incrementsB + i, out + i, frames - i);
    }
}

void PolyBLEP::AddRunPair(PolyBLEP& a, const double* incrementsA, PolyBLEP& b,
                          const double* incrementsB, double* out, int frames) noexcept
{
    if (a.type != b.type) {
        a.AddRun(incrementsA, out, frames);
        b.AddRun(incrementsB, out, frames);
        return;
    }
    switch (a.type) {
    case kSine:
        AddRunPairOf<kSine>(a, incrementsA, b, incrementsB, out, frames);
        break;
    case kTriangle:
        AddRunPairOf<kTriangle>(a, incrementsA, b, incrementsB, out, frames);
        break;
    case kSquare:
        AddRunPairOf<kSquare>(a, incrementsA, b, incrementsB, out, frames);
        break;
    case kRectangle:
        AddRunPairOf<kRectangle>(a, incrementsA, b, incrementsB, out, frames);
        break;
    case kSawtooth:
        AddRunPairOf<kSawtooth>(a, incrementsA, b, incrementsB, out, frames);
        break;
    default:
        a.AddRunOf<-1>(incrementsA, out, frames);
        b.AddRunOf<-1>(incrementsB, out, frames);
        break;
    }
}

#if !GW_POLYBLEP_LANES

int PolyBLEP::ShapeLanes() noexcept
{
    return 1;
}

void PolyBLEP::AddShapes(int, const Block&) noexcept {}

#endif

} // namespace Vorelan
