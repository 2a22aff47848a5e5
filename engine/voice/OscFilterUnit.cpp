#include "engine/voice/OscFilterUnit.h"

#include "engine/core/ChoiceIndex.h"
#include "engine/filters/BiquadControlRate.h"
#include "engine/filters/BiquadLanes.h"
#include "engine/filters/CascadeLanes.h"
#include "engine/filters/FilterInput.h"

#include <algorithm>
#include <cmath>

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
      rightSlot(other.rightSlot)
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

void OscFilterUnit::SetBalanceTarget(double x) noexcept
{
    balanceTarget = FiniteOrZero(x);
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

} // namespace

void OscFilterUnit::ProcessBlock(const double* input, const double* cutoff, double resonance,
                                 double* output, int frames) noexcept
{
    constexpr int kPiece = 64;
    for (int start = 0; start < frames; start += kPiece) {
        const int n = frames - start < kPiece ? frames - start : kPiece;
        double left[kPiece];
        double right[kPiece];
        RunSlot(bank1, leftSlot, input + start, cutoff + start, resonance, left, n);
        RunSlot(bank2, rightSlot, input + start, cutoff + start, resonance, right, n);
        MixBalance(left, right, output + start, n);
    }
}

void OscFilterUnit::MixBalance(const double* left, const double* right, double* output,
                               int n) noexcept
{
    // At its fixed point the smoother stays put while the target holds: its steps are skipped,
    // the mix is the same.
    if (balance.keep * balance.value + balance.take * balanceTarget == balance.value) {
        const double b = balance.value;
        for (int i = 0; i < n; ++i)
            output[i] = (1.0 - b) * left[i] + b * right[i];
        return;
    }
    for (int i = 0; i < n; ++i) {
        const double b = balance.Next(balanceTarget);
        output[i] = (1.0 - b) * left[i] + b * right[i];
    }
}

namespace {

constexpr int kUnitsPiece = 64; // frames per pass over several units

// The sections of one kind in a pass over several units, in groups of Lanes::kLanes: each group's
// cutoffs, inputs and outputs, interleaved.
template <typename Lanes> struct LaneSet {
    static constexpr int kFrames = Lanes::kLanes * kUnitsPiece;
    static constexpr int kMostGroups =
        (2 * OscFilterUnit::kMostUnits + Lanes::kLanes - 1) / Lanes::kLanes;

    Lanes groups[kMostGroups];
    int groupCount = 0;
    double cutoffs[kMostGroups][kFrames];
    double input[kMostGroups][kFrames];
    double output[kMostGroups][kFrames];

    // Adds the filter's lane, fills its cutoffs and inputs; returns the group * kLanes + lane
    // the outputs are found at.
    template <typename Filter>
    int Place(Filter& filter, double resonance, const double* cutoff, const double* in,
              int n) noexcept
    {
        if (groupCount == 0 || groups[groupCount - 1].Used() == Lanes::kLanes)
            ++groupCount;
        const int g = groupCount - 1;
        const int lane = groups[g].Add(filter, resonance);
        for (int i = 0; i < n; ++i) {
            cutoffs[g][i * Lanes::kLanes + lane] = cutoff[i];
            input[g][i * Lanes::kLanes + lane] = in[i];
        }
        return g * Lanes::kLanes + lane;
    }

    // Runs every group; lanes without a section run silent.
    void Run(int n) noexcept
    {
        for (int g = 0; g < groupCount; ++g) {
            for (int lane = groups[g].Used(); lane < Lanes::kLanes; ++lane) {
                for (int i = 0; i < n; ++i) {
                    cutoffs[g][i * Lanes::kLanes + lane] = 0.5;
                    input[g][i * Lanes::kLanes + lane] = 0.0;
                }
            }
            groups[g].Run(cutoffs[g], input[g], output[g], n);
            groups[g].Finish();
        }
    }

    void Collect(int place, double* out, int n) const noexcept
    {
        const double* lanes = output[place / Lanes::kLanes];
        const int lane = place % Lanes::kLanes;
        for (int i = 0; i < n; ++i)
            out[i] = lanes[i * Lanes::kLanes + lane];
    }
};

} // namespace

void OscFilterUnit::ProcessUnits(OscFilterUnit* const* units, int count, const double* const* input,
                                 const double* const* cutoff, const double* resonance,
                                 double* const* output, int frames) noexcept
{
    constexpr int kPiece = kUnitsPiece;
    count = std::min(count, kMostUnits);
    // Where each side's output is found: a place in the biquad or cascade lanes, or run apart.
    enum Kind : int { kApart, kBiquad, kCascade };
    struct Side {
        Kind kind = kApart;
        int place = 0;
    };
    for (int start = 0; start < frames; start += kPiece) {
        const int n = std::min(kPiece, frames - start);
        double left[kMostUnits][kPiece];
        double right[kMostUnits][kPiece];
        LaneSet<BiquadLanes> biquads;
        LaneSet<CascadeLanes> cascades;
        Side sides[kMostUnits][2];
        for (int u = 0; u < count; ++u) {
            OscFilterUnit& unit = *units[u];
            const double* in = input[u] + start;
            const double* c = cutoff[u] + start;
            const double res = resonance[u];
            for (int side = 0; side < 2; ++side) {
                OscFilterBank& bank = side == 0 ? unit.bank1 : unit.bank2;
                const int slot = side == 0 ? unit.leftSlot : unit.rightSlot;
                Side& placed = sides[u][side];
                if (slot == 3 || slot == 4) {
                    placed.kind = kBiquad;
                    placed.place = slot == 3 ? biquads.Place(bank.biquadHighPass, res, c, in, n)
                                             : biquads.Place(bank.biquadLowPass, res, c, in, n);
                    continue;
                }
                VlFilterPaulKellett& cascade = slot == 1   ? bank.cascadeHighPass
                                               : slot == 2 ? bank.cascadeBandPass
                                                           : bank.cascadeLowPass;
                if (CascadeLanes::Accepts(cascade)) {
                    placed.kind = kCascade;
                    placed.place = cascades.Place(cascade, res, c, in, n);
                    continue;
                }
                placed.kind = kApart;
                RunSlot(bank, slot, in, c, res, side == 0 ? left[u] : right[u], n);
            }
        }
        biquads.Run(n);
        cascades.Run(n);
        for (int u = 0; u < count; ++u) {
            for (int side = 0; side < 2; ++side) {
                const Side placed = sides[u][side];
                double* out = side == 0 ? left[u] : right[u];
                if (placed.kind == kBiquad)
                    biquads.Collect(placed.place, out, n);
                else if (placed.kind == kCascade)
                    cascades.Collect(placed.place, out, n);
            }
            units[u]->MixBalance(left[u], right[u], output[u] + start, n);
        }
    }
}

double OscFilterUnit::ProcessSample(double input, double cutoff, double resonance) noexcept
{
    const double l = ProcessSlot(bank1, leftSlot, input, cutoff, resonance);
    const double r = ProcessSlot(bank2, rightSlot, input, cutoff, resonance);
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
