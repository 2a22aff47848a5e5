#pragma once

#include "engine/core/StereoBuffer.h"
#include "engine/distortion/BitCrash.h"
#include "engine/distortion/Distortion.h"
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/distortion/DynShaper.h"
#include "engine/distortion/GateCrack.h"
#include "engine/distortion/SmpRateConverter.h"

namespace Vorelan {

// The distortion section of the effect chain. Signal order: sample-rate reducer, bit reducer,
// gate, waveshaper, dynamic shaper.
//
// The instrument holds two stages built from one provider: the first serves the editor, the
// files and the saved state and is never processed; the second is processed. Every parameter
// change, curve edit, sample-rate and block-size change goes to both (ApplyCurveOperationToBoth
// keeps even the random curve edit one curve).
//
// Lifecycle: construct (the provider need not be built yet), PrepareCurves once it is, then
// SetSampleRate and SetBlockSize from the sample-rate reset. Thread: no lock of its own;
// ProcessBlock runs on the audio thread and the setters under the instance lock; the previews on
// the GUI thread against the first stage.
class DistortionStage {
public:
    explicit DistortionStage(const DistortionDataProvider& provider);

    // Prepares the waveshaper's type curves. Thread: construction only.
    void PrepareCurves() noexcept { distortion.PrepareCurves(); }

    // Processes `frames` frames in place. distortionModulation, shaperModulation: optional
    // per-frame factors (nullptr = none) on the waveshaper's and the dynamic shaper's amounts.
    // Thread: audio, under the instance lock.
    void ProcessBlock(StereoBuffer& block, const double* distortionModulation,
                      const double* shaperModulation, int frames) noexcept;
    // For a block of exact silence: when every unit passes it as silence (modulation factors in
    // [-1, 1]), moves their smoothing and fades on as ProcessBlock would over `frames` frames
    // and returns true, the block left as it is; otherwise changes nothing and returns false.
    // Thread: audio, under the instance lock.
    bool PassSilence(int frames) noexcept;

    // Grows the work and decimated buffers to at least n frames and zeroes them.
    // Thread: sample-rate reset, under the instance lock.
    void SetBlockSize(int n);

    // Stores the rate in the waveshaper and tells the dynamic shaper and the rate reducer.
    // Thread: sample-rate reset, under the instance lock.
    void SetSampleRate(double rate);

    // The smoothed amounts and threshold at their targets and the dynamic shaper's switch fade
    // finished: the state of a reset instrument. Thread: reset, under the instance lock.
    void SettleSmoothing() noexcept;

    // Applies a normalised value (0..1) of parameters 100..112; returns false for other ids.
    // A non-finite value reads as 0. Thread: any, under the instance lock.
    bool SetParameter(int id, double value) noexcept;

    // Applies a curve operation to this stage (the one shown and saved) and copies the result
    // into `heard`. Thread: GUI while not processing, or audio for a posted request.
    void ApplyCurveOperationToBoth(DistortionStage& heard, int code);

    // Members in declared order; destroyed in reverse (rate reducer first).
    BitCrash bitCrash;                 // bit-depth quantiser
    GateCrack gateCrack;               // threshold expander
    Distortion distortion;             // waveshaper
    DynShaper dynShaper;               // dynamic shaper
    SmpRateConverter smpRateConverter; // sample-rate reducer
};

} // namespace Vorelan
