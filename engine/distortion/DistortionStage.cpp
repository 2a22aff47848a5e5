/*
 * Runs the five units of the distortion section in signal order over a block and passes silence
 * through them. It also routes parameters, sample rate, block size, smoothing resets and curve
 * operations to the units that take them. Normalised parameters are shaped here: the dynamic
 * shaper's amount is squared, the rate reducer's factor is cubed, and choice parameters become
 * indices.
 */
#include "engine/distortion/DistortionStage.h"

#include "engine/core/ChoiceIndex.h"
#include "engine/core/ParamId.h"

#include <cmath>

namespace Vorelan {

DistortionStage::DistortionStage(const DistortionDataProvider& provider) : distortion(provider) {}

void DistortionStage::ProcessBlock(StereoBuffer& block, const double* distortionModulation,
                                   const double* shaperModulation, int frames) noexcept
{
    // A non-positive count, or one beyond the buffer's frames, leaves the block untouched.
    if (frames <= 0 || frames > block.frames)
        return;
    smpRateConverter.ProcessBlock(block, frames);
    bitCrash.ProcessBlock(block, frames);
    // The gate uses the same block as both input and output.
    gateCrack.ProcessBlock(block, block, frames);
    distortion.ProcessBlock(block, distortionModulation, frames);
    dynShaper.ProcessBlock(block, shaperModulation, frames);
}

bool DistortionStage::PassSilence(int frames) noexcept
{
    // The rate reducer and the bit reducer hold no state that moves, and map silence to
    // silence; the shaper is asked first, as the only unit that may refuse.
    if (frames <= 0)
        return true;
    if (!dynShaper.PassSilence(frames))
        return false;
    // The gate and the waveshaper are advanced only after the shaper has accepted, so a refusal
    // leaves every unit unchanged.
    gateCrack.PassSilence(frames);
    distortion.PassSilence(frames);
    return true;
}

void DistortionStage::SetBlockSize(int n)
{
    // Only the waveshaper and the rate reducer hold buffers sized to the block.
    distortion.SetBlockSize(n);
    smpRateConverter.SetBlockSize(n);
}

void DistortionStage::SetSampleRate(double rate)
{
    distortion.SetSampleRate(rate);
    dynShaper.SetSampleRate(rate);
    smpRateConverter.SetSampleRate(rate);
    // The smoothing times in seconds stay what they are at 44.1 kHz.
    gateCrack.smoothed.SetSharesForRate(0.9944, 1.0 - 0.9944, rate);
    dynShaper.smoothed.SetSharesForRate(0.99, 1.0 - 0.99, rate);
}

bool DistortionStage::SetParameter(int id, double v) noexcept
{
    // A NaN or infinity becomes 0, which means off for the on/off switch and a zero amount
    // elsewhere.
    if (!std::isfinite(v))
        v = 0.0;
    switch (id) {
    case ParamId::kDistortionOnOff: { // the gate is not switched
        // Only exactly 0 switches off; any other value, 0.5 included, turns the four units on.
        const bool off = v == 0.0;
        bitCrash.bypass = off;
        distortion.bypass = off;
        dynShaper.SetBypass(off);
        smpRateConverter.SetBypass(off);
        return true;
    }
    case ParamId::kDistortion:
        distortion.amount = v;
        return true;
    case ParamId::kDistortionType:
        distortion.SelectType(v);
        return true;
    case ParamId::kDistortionLoudness:
        distortion.mode = ChoiceIndex(v, 2);
        return true;
    case ParamId::kDistortionInterpMode:
        distortion.SetInterpolation(v);
        return true;
    case ParamId::kDynShaper:
        // The amount is squared, so a value of 0.5 gives 0.25.
        dynShaper.amount = v * v;
        return true;
    case ParamId::kDynShaperInvert:
        dynShaper.invert = v != 0.0;
        return true;
    case ParamId::kDynShaperType:
        dynShaper.waveform = ChoiceIndex(v, 2);
        return true;
    case ParamId::kDynShaperMode:
        dynShaper.mode = ChoiceIndex(v, 3);
        return true;
    case ParamId::kDynShaperPosNegBoth:
        dynShaper.polarity = ChoiceIndex(v, 2);
        return true;
    case ParamId::kQuantization:
        bitCrash.SetQuantization(v);
        return true;
    case ParamId::kSampleRate:
        // The factor is cubed, so a value of 0.5 gives 0.125.
        smpRateConverter.factor = v * v * v;
        return true;
    case ParamId::kGate:
        gateCrack.SetLevel(v);
        return true;
    default:
        return false;
    }
}

void DistortionStage::ApplyCurveOperationToBoth(DistortionStage& heard, int code)
{
    // Calls the free function of the same name on the two waveshapers; no other unit takes part.
    Vorelan::ApplyCurveOperationToBoth(distortion, heard.distortion, code);
}

void DistortionStage::SettleSmoothing() noexcept
{
    distortion.SettleAmount();
    // The gate snaps to its current threshold, and the shaper to its amount, which SetParameter
    // has already squared.
    gateCrack.smoothed.SnapTo(gateCrack.threshold);
    dynShaper.smoothed.SnapTo(dynShaper.amount);
    dynShaper.FinishFade();
}

} // namespace Vorelan
