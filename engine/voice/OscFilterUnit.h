#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/filters/FilterInput.h"
#include "engine/filters/OscFilterBank.h"

#include <memory>
#include <string>

namespace Vorelan {

// One voice oscillator's filter: a left filter from bank 1 and a right filter from bank 2 run
// on the same sample, cutoff and resonance, and are cross-faded by a smoothed balance
// (0 left only, 1 right only). A side whose weight is 0 and stays 0 (the balance settled at
// exactly 0 or 1) rests: it is not run, and the mix is the same. When the balance moves off, the
// resting filter starts from its steady state for the input of that moment (a constant input
// held for ever), so that its first outputs, at a small weight, join on without a step.
//
// Type values are normalised, index floor(4 x + 0.5): 0 cascade low-pass, 1 and 2 cascade
// high-pass (the band-pass slot is not selectable), 3 Butterworth high-pass, 4 Butterworth
// low-pass, anything else the cascade low-pass.
//
// Between passes of ProcessUnits with kept lanes, a running side's filter state may stay in the
// pass's lanes (PassLanes) rather than in its filter. Everything that reads or changes the
// filters themselves (ProcessSample, ProcessBlock, the type selection, Reset, SetSampleRate,
// ConfigureModes, the accessors, a copy, a side waking from rest) first takes it back; a unit
// destroyed, or lanes destroyed, let go of each other.
//
// Thread: ProcessSample and SetBalanceTarget on the audio thread; the type selection, Reset and
// SetSampleRate under the instance lock.
class OscFilterUnit : public AudioProcessingUnit {
public:
    OscFilterUnit();
    OscFilterUnit(const OscFilterUnit& other);
    OscFilterUnit& operator=(const OscFilterUnit& other);
    ~OscFilterUnit() override;

    // Sets both banks' cascade slots to low-pass, high-pass and band-pass and selects the
    // default types (left cascade low-pass, right Butterworth high-pass).
    void ConfigureModes() noexcept;

    void SelectLeftType(double x) noexcept;
    void SelectRightType(double x) noexcept;

    // Filter balance, 0..1; a non-finite value counts as 0. Inline: every playing oscillator
    // sets it once a block.
    void SetBalanceTarget(double x) noexcept { balanceTarget = FiniteOrZero(x); }
    // Sets the balance target and puts the smoothed balance there at once (a note's start).
    void SnapBalance(double x) noexcept
    {
        SetBalanceTarget(x);
        balance.SnapTo(balanceTarget);
    }

    double ProcessSample(double input, double cutoff, double resonance) noexcept;

    // ProcessSample over frames: output[i] = ProcessSample(input[i], cutoff[i], resonance), with
    // each side's filter run over the frames in one loop. output may be input. The cascade types
    // give the same values; the Butterworth types make their coefficients at a control rate
    // where the cutoff moves slowly (ProcessBiquadAtControlRate), some 130 dB below the peak.
    void ProcessBlock(const double* input, const double* cutoff, double resonance, double* output,
                      int frames) noexcept;

    // ProcessBlock for several units at once, the same values as each unit's ProcessBlock over
    // the same frames (within a few units in the last place where AVX2 runs): unit n filters
    // input[n] with cutoff[n] and resonance[n] into output[n] (which may be input[n]). The
    // sections of all units run side by side in vector lanes, Butterworth sections with cascades
    // of their kind, the Butterworth designs at ProcessBlock's control rate.
    // lanes: where the pass builds its lane groups, kept by the caller from pass to pass (the
    // groups are then made once, not every pass, and stay off the stack): the sections' state
    // stays in the lane set in use (UseKeptLanes) until a pass places other sections in those
    // lanes or a unit takes it back, so that passes over the same units in the same order gather
    // and write back nothing. Null builds them on the stack, for this pass only. The values are
    // the same either way.
    static constexpr int kMostUnits = 6; // two voices' oscillators
    struct PassLanes;
    static void ProcessUnits(OscFilterUnit* const* units, int count, const double* const* input,
                             const double* const* cutoff, const double* resonance,
                             double* const* output, int frames,
                             PassLanes* lanes = nullptr) noexcept;
    // Pass lanes for ProcessUnits with keptSets lane sets (at least 1), the first in use.
    // Allocates.
    struct PassLanesDeleter {
        void operator()(PassLanes* lanes) const noexcept;
    };
    static std::unique_ptr<PassLanes, PassLanesDeleter> MakePassLanes(int keptSets = 1);
    // The passes that follow keep their sections in lane set `set` (0 .. keptSets - 1; others
    // count as 0): a caller that runs several groups of units in turn gives each group its own.
    static void UseKeptLanes(PassLanes& lanes, int set) noexcept;

