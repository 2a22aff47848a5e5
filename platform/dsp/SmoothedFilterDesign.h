#pragma once

#include "platform/dsp/Cascade.h"
#include "platform/dsp/FilterDesign.h"
#include "platform/dsp/ParamInfo.h"
#include "platform/dsp/Params.h"

#include <complex>

namespace Dsp {

// How the sections keep their history.
enum class StateForm {
    DirectFormI,  // two inputs and two outputs per section and channel
    DirectFormII, // two intermediate values per section and channel
};

// A two-channel filter whose parameter changes glide. Parameter sets given before the first
// Process call (the defaults of the constructor, then the owner's configuration) take effect at
// once; every later SetParams moves all parameters linearly from where they stand to the new
// set over the transition length in force at that call, and the coefficients are recomputed
// for every sample of the glide. A change during a glide starts from the interpolated point.
//
// Nothing here allocates. Thread: audio thread, or any thread under the instance lock.
class SmoothedFilterDesign {
public:
    static constexpr int kChannels = 2;

    SmoothedFilterDesign(DesignKind kind, StateForm form, int transitionSamples) noexcept;

    DesignKind GetKind() const noexcept { return kind; }
    int GetNumParams() const noexcept { return layout->numParams; }
    const ParamInfo& GetParamInfo(int index) const noexcept;
    // Index of the parameter with this id, searched from the last index down; -1 when the
    // design has none.
    int FindParamIndex(int id) const noexcept;

    // The set last given (the glide's target).
    const Params& GetParams() const noexcept { return target; }
    // The set the coefficients stand at now.
    const Params& GetCurrentParams() const noexcept { return current; }
    Params GetDefaultParams() const noexcept { return FilterDesign::DefaultParams(kind); }

    // Starts a glide to `params`. A non-finite entry, or a sample rate that is not positive,
    // keeps the value it replaces, so NaN never reaches the coefficients or the state.
    void SetParams(const Params& params) noexcept;
    void SetParamsToDefaults() noexcept { SetParams(GetDefaultParams()); }

    // Length of the glides that later SetParams calls start, in samples (0 = immediate).
    void SetTransitionSamples(int samples) noexcept;
    int GetTransitionSamples() const noexcept { return transitionSamples; }
    // Samples left in the running glide.
    int GetRemainingSamples() const noexcept { return remainingSamples; }

    // Clears the filter history; a running glide goes on.
    void Reset() noexcept;
    // Clears the filter history, ends a running glide at its target and lets the next
    // parameter sets take effect at once until Process runs again: the state of a fresh design
    // with the same parameters.
    void ResetSettled() noexcept;

    // Filters `frames` samples of both channels in place. A history that has turned non-finite
    // (from non-finite input) is cleared at the end of the block.
    void Process(int frames, double* const* channels) noexcept;

    // Filters `frames` samples of `channels` in place through designs[0], then designs[1] and
    // so on: the same as calling Process on each in turn. Settled designs run in one loop, which
    // costs little more than the slowest of them alone.
    static void ProcessSeries(SmoothedFilterDesign* const* designs, int count, int frames,
                              double* const* channels) noexcept;
    // Filters channelsA through a and channelsB through b, in place: the same as a.Process and
    // then b.Process. The two sets of channels must not overlap. Settled, they run in one loop.
    static void ProcessSideBySide(SmoothedFilterDesign& a, double* const* channelsA,
                                  SmoothedFilterDesign& b, double* const* channelsB,
                                  int frames) noexcept;

    // True when the whole history is exactly 0: silence in gives silence out.
    bool IsAtRest() const noexcept;
    // What Process does over `frames` samples of silence while at rest: the output stays
    // silence, so only a running glide moves on (its parameters step as in Process and the
    // coefficients are designed once, for where it stands after the last sample).
    void AdvanceSilence(int frames) noexcept;

    // Response of the current coefficients at a frequency in Hz of the current sample rate.
    std::complex<double> Response(double frequencyHz) const noexcept;
    const Cascade& GetCascade() const noexcept { return cascade; }

private:
    void Redesign() noexcept;
    void ProcessFrame(double* const* channels, int index) noexcept;
    void ProcessSettled(int frames, double* const* channels) noexcept;
    // designs[0 .. firstOfB) in series on channels a, the rest in series on channels b.
    static void ProcessPaths(SmoothedFilterDesign* const* designs, int count, int firstOfB,
                             int frames, double* const* a, double* const* b) noexcept;
    // Clears the history when any of it is not finite.
    void ClearIfNotFinite() noexcept;
    double CurrentRate() const noexcept;

    DesignKind kind = DesignKind::RbjLowPass; //
    StateForm form = StateForm::DirectFormII; //
    const DesignLayout* layout = nullptr;     // FilterDesign::Layout(kind)
    Params target;                            // last set given
    Params current;                           // interpolated set the coefficients come from
    int transitionSamples = 0;                // glide length for later SetParams calls
    int remainingSamples = 0;                 // samples left in the running glide
    bool started = false;                     // Process has run: later changes glide
    Cascade cascade;                          // coefficients of `current`
    // History per channel and section: DF I {x1, x2, y1, y2}, DF II {w1, w2, -, -}.
    double state[kChannels][kMaxStages][4] = {};
};

// Writes value into the entry of params that holds parameter id in design's layout; a design
// without that parameter is left as it is.
inline void SetParamById(const SmoothedFilterDesign& design, Params& params, int id,
                         double value) noexcept
{
    const int index = design.FindParamIndex(id);
    if (index >= 0)
        params[index] = value;
}

// Sets one parameter of design by id and applies the whole set (a glide once processing has
// started); a design without that parameter is left as it is.
inline void ApplyParamById(SmoothedFilterDesign& design, int id, double value) noexcept
{
    if (design.FindParamIndex(id) < 0)
        return;
    Params params = design.GetParams();
    SetParamById(design, params, id, value);
    design.SetParams(params);
}

} // namespace Dsp
