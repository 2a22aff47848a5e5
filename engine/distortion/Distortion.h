#pragma once

#include "engine/core/OnePoleSmoother.h"
#include "engine/core/StereoBuffer.h"
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/distortion/DistortionType.h"
#include "engine/distortion/TransferCurve.h"
#include "platform/crt/CrtRandom.h"

#include <array>
#include <string>
#include <string_view>

namespace Vorelan {

// The waveshaper of the distortion stage: maps a block through the current type's transfer
// curve, applies a smoothed gain in one of three modes and mixes the result with the dry signal.
// It also edits its current curve (curve operations, curve text, copies) and renders the
// editor's previews.
//
// Each object owns its own 41 type curves (types 12 and 41 share one); edits never reach another
// object, so the instrument applies every change to both of its stages
// (ApplyCurveOperationToBoth for the curve operations).
//
// Lifecycle: construct (the provider need not be built yet), PrepareCurves once the provider is
// built, then use. Thread: no lock of its own. ProcessBlock runs on the audio thread under the
// instance lock; the parameter fields are written under the same lock; the previews, curve
// operations and curve text run on the GUI thread against an object the audio thread does not
// process, or under the instance lock.
class Distortion {
public:
    static constexpr int kPreviewCurvePoints = 128; // RenderPreview's curveOut length
    // Input quieter than this (-120 dBFS) is shaped as silence.
    static constexpr double kQuietInput = 1e-6;
    static constexpr int kPreviewWaveSamples =
        120; // RenderPreview's waveOut length, one sine cycle

    explicit Distortion(const DistortionDataProvider& provider);
    virtual ~Distortion() = default;
    Distortion(const Distortion&) = delete;
    Distortion& operator=(const Distortion&) = delete;

    // Seeds every type curve from its generator table, selects type 0 and sets the smoother.
    // Thread: construction only.
    void PrepareCurves() noexcept;

    // x: normalised type, clamped to 0..1; typeId = floor(41x + 0.5). Returns the new current
    // curve. Thread: any, under the instance lock.
    TransferCurve* SelectType(double x) noexcept;

    // Interpolation mode floor(3x + 0.5) for every type curve, held to 0..3.
    // Thread: any, under the instance lock.
    void SetInterpolation(double x) noexcept;

    // Shapes `frames` frames of the block in place. modulation: optional per-frame factor on the
    // smoothed amount (nullptr = none). Leaves the block unchanged while bypassed, at amount 0,
    // before PrepareCurves, or when frames does not fit the work buffer or the block.
    // Thread: audio, under the instance lock.
    void ProcessBlock(StereoBuffer& block, const double* modulation, int frames) noexcept;
    // For a block of exact silence, which the shaper passes as silence: refreshes the curve and
    // moves the amount smoothing on as ProcessBlock would over `frames` frames.
    void PassSilence(int frames) noexcept;

    // Applies a CurveOperation code to the current curve's points; other codes do nothing.
    // Thread: GUI while not processing, or audio for a posted request.
    void ApplyCurveOperation(int code) noexcept;

    // The 512 values of the generator table of type `typeId` (table 0 for an unknown id).
    const double* TypeTable(int typeId) const noexcept;

    // The current curve's points as curve text (see CurveTextParser). Thread: GUI.
    std::string CurveToText() const;

    // Reads curve text into the current curve's points. False, with the points unchanged, when
    // fewer values than points can be read or there is no current curve. Thread: GUI.
    bool CurveFromText(std::string_view text);

    // As CurveFromText, streaming a regular file; false when it cannot be opened. Reads no
    // further than the point count needs. Thread: GUI.
    bool CurveFromFile(const std::string& path);

    // Copies the other object's current curve (interpolation, point count, points) into this
    // object's current curve. Thread: as ApplyCurveOperation.
    void CopyCurveFrom(const Distortion* other);

    // curveOut: 128 doubles, the current curve from input -1 to +1. waveOut: 120 doubles, one
    // sine cycle through ProcessBlock without modulation (advances the amount smoother).
    // Thread: GUI, on the object the audio thread never processes.
    void RenderPreview(double* curveOut, double* waveOut) noexcept;

    // Resizes the work buffer to at least n frames and zeroes it. Thread: sample-rate reset.
    void SetBlockSize(int n);

    TransferCurve* CurrentCurve() noexcept { return currentCurve; }
    const TransferCurve* CurrentCurve() const noexcept { return currentCurve; }
    // The curve of a type id; type 0's for an id outside 0..41; nullptr before PrepareCurves.
    TransferCurve* CurveOfType(int id) noexcept;
    double SmoothedAmount() const noexcept { return smoothed.value; }
    // The amount at its target (the state of a reset instrument).
    void SettleAmount() noexcept { smoothed.SnapTo(amount); }
    // Stores the rate and keeps the amount smoothing's time in seconds (1 ms).
    void SetSampleRate(double rate) noexcept
    {
        sampleRate = rate;
        smoothed.SetSharesForRate(kSmoothKeep1ms, 1.0 - kSmoothKeep1ms, rate);
    }

    // Written directly by the parameter application.
    double sampleRate = 44100.0; // Hz; stored only
    bool bypass = false;         // true: ProcessBlock leaves the block unchanged
    int mode = 1;        // 0: gain 2c; 1: gain (15c + 1) * factor; 2: as 1, then 2 sin(y pi/2)
    double drive = 15.0; // gain of modes 1 and 2 per unit of amount
    double amount = 0.0; // target amount, 0..1
    int typeId = 0;      // current distortion type, 0..41

private:
    const DistortionDataProvider& provider;
    std::array<TransferCurve, kDistortionCurveCount> curves;       // one per distinct type curve
    std::array<TransferCurve*, kDistortionTypeCount> typeCurves{}; // id -> curve; 41 -> 12's
    TransferCurve* currentCurve = nullptr;     // the curve that sounds and is edited
    OnePoleSmoother smoothed;                  // the amount applied; 1 ms once the curves exist
    StereoBuffer work{1024};                   // curved copy of the block
    StereoBuffer preview{kPreviewWaveSamples}; // the preview's sine block
    crt::CrtRandom noise{1}; // draws of AddNoise, from the C runtime's start state
};

// Applies a curve operation to `shown` (the stage the editor shows and files save) and copies
// the result into `heard` (the stage that is processed), so both hold one curve even for the
// random AddNoise. Thread: as Distortion::ApplyCurveOperation.
void ApplyCurveOperationToBoth(Distortion& shown, Distortion& heard, int code);

} // namespace Vorelan
