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

// The filter pointers point into this unit's own banks, so a copy re-points them.
OscFilterUnit::OscFilterUnit(const OscFilterUnit& other)
    : AudioProcessingUnit(other), leftTypeValue(other.leftTypeValue),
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

void OscFilterUnit::ConfigureModes() noexcept
{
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
    leftTypeValue = x;
    leftSlot = SlotForType(x);
    leftFilter = &bank1.Slot(leftSlot);
}

void OscFilterUnit::SelectRightType(double x) noexcept
{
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
    if (leftNeeded && leftResting)
        SettleSlot(bank1, leftSlot, input);
    if (rightNeeded && rightResting)
        SettleSlot(bank2, rightSlot, input);
    leftResting = !leftNeeded;
    rightResting = !rightNeeded;
}

void OscFilterUnit::ProcessBlock(const double* input, const double* cutoff, double resonance,
                                 double* output, int frames) noexcept
{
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

// The sections of one kind in a pass over several units, in groups of Lanes::kLanes: each group's
// cutoffs, inputs and outputs, interleaved.
template <typename Lanes> struct LaneSet {
    static_assert(Lanes::kLanes == 4);
    static constexpr int kFrames = Lanes::kLanes * kUnitsPiece;
    static constexpr int kMostGroups =
        (2 * OscFilterUnit::kMostUnits + Lanes::kLanes - 1) / Lanes::kLanes;

    // Only the groups in use are made: a small block would otherwise spend much of its pass
    // zeroing lane state it never runs. A set kept from pass to pass makes each group once: a
    // group's Finish leaves it as a new one runs (no lane in use; Add and Run set every lane
    // the kernels read).
    union {
        Lanes groups[kMostGroups];
    };
    int groupCount = 0;
    int made = 0; // groups made so far
    LaneSet() noexcept {}
    static_assert(std::is_trivially_destructible_v<Lanes>);
    void Clear() noexcept { groupCount = 0; }
    // Where each lane's cutoffs and inputs come from.
    const double* cutoffRows[kMostGroups][Lanes::kLanes];
    const double* inputRows[kMostGroups][Lanes::kLanes];
    double cutoffs[kMostGroups][kFrames];
    double input[kMostGroups][kFrames];
    double output[kMostGroups][kFrames];

    // Adds the filter's lane with its cutoffs and inputs (read at Run); returns where its
    // outputs will be found, the first of them, the next ones kLanes apart.
    template <typename Filter>
    const double* Place(Filter& filter, double resonance, const double* cutoff,
                        const double* in) noexcept
    {
        if (groupCount == 0 || groups[groupCount - 1].Used() == Lanes::kLanes) {
            if (groupCount == made) {
                new (&groups[groupCount]) Lanes();
                ++made;
            }
            ++groupCount;
        }
        const int g = groupCount - 1;
        const int lane = groups[g].Add(filter, resonance);
        cutoffRows[g][lane] = cutoff;
        inputRows[g][lane] = in;
        return output[g] + lane;
    }

    // Runs every group; lanes without a section run silent. Where the baseline reads only a
    // group's first two lanes (BaselineRunsFourLanes), only those are filled.
    void Run(int n) noexcept
    {
        const bool wide = ActiveSimdLevel() == SimdLevel::kAvx2Fma;
        for (int g = 0; g < groupCount; ++g) {
            const bool narrow = !wide && !BaselineRunsFourLanes(groups[g].Used());
            for (int lane = groups[g].Used(); lane < (narrow ? 2 : Lanes::kLanes); ++lane) {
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
        int g = 0;
        if constexpr (requires { &Lanes::RunTwo; }) { // two groups at a time where they can
            for (; g + 1 < groupCount; g += 2) {
                Lanes::RunTwo(groups[g], cutoffs[g], input[g], output[g], groups[g + 1],
                              cutoffs[g + 1], input[g + 1], output[g + 1], n);
                groups[g].Finish();
                groups[g + 1].Finish();
            }
        }
        for (; g < groupCount; ++g) {
            groups[g].Run(cutoffs[g], input[g], output[g], n);
            groups[g].Finish();
        }
    }
};

} // namespace

struct OscFilterUnit::PassLanes {
    LaneSet<BiquadLanes> biquads;
    LaneSet<CascadeLanes> cascades;
};

void OscFilterUnit::PassLanesDeleter::operator()(PassLanes* lanes) const noexcept
{
    delete lanes;
}

std::unique_ptr<OscFilterUnit::PassLanes, OscFilterUnit::PassLanesDeleter>
OscFilterUnit::MakePassLanes()
{
    return std::unique_ptr<PassLanes, PassLanesDeleter>(new PassLanes());
}

void OscFilterUnit::ProcessUnits(OscFilterUnit* const* units, int count, const double* const* input,
                                 const double* const* cutoff, const double* resonance,
                                 double* const* output, int frames, PassLanes* lanes) noexcept
{
    if (lanes == nullptr) {
        RunUnitsOnStack(units, count, input, cutoff, resonance, output, frames);
        return;
    }
    RunUnits(units, count, input, cutoff, resonance, output, frames, *lanes);
}

// Apart from ProcessUnits, so that a pass with kept lanes does not reserve the stack for these.
__attribute__((noinline)) void
OscFilterUnit::RunUnitsOnStack(OscFilterUnit* const* units, int count, const double* const* input,
                               const double* const* cutoff, const double* resonance,
                               double* const* output, int frames) noexcept
{
    PassLanes local;
    RunUnits(units, count, input, cutoff, resonance, output, frames, local);
}

void OscFilterUnit::RunUnits(OscFilterUnit* const* units, int count, const double* const* input,
                             const double* const* cutoff, const double* resonance,
                             double* const* output, int frames, PassLanes& lanes) noexcept
{
    constexpr int kPiece = kUnitsPiece;
    count = std::min(count, kMostUnits);
    // Where each side's output is found: in the biquad or cascade lanes (a stride of kLanes, 4),
    // or the zeros of a resting side.
    struct Side {
        const double* from = kRestingOutput;
        int stride = 1;
    };
    for (int start = 0; start < frames; start += kPiece) {
        const int n = std::min(kPiece, frames - start);
        LaneSet<BiquadLanes>& biquads = lanes.biquads;
        LaneSet<CascadeLanes>& cascades = lanes.cascades;
        biquads.Clear();
        cascades.Clear();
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
                placed.stride = 4;
                if (slot == 3 || slot == 4) {
                    placed.from = slot == 3 ? biquads.Place(bank.biquadHighPass, res, c, in)
                                            : biquads.Place(bank.biquadLowPass, res, c, in);
                    continue;
                }
                VlFilterPaulKellett& cascade = slot == 1   ? bank.cascadeHighPass
                                               : slot == 2 ? bank.cascadeBandPass
                                                           : bank.cascadeLowPass;
                placed.from = cascades.Place(cascade, res, c, in);
            }
        }
        biquads.Run(n);
        cascades.Run(n);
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
    PrepareSides(input);
    const double l = leftResting ? 0.0 : ProcessSlot(bank1, leftSlot, input, cutoff, resonance);
    const double r = rightResting ? 0.0 : ProcessSlot(bank2, rightSlot, input, cutoff, resonance);
    const double b = balance.Next(balanceTarget);
    return (1.0 - b) * l + b * r;
}

void OscFilterUnit::SetSampleRate(double rate)
{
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
