#include "engine/distortion/DistortionStage.h"

#include "engine/core/ChoiceIndex.h"

#include <cmath>

namespace Vorelan {

DistortionStage::DistortionStage(const DistortionDataProvider& provider) : distortion(provider) {}

void DistortionStage::ProcessBlock(StereoBuffer& block, const double* distortionModulation,
                                   const double* shaperModulation, int frames) noexcept
{
    if (frames <= 0 || frames > block.frames)
        return;
    smpRateConverter.ProcessBlock(block, frames);
    bitCrash.ProcessBlock(block, frames);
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
    gateCrack.PassSilence(frames);
    distortion.PassSilence(frames);
    return true;
}

void DistortionStage::SetBlockSize(int n)
{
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
    if (!std::isfinite(v))
        v = 0.0;
    switch (id) {
    case 100: { // the gate is not switched
        const bool off = v == 0.0;
        bitCrash.bypass = off;
        distortion.bypass = off;
        dynShaper.SetBypass(off);
        smpRateConverter.SetBypass(off);
        return true;
    }
    case 101:
        distortion.amount = v;
        return true;
    case 102:
        distortion.SelectType(v);
        return true;
    case 103:
        distortion.mode = ChoiceIndex(v, 2);
        return true;
    case 104:
        distortion.SetInterpolation(v);
        return true;
    case 105:
        dynShaper.amount = v * v;
        return true;
    case 106:
        dynShaper.invert = v != 0.0;
        return true;
    case 107:
        dynShaper.waveform = ChoiceIndex(v, 2);
        return true;
    case 108:
        dynShaper.mode = ChoiceIndex(v, 3);
        return true;
    case 109:
        dynShaper.polarity = ChoiceIndex(v, 2);
        return true;
    case 110:
        bitCrash.SetQuantization(v);
        return true;
    case 111:
        smpRateConverter.factor = v * v * v;
        return true;
    case 112:
        gateCrack.SetLevel(v);
        return true;
    default:
        return false;
    }
}

void DistortionStage::ApplyCurveOperationToBoth(DistortionStage& heard, int code)
{
    Vorelan::ApplyCurveOperationToBoth(distortion, heard.distortion, code);
}

void DistortionStage::SettleSmoothing() noexcept
{
    distortion.SettleAmount();
    gateCrack.smoothed.SnapTo(gateCrack.threshold);
    dynShaper.smoothed.SnapTo(dynShaper.amount);
    dynShaper.FinishFade();
}

} // namespace Vorelan
