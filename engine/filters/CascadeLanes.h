#pragma once

#include "engine/filters/VlFilterPaulKellett.h"

namespace Vorelan {

// Up to four resonant one-pole cascades (low-, high- and band-pass in any mix) run side by side
// in vector lanes: per sample each lane's coefficient (mapped to the filter's rate where that is
// not 44.1 kHz: by PowerNear from an anchor, PowerLanes where it moved out of reach), its feedback
// (a division in lanes) and its four stages, lifted above 48 kHz as the filter's are.
// Each lane gives what its filter's Process would give for the same cutoffs and input: bit for bit
// on the baseline path (two lanes at a time), within a few units in the last place where AVX2 with
// fused multiply-adds runs four at a time.
//
// Use: Add each filter with the chunk's resonance (its lane is the order of adding), fill the
// interleaved cutoffs and inputs (sample i of lane j at i * kLanes + j; unused lanes may hold
// anything finite), Run, then Finish to write the state back into the filters.
// Kept lanes, as BiquadLanes keeps them: Restart, then Keep for a lane that still holds its
// filter's state or Add (after Release of the lane's last filter); Release writes a lane that ran
// back into its filter and frees it, Free frees it without writing.
// Thread: audio, under the instance lock.
class CascadeLanes {
public:
    static constexpr int kLanes = 4;

    int Add(VlFilterPaulKellett& filter, double resonance) noexcept;
    int Used() const noexcept { return used; }
    void Restart() noexcept { used = 0; }
    // Inline, as a pass over kept lanes calls it for every section of every chunk.
    void Keep(const VlFilterPaulKellett& filter, double newResonance) noexcept
    {
        const int lane = used++;
        inUse[lane] = 1.0;
        resonance[lane] = ClampNanToLow(newResonance, 0.0, 1.0);
        // Release writes the stages' last steps back only where the filter is lifted; elsewhere
        // Add reads the filter's own.
        if (filter.lift == 0.0) {
            change2[lane] = filter.change2;
            change3[lane] = filter.change3;
        }
    }
    void Release(int lane) noexcept;
    void Free(int lane) noexcept;

    // c: the cutoffs Process would take (mapped by each lane's curve), x: inputs, y: outputs,
    // all interleaved; frames in a row.
    void Run(const double* c, const double* x, double* y, int frames) noexcept;
    // a.Run(ca, xa, ya, frames) and b.Run(cb, xb, yb, frames), the same values: where both
    // groups' cutoffs hold over the frames, in one loop, so that their recurrences overlap.
    static void RunTwo(CascadeLanes& a, const double* ca, const double* xa, double* ya,
                       CascadeLanes& b, const double* cb, const double* xb, double* yb,
                       int frames) noexcept;
    // The same through the baseline kernel whatever the processor (for tests).
    void RunBaseline(const double* c, const double* x, double* y, int frames) noexcept;
    void Finish() noexcept;

    // Lane state, public for the kernels.
    double stage1[kLanes] = {}, stage2[kLanes] = {}, stage3[kLanes] = {}, stage4[kLanes] = {};
    double offset[kLanes] = {};    // the filter's cutoff offset
    double resonance[kLanes] = {}; // held to [0, 1]
    double lowPass[kLanes] = {};   // 1 or 0 by the filter's mode
    double highPass[kLanes] = {};
    double bandPass[kLanes] = {};
    double curve[kLanes] = {};                          // the filter's cutoff mapping: 0, 1 or 2
    double rateExponent[kLanes] = {1.0, 1.0, 1.0, 1.0}; // the filter's 44100 / rate
    // The filter's anchor of its mapping to the rate (PowerAnchor, field by field).
    double anchorAt[kLanes] = {-1.0, -1.0, -1.0, -1.0};
    double anchorReachSquared[kLanes] = {};
    double anchorPower[kLanes] = {1.0, 1.0, 1.0, 1.0};
    double anchorComplement[kLanes] = {};
    double anchorSlopes[4][kLanes] = {};
    double lift[kLanes] = {};     // the filter's stage lift above 48 kHz (0 below)
    double liftFall[kLanes] = {}; // and what is taken off it times g44^4
    double change2[kLanes] = {};  // stages 2 and 3's last steps, where lifted
    double change3[kLanes] = {};
    double inUse[kLanes] = {};        // 1 for a lane a filter was added to
    double lastCutoff[kLanes] = {};   // the mapped cutoff of the last sample
    double lastFeedback[kLanes] = {}; // its feedback

private:
    // Silences the lanes past the used ones; false where there is nothing to run.
    bool Prepare(int frames) noexcept;

    int used = 0;
    bool ran = false; // Run took at least one frame
    VlFilterPaulKellett* filters[kLanes] = {};
};

} // namespace Vorelan
