/*
 * Holds two banks of five filters and, per sample, runs the same input, cutoff and resonance
 * through one chosen slot of each bank, then mixes the two outputs with a smoothed balance. A type
 * value in 0..1 picks each side's slot. Each side's filter pointer is re-aimed into its own bank
 * whenever the slot or the banks change, so copies and assignments re-point it rather than take
 * the other unit's pointer. A sample-rate change reaches all ten filters and clears their state.
 */
#include "engine/OscFilterUnit.h"

#include "engine/FilterInput.h"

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
      balanceA(other.balanceA), balanceB(other.balanceB), balance(other.balance),
      bank1(other.bank1), bank2(other.bank2), leftSlot(other.leftSlot), rightSlot(other.rightSlot)
{
    leftFilter = &bank1.Slot(leftSlot);
    rightFilter = &bank2.Slot(rightSlot);
}

OscFilterUnit& OscFilterUnit::operator=(const OscFilterUnit& other)
{
    // Self-assignment is skipped; after the copy the pointers are re-aimed at this object's banks,
    // never taken from other.
    if (this != &other) {
        AudioProcessingUnit::operator=(other);
        leftTypeValue = other.leftTypeValue;
        rightTypeValue = other.rightTypeValue;
        balanceTarget = other.balanceTarget;
        balanceA = other.balanceA;
        balanceB = other.balanceB;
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

// The cascade filters' modes are set here; the default slots match the default type values, since
// right 0.75 gives floor(4 * 0.75 + 0.5) = 3, slot 3.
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
    const double rounded = std::floor(4.0 * x + 0.5);
    if (!(rounded >= 0.0 && rounded <= 4.0))
        return 0;
    // For example x = 0.3 gives floor(1.7) = 1 and x = 0.5 gives floor(2.5) = 2, both slot 1; x =
    // 0.9 gives floor(4.1) = 4, slot 4.
    switch (static_cast<int>(rounded)) {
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
    // Only the target is stored; ProcessSample moves balance toward it by one smoothing step per
    // sample.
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

} // namespace

double OscFilterUnit::ProcessSample(double input, double cutoff, double resonance) noexcept
{
    // Both sides filter the same mono input; left and right name the two banks, not stereo
    // channels.
    const double l = ProcessSlot(bank1, leftSlot, input, cutoff, resonance);
    const double r = ProcessSlot(bank2, rightSlot, input, cutoff, resonance);
    // One-pole step toward the target with weights balanceA and balanceB; balance 0 outputs the
    // left filter only, 1 the right only.
    balance = balanceA * balance + balanceB * balanceTarget;
    return (1.0 - balance) * l + balance * r;
}

void OscFilterUnit::SetSampleRate(double rate)
{
    AudioProcessingUnit::SetSampleRate(rate);
    for (OscFilterBank* bank : {&bank1, &bank2})
        for (int slot = 0; slot < OscFilterBank::kSlots; ++slot)
            bank->Slot(slot).SetSampleRate(rate);
    // Clears filter state after the rate change; the balance and the selected slots are kept.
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
    // Indices follow ProcessSlot's slot order; anything outside 0..4 gives the fallback name.
    return index >= 0 && index < 5 ? kTypeNames[index] : "Unknown Filter";
}

std::string OscFilterTypeShortName(int index)
{
    return index >= 0 && index < 5 ? kTypeShortNames[index] : "Unknown";
}

} // namespace Vorelan
