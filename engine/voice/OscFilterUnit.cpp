#include "engine/voice/OscFilterUnit.h"

#include "engine/core/ChoiceIndex.h"
#include "engine/core/LaneDispatch.h"
#include "engine/core/SimdLevel.h"
#include "engine/filters/BiquadControlRate.h"
#include "engine/filters/BiquadLanes.h"
#include "engine/filters/CascadeLanes.h"
#include "engine/filters/FilterInput.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vorelan {

OscFilterUnit::OscFilterUnit()
{
    ConfigureModes();
}

// The filter pointers point into this unit's own banks, so a copy re-points them. The copy
// takes the state from the filters (the other's lanes give it back first) and holds no lanes.
OscFilterUnit::OscFilterUnit(const OscFilterUnit& other)
    : AudioProcessingUnit(Reclaimed(other)), leftTypeValue(other.leftTypeValue),
      rightTypeValue(other.rightTypeValue), balanceTarget(other.balanceTarget),
      balance(other.balance), bank1(other.bank1), bank2(other.bank2), leftSlot(other.leftSlot),
      rightSlot(other.rightSlot), leftResting(other.leftResting), rightResting(other.rightResting)
{
    leftFilter = &bank1.Slot(leftSlot);
    rightFilter = &bank2.Slot(rightSlot);
}

OscFilterUnit& OscFilterUnit::operator=(const OscFilterUnit& other)
{
    if (this != &other) {
        ForgetLanes(); // its filters are written over
        other.ReclaimLanes();
        AudioProcessingUnit::operator=(other);
        leftTypeValue = other.leftTypeValue;
        rightTypeValue = other.rightTypeValue;
        balanceTarget = other.balanceTarget;
        balance = other.balance;
        bank1 = other.bank1;
        bank2 = other.bank2;
        leftSlot = other.leftSlot;
        rightSlot = other.rightSlot;
        leftResting = other.leftResting;
        rightResting = other.rightResting;
        leftFilter = &bank1.Slot(leftSlot);
        rightFilter = &bank2.Slot(rightSlot);
    }
    return *this;
}

OscFilterUnit::~OscFilterUnit()
{
    ForgetLanes();
}

void OscFilterUnit::ForgetLanes() noexcept
{
    for (const LaneHold& hold : held)
        if (hold.keeper != nullptr)
            hold.keeper->Forget(hold.lane);
}

void OscFilterUnit::ConfigureModes() noexcept
{
    ReclaimLanes();
    for (OscFilterBank* bank : {&bank1, &bank2}) {
        bank->cascadeLowPass.SetMode(VlFilterPaulKellett::kLowPass);
        bank->cascadeHighPass.SetMode(VlFilterPaulKellett::kHighPass);
        bank->cascadeBandPass.SetMode(VlFilterPaulKellett::kBandPass);
    }
    leftSlot = 0;
    rightSlot = 3;
    leftFilter = &bank1.Slot(leftSlot);
    rightFilter = &bank2.Slot(rightSlot);
    leftTypeValue = 0.0;
    rightTypeValue = 0.75;
}