    // Stores the rate, passes it to all ten filters, then clears them.
    void SetSampleRate(double rate) override;

    // Clears all ten filters (no side rests); the balance smoother keeps its value.
    void Reset() noexcept;

    // Bank slot for a type value.
    static int SlotForType(double x) noexcept;

    double GetLeftTypeValue() const noexcept { return leftTypeValue; }
    double GetRightTypeValue() const noexcept { return rightTypeValue; }
    double GetBalance() const noexcept { return balance.value; }
    const IVlFilter* GetLeftFilter() const noexcept
    {
        ReclaimLanes();
        return leftFilter;
    }
    const IVlFilter* GetRightFilter() const noexcept
    {
        ReclaimLanes();
        return rightFilter;
    }
    OscFilterBank& Bank1() noexcept
    {
        ReclaimLanes();
        return bank1;
    }
    OscFilterBank& Bank2() noexcept
    {
        ReclaimLanes();
        return bank2;
    }

    // True while the side is not run (its weight 0 and held there).
    bool LeftResting() const noexcept { return leftResting; }
    bool RightResting() const noexcept { return rightResting; }

private:
    // Where a side's filter state is kept between passes: lane `lane` of a kept lane set.
    struct LaneKeeper {
        // Writes the lane back into its filter and frees it (the unit's hold with it).
        virtual void Release(int lane) noexcept = 0;
        // Frees it without writing (the unit goes away).
        virtual void Forget(int lane) noexcept = 0;

    protected:
        ~LaneKeeper() = default;
    };
    struct LaneHold {
        LaneKeeper* keeper = nullptr; // none: the state is in the filter
        int lane = 0;
    };
    template <typename Lanes> struct LaneSet;
    struct LaneRows;
    struct KeptLanes;

    // The sides' state back into their filters. Where the state is kept is no part of the
    // unit's value, so a const unit may do it too.
    void ReclaimLanes() const noexcept
    {
        ReclaimSide(0);
        ReclaimSide(1);
    }
    void ReclaimSide(int side) const noexcept
    {
        if (held[side].keeper != nullptr)
            held[side].keeper->Release(held[side].lane);
    }
    void ForgetLanes() noexcept;
    static const OscFilterUnit& Reclaimed(const OscFilterUnit& unit) noexcept
    {
        unit.ReclaimLanes();
        return unit;
    }

    static void RunUnits(OscFilterUnit* const* units, int count, const double* const* input,
                         const double* const* cutoff, const double* resonance,
                         double* const* output, int frames, KeptLanes& kept, LaneRows& biquadRows,
                         LaneRows& cascadeRows) noexcept;
    static void RunUnitsOnStack(OscFilterUnit* const* units, int count, const double* const* input,
                                const double* const* cutoff, const double* resonance,
                                double* const* output, int frames) noexcept;
    // Before frames that start with input: which sides they need. A side that rested and is
    // needed again starts from its steady state for input.
    void PrepareSides(double input) noexcept;

    // The balance cross-fade over n frames, sample i of each side at i times its stride.
    void MixBalance(const double* left, int leftStride, const double* right, int rightStride,
                    double* output, int n) noexcept;

    double leftTypeValue = 0.0;   // normalised type of the left filter
    double rightTypeValue = 0.75; // normalised type of the right filter
    double balanceTarget = 1.0;   // filter balance the smoother moves toward
    OnePoleSmoother balance;      // weight of the right filter, keep 0.99 (about 100 samples)
    OscFilterBank bank1;          // left filter's choices
    OscFilterBank bank2;          // right filter's choices
    int leftSlot = 0;             // bank 1 slot of the left filter
    int rightSlot = 3;            // bank 2 slot of the right filter
    IVlFilter* leftFilter = &bank1.cascadeLowPass;  // into bank1, never owning
    IVlFilter* rightFilter = &bank2.biquadHighPass; // into bank2, never owning
    bool leftResting = false;                       // the left side was not run last
    bool rightResting = false;
    LaneHold held[2]; // where the left (0) and right (1) sides' state is kept, if in lanes
};

// Menu texts of the five types; any other index gives "Unknown Filter" / "Unknown".
std::string OscFilterTypeName(int index);
std::string OscFilterTypeShortName(int index);

} // namespace Vorelan
