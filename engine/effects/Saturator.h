#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/core/StereoBuffer.h"
#include "engine/distortion/TransferCurve.h"

#include <cstdint>

namespace Vorelan {

struct DistortionDataProvider;

// Drives a stereo block through a transfer curve, multiplies it by the smoothed drive (toward
// 5) times the smoothed amount, clips it to [-1, 1] and, while the smoothed amount is below the
// blend threshold, blends it with the dry signal by amount * blend factor. An amount of exactly
// 0 switches the unit off (the block is untouched and the smoothing holds).
//
// The instrument owns two kinds: the output saturator (curve type 0, blend 0.5 / 2.0) and the
// filter units' input drive (curve type 1, blend 0.25 / 4.0). It is never bypassed.
//
// Thread: setters from the parameter application, SetBlockSize from the sample-rate reset,
// ProcessBlock from the render; all under the instance lock.
class Saturator : public AudioProcessingUnit {
public:
    // curveType 0 takes provider table 79, 1 takes table 81, any other keeps the identity.
    explicit Saturator(int curveType);

    // Takes the curve of the unit's type from the provider, with linear interpolation, blend
    // threshold 0.5 and factor 2.0, and smoothing of about 44 frames (1 ms at 44.1 kHz).
    void AssignCurve(const DistortionDataProvider& provider) noexcept;

    // Below `threshold` (of the smoothed amount) the wet weight is amount * factor; choose
    // factor = 1 / threshold so the weight reaches 1 where blending stops. Non-finite values
    // are ignored.
    void SetBlend(double threshold, double factor) noexcept;

    // Amount 0..1 (clamped); a value that is not finite is ignored.
    void SetAmount(double x) noexcept;

    // Grows the scratch buffer to the host's block length and clears it. Allocates.
    void SetBlockSize(int frames);

    // In place. A block longer than the scratch buffer (or the block's own allocation) passes
    // unchanged.
    void ProcessBlock(StereoBuffer& io, int frames) noexcept;
    // For a block of exact silence: when the output would be silence too (the curve passes
    // through 0), does what ProcessBlock would do to the unit over `frames` frames and returns
    // true, the block left as it is; otherwise changes nothing and returns false.
    bool PassSilence(int frames) noexcept;

    // Smoothing back to a fresh unit's (both at 0) and the scratch cleared. Settings stay.
    void Reset() noexcept;
    // Reset, then amount and drive at their targets (the state of a reset instrument).
    void ResetSettled() noexcept
    {
        Reset();
        smoothedAmount.SnapTo(amount);
        smoothedDrive.SnapTo(drive);
    }

    const TransferCurve& GetCurve() const noexcept { return curve; }
    double GetSmoothedAmount() const noexcept { return smoothedAmount.value; }
    double GetSmoothedDrive() const noexcept { return smoothedDrive.value; }
    double GetBlendThreshold() const noexcept { return blendThreshold; }
    double GetBlendFactor() const noexcept { return blendFactor; }

private:
    double amount = 0.0;            // target amount, 0..1; 0 switches the unit off
    double blendThreshold = 0.5;    // below this smoothed amount the output is blended with dry
    double blendFactor = 2.0;       // wet weight = smoothed amount * this while blending
    double drive = 5.0;             // drive target (linear gain after the curve)
    OnePoleSmoother smoothedAmount; // the amount applied; 1 ms once the curve is assigned
    OnePoleSmoother smoothedDrive;  // the drive applied; rises toward 5 from the first frames
    TransferCurve curve;            // saturation shape, 512 points over -1..1
    int32_t curveType = 0;          // 0: provider table 79, 1: table 81
    StereoBuffer scratch{1024};     // the block passed through the curve
};

} // namespace Vorelan