int OscFilterUnit::SlotForType(double x) noexcept
{
    // Range check before the conversion: NaN and far-out values are "any other index".
    switch (ChoiceIndexOrNone(x, 4)) {
    case 1:
    case 2:
        return 1;
    case 3:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
}

void OscFilterUnit::SelectLeftType(double x) noexcept
{
    ReclaimSide(0);
    leftTypeValue = x;
    leftSlot = SlotForType(x);
    leftFilter = &bank1.Slot(leftSlot);
}

void OscFilterUnit::SelectRightType(double x) noexcept
{
    ReclaimSide(1);
    rightTypeValue = x;
    rightSlot = SlotForType(x);
    rightFilter = &bank2.Slot(rightSlot);
}

namespace {

// The slot's filter called by its own type, so its sample step inlines here (the same filter
// leftFilter / rightFilter point at).
inline double ProcessSlot(OscFilterBank& bank, int slot, double input, double cutoff,
                          double resonance) noexcept
{
    switch (slot) {
    case 1:
        return bank.cascadeHighPass.Process(input, cutoff, resonance);
    case 2:
        return bank.cascadeBandPass.Process(input, cutoff, resonance);
    case 3:
        return bank.biquadHighPass.Process(input, cutoff, resonance);
    case 4:
        return bank.biquadLowPass.Process(input, cutoff, resonance);
    default:
        return bank.cascadeLowPass.Process(input, cutoff, resonance);
    }
}

template <typename Filter>
void RunFilter(Filter& filter, const double* input, const double* cutoff, double resonance,
               double* output, int frames) noexcept
{
    for (int i = 0; i < frames; ++i)
        output[i] = filter.Process(input[i], cutoff[i], resonance);
}

void RunSlot(OscFilterBank& bank, int slot, const double* input, const double* cutoff,
             double resonance, double* output, int frames) noexcept
{
    switch (slot) {
    case 1:
        return RunFilter(bank.cascadeHighPass, input, cutoff, resonance, output, frames);
    case 2:
        return RunFilter(bank.cascadeBandPass, input, cutoff, resonance, output, frames);
    case 3:
        return ProcessBiquadAtControlRate(bank.biquadHighPass, input, cutoff, resonance, output,
                                          frames);
    case 4:
        return ProcessBiquadAtControlRate(bank.biquadLowPass, input, cutoff, resonance, output,
                                          frames);
    default:
        return RunFilter(bank.cascadeLowPass, input, cutoff, resonance, output, frames);
    }
}

// The slot's filter at its steady state for a constant input: every cascade stage at the input
// (low-pass output the input, high- and band-pass 0); the Butterworth sections' histories at the
// input, their output histories at the input (low-pass) or 0 (high-pass).
void SettleSlot(OscFilterBank& bank, int slot, double input) noexcept
{
    const double x = FiniteOrZero(input);
    switch (slot) {
    case 1:
    case 2:
    case 0: {
        VlFilterPaulKellett& f = slot == 1   ? bank.cascadeHighPass
                                 : slot == 2 ? bank.cascadeBandPass
                                             : bank.cascadeLowPass;
        f.stage1 = f.stage2 = f.stage3 = f.stage4 = x;
        f.change2 = f.change3 = 0.0;
        return;
    }
    case 3: {
        auto& f = bank.biquadHighPass;
        f.x = f.x1 = f.x2 = x;
        f.y = f.y1 = f.y2 = 0.0;
        return;
    }
    case 4: {
        auto& f = bank.biquadLowPass;
        f.x = f.x1 = f.x2 = x;
        f.y = f.y1 = f.y2 = x;
        return;
    }
    default:
        return;
    }
}

// What a resting side's output reads: zeros, as many as a piece of several units holds.
constexpr double kRestingOutput[128] = {};

} // namespace

[[gnu::always_inline]] inline void OscFilterUnit::PrepareSides(double input) noexcept
{
    // Weight 1 - b on the left, b on the right; a settled balance holds its value exactly.
    const bool settled =
        balance.keep * balance.value + balance.take * balanceTarget == balance.value;
    const bool leftNeeded = !(settled && balance.value == 1.0);
    const bool rightNeeded = !(settled && balance.value == 0.0);
    if (leftNeeded && leftResting) {
        ReclaimSide(0);
        SettleSlot(bank1, leftSlot, input);
    }
    if (rightNeeded && rightResting) {
        ReclaimSide(1);
        SettleSlot(bank2, rightSlot, input);
    }
    leftResting = !leftNeeded;
    rightResting = !rightNeeded;
}

void OscFilterUnit::ProcessBlock(const double* input, const double* cutoff, double resonance,
                                 double* output, int frames) noexcept
{
    ReclaimLanes();
    constexpr int kPiece = 64;
    for (int start = 0; start < frames; start += kPiece) {
        const int n = frames - start < kPiece ? frames - start : kPiece;
        double left[kPiece];
        double right[kPiece];
        PrepareSides(input[start]);
        if (!leftResting)
            RunSlot(bank1, leftSlot, input + start, cutoff + start, resonance, left, n);
        if (!rightResting)
            RunSlot(bank2, rightSlot, input + start, cutoff + start, resonance, right, n);
        MixBalance(leftResting ? kRestingOutput : left, 1, rightResting ? kRestingOutput : right, 1,
                   output + start, n);
    }
}

[[gnu::always_inline]] inline void OscFilterUnit::MixBalance(const double* left, int leftStride,
                                                             const double* right, int rightStride,
                                                             double* output, int n) noexcept
{
    // At its fixed point the smoother stays put while the target holds: its steps are skipped,
    // the mix is the same.
    if (balance.keep * balance.value + balance.take * balanceTarget == balance.value) {
        const double b = balance.value;
        if ((b == 0.0 && rightResting) || (b == 1.0 && leftResting)) {
            // One side alone at full weight, the other resting: that side's output as it is
            // (the weighted sum adds a zero to it).
            const double* from = b == 0.0 ? left : right;
            const int stride = b == 0.0 ? leftStride : rightStride;
            for (int i = 0; i < n; ++i)
                output[i] = from[i * stride];
            return;
        }
        int i = 0;
#if defined(__SSE2__)
        // Two frames a register, each side's two gathered from its stride: the same operations.
        const __m128d leftGain = _mm_set1_pd(1.0 - b), rightGain = _mm_set1_pd(b);
        const double* l = left;
        const double* r = right;
        for (; i + 2 <= n; i += 2) {
            const __m128d ls = _mm_loadh_pd(_mm_load_sd(l), l + leftStride);
            const __m128d rs = _mm_loadh_pd(_mm_load_sd(r), r + rightStride);
            _mm_storeu_pd(output + i,
                          _mm_add_pd(_mm_mul_pd(leftGain, ls), _mm_mul_pd(rightGain, rs)));
            l += 2 * leftStride;
            r += 2 * rightStride;
        }
#endif
        for (; i < n; ++i)
            output[i] = (1.0 - b) * left[i * leftStride] + b * right[i * rightStride];
        return;
    }
    for (int i = 0; i < n; ++i) {
        const double b = balance.Next(balanceTarget);
        output[i] = (1.0 - b) * left[i * leftStride] + b * right[i * rightStride];
    }
}

namespace {

constexpr int kUnitsPiece = 128; // frames per pass over several units: a voice's chunk
static_assert(kUnitsPiece <= static_cast<int>(std::size(kRestingOutput)));

// What lanes without a section read: finite, and silent.
struct LaneFiller {
    double cutoff[kUnitsPiece];
    double input[kUnitsPiece];
};
constexpr LaneFiller MakeLaneFiller() noexcept
{
    LaneFiller filler{};
    for (double& c : filler.cutoff)
        c = 0.5;
    return filler;
}
constexpr LaneFiller kLaneFiller = MakeLaneFiller();

// out[i * 4 + j] = rows[j][i] for i below n: four rows into interleaved lanes, in one pass.
void InterleaveBaseline(const double* const* rows, double* __restrict out, int n) noexcept
{
    const double* __restrict r0 = rows[0];
    const double* __restrict r1 = rows[1];
    const double* __restrict r2 = rows[2];
    const double* __restrict r3 = rows[3];
    int i = 0;
#if defined(__SSE2__)
    // Two frames at a time as two 2 x 2 transposes in registers: half the loads and stores of
    // the element-wise copy.
    for (; i + 2 <= n; i += 2) {
        const __m128d a = _mm_loadu_pd(r0 + i); // a0 a1
        const __m128d b = _mm_loadu_pd(r1 + i);
        const __m128d c = _mm_loadu_pd(r2 + i);
        const __m128d d = _mm_loadu_pd(r3 + i);
        double* o = out + 4 * i;
        _mm_storeu_pd(o, _mm_unpacklo_pd(a, b)); // a0 b0
        _mm_storeu_pd(o + 2, _mm_unpacklo_pd(c, d));
        _mm_storeu_pd(o + 4, _mm_unpackhi_pd(a, b)); // a1 b1
        _mm_storeu_pd(o + 6, _mm_unpackhi_pd(c, d));
    }
#endif
    for (; i < n; ++i) {
        out[4 * i] = r0[i];
        out[4 * i + 1] = r1[i];
        out[4 * i + 2] = r2[i];
        out[4 * i + 3] = r3[i];
    }
}

#if defined(__x86_64__)
// The same, four frames at a time as a 4 x 4 transpose in registers: some half the instructions
// of the compiler's own vector form of the loop.
__attribute__((target("avx2,fma"))) void InterleaveAvx2(const double* const* rows, double* out,
                                                        int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d a = _mm256_loadu_pd(rows[0] + i); // a0 a1 a2 a3
        const __m256d b = _mm256_loadu_pd(rows[1] + i);
        const __m256d c = _mm256_loadu_pd(rows[2] + i);
        const __m256d d = _mm256_loadu_pd(rows[3] + i);
        const __m256d ab02 = _mm256_unpacklo_pd(a, b); // a0 b0 a2 b2
        const __m256d ab13 = _mm256_unpackhi_pd(a, b); // a1 b1 a3 b3
        const __m256d cd02 = _mm256_unpacklo_pd(c, d);
        const __m256d cd13 = _mm256_unpackhi_pd(c, d);
        double* o = out + 4 * i;
        _mm256_storeu_pd(o, _mm256_permute2f128_pd(ab02, cd02, 0x20)); // a0 b0 c0 d0
        _mm256_storeu_pd(o + 4, _mm256_permute2f128_pd(ab13, cd13, 0x20));
        _mm256_storeu_pd(o + 8, _mm256_permute2f128_pd(ab02, cd02, 0x31)); // a2 b2 c2 d2
        _mm256_storeu_pd(o + 12, _mm256_permute2f128_pd(ab13, cd13, 0x31));
    }
    for (; i < n; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = rows[j][i];
}
#endif

// out[i * 4 + j] = rows[j][i] for the first two rows only, two frames at a time: what the
// baseline reads of a narrow group (BaselineRunsFourLanes). The other two lanes of out are left
// as they are.
void InterleaveFirstTwo(const double* const* rows, double* __restrict out, int n) noexcept
{
    const double* __restrict r0 = rows[0];
    const double* __restrict r1 = rows[1];
    int i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2) {
        const __m128d a = _mm_loadu_pd(r0 + i);
        const __m128d b = _mm_loadu_pd(r1 + i);
        _mm_storeu_pd(out + 4 * i, _mm_unpacklo_pd(a, b));
        _mm_storeu_pd(out + 4 * i + 4, _mm_unpackhi_pd(a, b));
    }
#endif
    for (; i < n; ++i) {
        out[4 * i] = r0[i];
        out[4 * i + 1] = r1[i];
    }
}

void Interleave4(const double* const* rows, double* out, int n) noexcept
{
#if defined(__x86_64__)
    if (ActiveSimdLevel() == SimdLevel::kAvx2Fma) {
        InterleaveAvx2(rows, out, n);
        return;
    }
#endif
    InterleaveBaseline(rows, out, n);
}

constexpr int kLanes = 4; // lanes of a group, of either kind
constexpr int kMostGroups = (2 * OscFilterUnit::kMostUnits + kLanes - 1) / kLanes;

} // namespace

