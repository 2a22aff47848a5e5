#pragma once

#include "engine/filters/BiquadTweakedButterworthHP.h"
#include "engine/filters/BiquadTweakedButterworthLP.h"

#include <limits>

namespace Vorelan {

// Up to four tweaked Butterworth sections, low- and high-pass in any mix, run side by side in
// vector lanes, their coefficients made as ProcessBiquadAtControlRate makes them (the same rule,
// BiquadControlRate.h): in runs of kBiquadRun frames a lane whose cutoff moves slowly blends
// from the design standing through two new ones (a sine, a cosine and a division in lanes
// each), one that must be exact is
// designed every sample its design frequency moves. Each lane gives what its filter's
// control-rate run would give for the same cutoffs and input, chunk by chunk: bit for bit on
// the baseline path (two lanes at a time), within a few units in the last place where AVX2 with
// fused multiply-adds runs four at a time.
//
// Use: Add each filter with the chunk's resonance (its lane is the order of adding), fill the
// interleaved cutoffs and inputs (sample i of lane j at i * kLanes + j; unused lanes may hold
// anything), Run, then Finish to write the state back into the filters: coefficients and
// design frequency of the last design, which Process and the next run go on from.
// Kept lanes: a caller that runs the same filters again may keep their state in the lanes
// between runs instead. Restart begins the next run's adding; Keep takes the next lane for the
// filter that lane already holds (its state as the last Run left it, which no one else touched),
// Add any other filter (the lane's last filter given back first with Release); Release writes one
// lane that ran back into its filter and frees it, Free frees it without writing.
// Thread: audio, under the instance lock.
class BiquadLanes {
public:
    static constexpr int kLanes = 4;

    int Add(BiquadTweakedButterworthLP<double>& filter, double resonance) noexcept;
    int Add(BiquadTweakedButterworthHP<double>& filter, double resonance) noexcept;
    int Used() const noexcept { return used; }
    void Restart() noexcept { used = 0; }
    // Inline, as a pass over kept lanes calls it for every section of every chunk.
    void Keep(const BiquadTweakedButterworthLP<double>& filter, double resonance) noexcept
    {
        const double res = BiquadTweakedButterworthLP<double>::HeldResonance(resonance);
        Renew(used++, kSqrt2 - res * filter.resonanceFactor * kSqrt2, res);
    }
    void Keep(const BiquadTweakedButterworthHP<double>& /*filter*/, double resonance) noexcept
    {
        const double res = BiquadTweakedButterworthHP<double>::HeldResonance(resonance);
        Renew(used++, kSqrt2 - res * kSqrt2, res);
    }
    void Release(int lane) noexcept;
    void Free(int lane) noexcept;

    // cutoff: the cutoffs Process would take (each lane's DesignFrequency of them is designed),
    // x: inputs, y: outputs (apart from both), all interleaved; frames in a row.
    void Run(const double* cutoff, const double* x, double* y, int frames) noexcept;
    // The same through the baseline kernel whatever the processor (for tests).
    void RunBaseline(const double* cutoff, const double* x, double* y, int frames) noexcept;
    void Finish() noexcept;

    // Lane state, public for the kernels.
    double x1[kLanes] = {}, x2[kLanes] = {}, y1[kLanes] = {}, y2[kLanes] = {};
    double a0[kLanes] = {}, a1[kLanes] = {}, b1[kLanes] = {}, b2[kLanes] = {}; // a2 is a0
    double designW[kLanes] = {};  // NaN: no coefficients for the held resonance yet
    double damping[kLanes] = {};  // the design's k of the held resonance
    double a1Factor[kLanes] = {}; // 2 for a low-pass, -2 for a high-pass
    double lowPass[kLanes] = {};  // 1 for a low-pass, 0 for a high-pass
    // The filters' DesignFrequency settings.
    double curve[kLanes] = {}; // cutoff mapping 0, 1 or 2
    double scale[kLanes] = {}, minimum[kLanes] = {}, rateScale[kLanes] = {};
    bool ran = false; // Run took at least one frame

private:
    template <typename Filter> int Gather(Filter& filter, double k, double res) noexcept;
    template <typename Filter> void Scatter(Filter& filter, int lane) const noexcept;
    static constexpr double kSqrt2 = 1.4142135623730951; // std::sqrt(2.0), as Add takes it
    // What Add would set of a lane whose filter's state is the lane's own: the design read back
    // only where it is for this resonance (DesignedForResonance of what Release writes).
    void Renew(int lane, double k, double res) noexcept
    {
        if (!(res == heldResonance[lane]))
            designW[lane] = std::numeric_limits<double>::quiet_NaN();
        damping[lane] = k;
        heldResonance[lane] = res;
    }

    int used = 0;
    BiquadTweakedButterworthLP<double>* lowPassFilter[kLanes] = {};
    BiquadTweakedButterworthHP<double>* highPassFilter[kLanes] = {};
    double heldResonance[kLanes] = {};
};

} // namespace Vorelan
