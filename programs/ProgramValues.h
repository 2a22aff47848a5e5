#pragma once

#include <array>
#include <cstddef>

namespace Vorelan {

// The program block: 163 doubles in one fixed slot order that is not the parameter id order.
// Slots 0..140 hold parameters 0..139 through a fixed id-to-slot map (slot 100 holds none);
// slots 141..161 hold nothing; slot 162 holds the transpose frequency factor. Parameter values
// are normalised 0..1, except the sub-oscillator amount (id 80), which holds its real value
// 0..1.259. The voices, the voice allocator and the parameter table read slots by position.
//
// No lock of its own: the instrument's current block is written and read under the instance lock.
struct ProgramValues {
    static constexpr int kSlotCount = 163;
    static constexpr int kParameterSlotCount = 141; // slots 0..140 may hold a parameter
    static constexpr int kIdsWithSlot = 140;        // parameter ids 0..139 have a slot
    static constexpr int kUnusedSlot = 100;         // holds no parameter; always 0
    static constexpr int kTransposeSlot = 162;      // note frequency factor, 1 = no transposition

    ProgramValues() noexcept { SetDefaults(); }

    // Every slot to its default; slot 100 to 0.
    void SetDefaults() noexcept;

    double& operator[](int slot) noexcept { return values[static_cast<size_t>(slot)]; }
    double operator[](int slot) const noexcept { return values[static_cast<size_t>(slot)]; }
    double* data() noexcept { return values.data(); }
    const double* data() const noexcept { return values.data(); }

    // Slot of parameter id 0..139; -1 for any other id.
    static int SlotOfId(int id) noexcept;
    // Parameter id held in a slot; -1 for slot 100, slots 141..162 and slots out of range.
    static int IdOfSlot(int slot) noexcept;
    // Default of a slot (0 for slot 100 and out of range).
    static double DefaultOfSlot(int slot) noexcept;
    // Program-file key of the parameter in a slot; nullptr when the slot holds no parameter.
    static const char* KeyOfSlot(int slot) noexcept;

    std::array<double, kSlotCount> values{}; // by slot, see the class comment
};

static_assert(sizeof(ProgramValues) == ProgramValues::kSlotCount * sizeof(double),
              "the block is read by position as 163 contiguous doubles");

} // namespace Vorelan