// A pass's cutoffs, inputs and outputs of the sections of one kind, interleaved by group: lane
// `at` is lane at % kLanes of group at / kLanes. Only for the pass: shared by every lane set.
struct OscFilterUnit::LaneRows {
    static constexpr int kFrames = kLanes * kUnitsPiece;
    // Where each lane's cutoffs and inputs come from.
    const double* cutoffRows[kMostGroups][kLanes];
    const double* inputRows[kMostGroups][kLanes];
    double cutoffs[kMostGroups][kFrames];
    double input[kMostGroups][kFrames];
    double output[kMostGroups][kFrames];

    // Group g's rows interleaved over n frames, lanes from `used` on silent.
    void Interleave(int g, int used, int n, bool wide) noexcept
    {
        const bool narrow = !wide && !BaselineRunsFourLanes(used);
        for (int lane = used; lane < (narrow ? 2 : kLanes); ++lane) {
            cutoffRows[g][lane] = kLaneFiller.cutoff;
            inputRows[g][lane] = kLaneFiller.input;
        }
        if (narrow) {
            InterleaveFirstTwo(cutoffRows[g], cutoffs[g], n);
            InterleaveFirstTwo(inputRows[g], input[g], n);
        } else {
            Interleave4(cutoffRows[g], cutoffs[g], n);
            Interleave4(inputRows[g], input[g], n);
        }
    }
};

