#pragma once

#include "engine/modulation/Modulator.h"

namespace Vorelan {

// Modulator::NextValues for several LFOs at once (a voice's oscillator LFOs): the running sines
// side by side in vector lanes, each turned by its own increment, with the exact sine at the
// same samples as NextValues takes it. Per LFO the same phases and values as its own
// NextValues: within a few units in the last place where AVX2 with FMA fuses the rotation, bit for
// bit on the baseline. LFOs that do not run a sine (bypassed, stopped, another shape) take their
// own NextValues; so does a lone LFO without AVX2.
// The turns stay in lanes from call to call (an instance per voice): a lane's are made anew only
// when its step changes.
// Thread: audio, under the instance lock.
class ModulatorLanes {
public:
    static constexpr int kLanes = 4;

    // lfos[n].NextValues(out[n], frames) for n < count (count at most kLanes).
    void NextValues(Modulator* const* lfos, double* const* out, int count, int frames) noexcept;
    // The same through a two-lane kernel whatever the processor, bit for bit with NextValues
    // (for tests: the kernel's logic checked exactly).
    void NextValuesBaseline(Modulator* const* lfos, double* const* out, int count,
                            int frames) noexcept;

    // Each lane's turns (SineTurns), turn k of lane j at [k][j], and the step they were made
    // for; a still lane (no LFO) turns by nothing.
    struct Turns {
        double cosine[Modulator::kSineRun][kLanes] = {};
        double sine[Modulator::kSineRun][kLanes] = {};
        double step[kLanes] = {};
        bool made[kLanes] = {};
        bool still[kLanes] = {};
    };

    // The sine LFOs of a call, one per lane; unused lanes run a silent sine. Their settings stay
    // from call to call and are read anew only when an LFO, or one of them, changes; the phases
    // and last values are taken at every call. Public for the kernels.
    struct Group {
        int used = 0;
        bool bounded = true; // every lane's values stay finite (TurnedValuesStayFinite)
        Modulator* lfo[kLanes] = {};
        double* out[kLanes] = {}; // rows of the current piece
        double amplitude[kLanes] = {}, sign[kLanes] = {};
        double step[kLanes] = {};
        int polarity[kLanes] = {};
        // Each LFO's turns (SineTurns), turn k of lane j at [k][j].
        const double (*turnCos)[kLanes] = nullptr;
        const double (*turnSin)[kLanes] = nullptr;
        double zeroBelow[kLanes] = {}; // 1: positive part only
        double zeroAbove[kLanes] = {}; // 1: negative part only
        double mirror[kLanes] = {};    // 1: absolute value
        double last[kLanes] = {}, at[kLanes] = {};
    };

private:
    void Run(Modulator* const* lfos, double* const* out, int count, int frames,
             bool baseline) noexcept;
    // Reads the settings of the sines of a call into the group and the turns.
    void Settle(Modulator* const* sines, int used) noexcept;

    Turns turns;
    Group group;
};

} // namespace Vorelan