// The sections of one kind in passes over several units, in groups of kLanes, whose lanes keep
// each section's state from pass to pass: a pass that places the same side of the same unit in
// the same lane again only renews its resonance. A lane taken by another side, or not placed in
// a pass (the kernels would run it silent), first writes its state back into its filter, as does
// a unit that takes its state back (ReclaimSide).
template <typename Lanes> struct OscFilterUnit::LaneSet final : OscFilterUnit::LaneKeeper {
    static_assert(Lanes::kLanes == kLanes);
    static constexpr int kMostLanes = kMostGroups * kLanes;

    // Only the groups in use are made: a small block would otherwise spend much of its pass
    // zeroing lane state it never runs.
    union {
        Lanes groups[kMostGroups];
    };
    static_assert(std::is_trivially_destructible_v<Lanes>);
    int made = 0;       // groups made so far
    int groupCount = 0; // groups of this pass
    int placed = 0;     // lanes placed in this pass
    int held = 0;       // lanes that may hold a side's state; none from here on
    // The hold of the side whose state each lane holds (a unit's held[side]), null for none.
    LaneHold* holders[kMostLanes] = {};

    LaneSet() noexcept {}
    LaneSet(const LaneSet&) = delete;
    LaneSet& operator=(const LaneSet&) = delete;
    ~LaneSet()
    {
        for (int at = 0; at < held; ++at)
            if (holders[at] != nullptr)
                Release(at);
    }

    void Begin() noexcept
    {
        placed = 0;
        groupCount = 0;
    }

    // The next lane for the unit's side, whose filter is `filter`, reading cutoff and in (rows);
    // returns where its outputs will be found, the first of them, the next ones kLanes apart.
    template <typename Filter>
    [[gnu::always_inline]] const double* Place(OscFilterUnit& unit, int side, Filter& filter,
                                               double resonance, LaneRows& rows,
                                               const double* cutoff, const double* in) noexcept
    {
        const int at = placed++;
        const unsigned g = static_cast<unsigned>(at) / kLanes;
        const unsigned lane = static_cast<unsigned>(at) % kLanes;
        if (lane == 0) {
            if (g == static_cast<unsigned>(made)) {
                new (&groups[g]) Lanes();
                ++made;
            }
            groups[g].Restart();
            ++groupCount;
        }
        LaneHold* const hold = &unit.held[side];
        if (holders[at] == hold) {
            groups[g].Keep(filter, resonance);
        } else {
            if (holders[at] != nullptr)
                Release(at);
            unit.ReclaimSide(side); // kept elsewhere until now
            groups[g].Add(filter, resonance);
            holders[at] = hold;
            *hold = LaneHold{this, at};
            held = std::max(held, at + 1);
        }
        rows.cutoffRows[g][lane] = cutoff;
        rows.inputRows[g][lane] = in;
        return rows.output[g] + lane;
    }

    // After placing: the lanes not placed give their state back (they hold other sides, or
    // sides at rest, that this pass does not run).
    void EndPlacing() noexcept
    {
        for (int at = placed; at < held; ++at)
            if (holders[at] != nullptr)
                Release(at);
        held = placed;
    }

    void Release(int at) noexcept override
    {
        groups[at / kLanes].Release(at % kLanes);
        Forget(at);
    }

    void Forget(int at) noexcept override
    {
        *holders[at] = LaneHold{};
        holders[at] = nullptr;
        groups[at / kLanes].Free(at % kLanes);
    }

    // Runs every group of the pass over n frames; lanes without a section run silent.
    void Run(LaneRows& rows, int n) noexcept
    {
        const bool wide = ActiveSimdLevel() == SimdLevel::kAvx2Fma;
        for (int g = 0; g < groupCount; ++g)
            rows.Interleave(g, groups[g].Used(), n, wide);
        int g = 0;
        if constexpr (requires { &Lanes::RunTwo; }) { // two groups at a time where they can
            for (; g + 1 < groupCount; g += 2)
                Lanes::RunTwo(groups[g], rows.cutoffs[g], rows.input[g], rows.output[g],
                              groups[g + 1], rows.cutoffs[g + 1], rows.input[g + 1],
                              rows.output[g + 1], n);
        }
        for (; g < groupCount; ++g)
            groups[g].Run(rows.cutoffs[g], rows.input[g], rows.output[g], n);
    }
};

struct OscFilterUnit::KeptLanes {
    LaneSet<BiquadLanes> biquads;
    LaneSet<CascadeLanes> cascades;
};

struct OscFilterUnit::PassLanes {
    explicit PassLanes(int sets) : count(std::max(sets, 1)), kept(new KeptLanes[count]) {}
    LaneRows biquadRows;
    LaneRows cascadeRows;
    int count;
    std::unique_ptr<KeptLanes[]> kept;
    int current = 0; // the set in use
};

void OscFilterUnit::PassLanesDeleter::operator()(PassLanes* lanes) const noexcept
{
    delete lanes;
}

std::unique_ptr<OscFilterUnit::PassLanes, OscFilterUnit::PassLanesDeleter>
OscFilterUnit::MakePassLanes(int keptSets)
{
    return std::unique_ptr<PassLanes, PassLanesDeleter>(new PassLanes(keptSets));
}

void OscFilterUnit::UseKeptLanes(PassLanes& lanes, int set) noexcept
{
    lanes.current = set >= 0 && set < lanes.count ? set : 0;
}

void OscFilterUnit::ProcessUnits(OscFilterUnit* const* units, int count, const double* const* input,
                                 const double* const* cutoff, const double* resonance,
                                 double* const* output, int frames, PassLanes* lanes) noexcept
{
    if (lanes == nullptr) {
        RunUnitsOnStack(units, count, input, cutoff, resonance, output, frames);
        return;
    }
    RunUnits(units, count, input, cutoff, resonance, output, frames, lanes->kept[lanes->current],
             lanes->biquadRows, lanes->cascadeRows);
}

// Apart from ProcessUnits, so that a pass with kept lanes does not reserve the stack for these.
// The lanes give every state back as they go.
__attribute__((noinline)) void
OscFilterUnit::RunUnitsOnStack(OscFilterUnit* const* units, int count, const double* const* input,
                               const double* const* cutoff, const double* resonance,
                               double* const* output, int frames) noexcept
{
    LaneRows biquadRows;
    LaneRows cascadeRows;
    KeptLanes kept;
    RunUnits(units, count, input, cutoff, resonance, output, frames, kept, biquadRows, cascadeRows);
}

void OscFilterUnit::RunUnits(OscFilterUnit* const* units, int count, const double* const* input,
                             const double* const* cutoff, const double* resonance,
                             double* const* output, int frames, KeptLanes& kept,
                             LaneRows& biquadRows, LaneRows& cascadeRows) noexcept
{
    constexpr int kPiece = kUnitsPiece;
    count = std::min(count, kMostUnits);
    // Where each side's output is found: in the biquad or cascade lanes (a stride of kLanes, 4),
    // or the zeros of a resting side.
    struct Side {
        const double* from = kRestingOutput;
        int stride = 1;
    };
    LaneSet<BiquadLanes>& biquads = kept.biquads;
    LaneSet<CascadeLanes>& cascades = kept.cascades;
    for (int start = 0; start < frames; start += kPiece) {
        const int n = std::min(kPiece, frames - start);
        biquads.Begin();
        cascades.Begin();
        Side sides[kMostUnits][2];
        for (int u = 0; u < count; ++u) {
            OscFilterUnit& unit = *units[u];
            const double* in = input[u] + start;
            const double* c = cutoff[u] + start;
            const double res = resonance[u];
            unit.PrepareSides(in[0]);
            for (int side = 0; side < 2; ++side) {
                OscFilterBank& bank = side == 0 ? unit.bank1 : unit.bank2;
                const int slot = side == 0 ? unit.leftSlot : unit.rightSlot;
                Side& placed = sides[u][side];
                if (side == 0 ? unit.leftResting : unit.rightResting) {
                    placed = Side{};
                    continue;
                }
                placed.stride = kLanes;
                if (slot == 3) {
                    placed.from =
                        biquads.Place(unit, side, bank.biquadHighPass, res, biquadRows, c, in);
                    continue;
                }
                if (slot == 4) {
                    placed.from =
                        biquads.Place(unit, side, bank.biquadLowPass, res, biquadRows, c, in);
                    continue;
                }
                VlFilterPaulKellett& cascade = slot == 1   ? bank.cascadeHighPass
                                               : slot == 2 ? bank.cascadeBandPass
                                                           : bank.cascadeLowPass;
                placed.from = cascades.Place(unit, side, cascade, res, cascadeRows, c, in);
            }
        }
        biquads.EndPlacing();
        cascades.EndPlacing();
        biquads.Run(biquadRows, n);
        cascades.Run(cascadeRows, n);
        // The outputs mixed straight from where they are: a side in lanes steps kLanes (4).
        for (int u = 0; u < count; ++u) {
            const Side* placed = sides[u];
            units[u]->MixBalance(placed[0].from, placed[0].stride, placed[1].from, placed[1].stride,
                                 output[u] + start, n);
        }
    }
}

double OscFilterUnit::ProcessSample(double input, double cutoff, double resonance) noexcept
{
    ReclaimLanes();
    PrepareSides(input);
    const double l = leftResting ? 0.0 : ProcessSlot(bank1, leftSlot, input, cutoff, resonance);
    const double r = rightResting ? 0.0 : ProcessSlot(bank2, rightSlot, input, cutoff, resonance);
    const double b = balance.Next(balanceTarget);
    return (1.0 - b) * l + b * r;
}

void OscFilterUnit::SetSampleRate(double rate)
{
    ReclaimLanes();
    AudioProcessingUnit::SetSampleRate(rate);
    if (rate > 0.0 && std::isfinite(rate)) {
        // 0.99 per sample at 44.1 kHz, the same time in seconds at every rate.
        balance.keep = rate == 44100.0 ? 0.99 : std::pow(0.99, 44100.0 / rate);
        balance.take = rate == 44100.0 ? 0.01 : 1.0 - balance.keep;
    }
    for (OscFilterBank* bank : {&bank1, &bank2})
        for (int slot = 0; slot < OscFilterBank::kSlots; ++slot)
            bank->Slot(slot).SetSampleRate(rate);
    Reset();
}

void OscFilterUnit::Reset() noexcept
{
    ReclaimLanes();
    for (OscFilterBank* bank : {&bank1, &bank2})
        for (int slot = 0; slot < OscFilterBank::kSlots; ++slot)
            bank->Slot(slot).Reset();
    leftResting = rightResting = false;
}

namespace {

constexpr const char* kTypeNames[] = {"Paul Kellett LP", "Paul Kellett HP", "Paul Kellett BP",
                                      "Butterworth HP", "Butterworth LP"};
constexpr const char* kTypeShortNames[] = {"PK LP", "PK HP", "PK BP", "BW HP", "BW LP"};

} // namespace

std::string OscFilterTypeName(int index)
{
    return index >= 0 && index < 5 ? kTypeNames[index] : "Unknown Filter";
}

std::string OscFilterTypeShortName(int index)
{
    return index >= 0 && index < 5 ? kTypeShortNames[index] : "Unknown";
}

} // namespace Vorelan
