/*
 * Implements a three-band equalizer: low shelf, band shelf and high shelf designs run in series
 * over a working copy of the block. Each design has a Params copy that the setters edit and then
 * push with SetParams; the gain setter also reads the copy back. ProcessBlock filters into work
 * and copies the result back to io. PassSilence advances the designs only when all three are at
 * rest. The work buffer's size, 1024 frames by default, is set through SetBlockSize and bounds the
 * frame count both paths accept.
 */
#include "engine/effects/Equalizer.h"

#include "engine/core/BlockSteps.h"

#include <cstring>

namespace Vorelan {

namespace {

// Passed to each design as its transition length in samples.
constexpr int kTransitionSamples = 512;

std::unique_ptr<Dsp::SmoothedFilterDesign> MakeShelf(Dsp::DesignKind kind)
{
    auto design = std::make_unique<Dsp::SmoothedFilterDesign>(kind, Dsp::StateForm::DirectFormI,
                                                              kTransitionSamples);
    // Defaults are set before the constructor calls GetParams, so the cached copies start from
    // complete defaults.
    design->SetParamsToDefaults();
    return design;
}

} // namespace

Equalizer::Equalizer()
{
    CreateFilters();
    // Until SetBlockSize runs, blocks longer than 1024 frames are refused.
    work.Resize(1024);
}

void Equalizer::CreateFilters()
{
    low = MakeShelf(Dsp::DesignKind::ButterworthLowShelf);
    band = MakeShelf(Dsp::DesignKind::ButterworthBandShelf);
    high = MakeShelf(Dsp::DesignKind::ButterworthHighShelf);
    // Later edits go through these copies, so each SetParams call carries every value, not just
    // the one changed.
    lowParams = low->GetParams();
    bandParams = band->GetParams();
    highParams = high->GetParams();

    // All three designs get order 2; the band design additionally gets its centre frequency and
    // bandwidth.
    Dsp::SetParamById(*low, lowParams, Dsp::idFrequency, lowFrequency);
    Dsp::SetParamById(*low, lowParams, Dsp::idOrder, 2.0);
    Dsp::SetParamById(*high, highParams, Dsp::idFrequency, highFrequency);
    Dsp::SetParamById(*high, highParams, Dsp::idOrder, 2.0);
    Dsp::SetParamById(*band, bandParams, Dsp::idFrequency, bandCentre);
    Dsp::SetParamById(*band, bandParams, Dsp::idBandwidthHz, bandWidth);
    Dsp::SetParamById(*band, bandParams, Dsp::idOrder, 2.0);

    low->SetParams(lowParams);
    band->SetParams(bandParams);
    high->SetParams(highParams);
    // Freshly built designs start from ResetSettled.
    ResetFilters();
}

void Equalizer::SetBandGain(int which, double x) noexcept
{
    Dsp::SmoothedFilterDesign* design = nullptr;
    Dsp::Params* params = nullptr;
    // An unknown index returns before anything is stored. A valid index stores the gain field
    // before the design sees the value.
    switch (which) {
    case kLow:
        lowGain = x;
        design = low.get();
        params = &lowParams;
        break;
    case kMid:
        midGain = x;
        design = band.get();
        params = &bandParams;
        break;
    case kHigh:
        highGain = x;
        design = high.get();
        params = &highParams;
        break;
    default:
        return;
    }
    if (!design)
        return;
    // A design without a gain parameter leaves its Params copy as it was.
    const int index = design->FindParamIndex(Dsp::idGain);
    if (index < 0)
        return;
    // A NaN knob maps to NaN, which the design refuses: the gain stays.
    (*params)[index] = design->GetParamInfo(index).ToNativeValue(x);
    design->SetParams(*params);
    *params = design->GetParams();
}

void Equalizer::SetSampleRate(double rate)
{
    // The rate is stored even when a design is missing.
    sampleRate = rate;
    if (!low || !band || !high)
        return;
    Dsp::SetParamById(*low, lowParams, Dsp::idSampleRate, rate);
    Dsp::SetParamById(*band, bandParams, Dsp::idSampleRate, rate);
    Dsp::SetParamById(*high, highParams, Dsp::idSampleRate, rate);
    low->SetParams(lowParams);
    band->SetParams(bandParams);
    high->SetParams(highParams);
}

void Equalizer::SetBlockSize(int frames)
{
    // This size bounds the frame count in both ProcessBlock and PassSilence.
    work.Resize(frames);
}

void Equalizer::ResetFilters() noexcept
{
    if (low)
        low->ResetSettled();
    if (band)
        band->ResetSettled();
    if (high)
        high->ResetSettled();
}

void Equalizer::ProcessBlock(StereoBuffer& io, int frames) noexcept
{
    // A bypassed unit, a bad frame count or a missing design leaves io unchanged.
    if (IsFullyBypassed() || frames <= 0 || frames > work.frames || !low || !band || !high)
        return;
    const size_t bytes = sizeof(double) * static_cast<size_t>(frames);
    std::memcpy(work.left, io.left, bytes);
    std::memcpy(work.right, io.right, bytes);
    double* channels[2] = {work.left, work.right};
    Dsp::SmoothedFilterDesign* const shelves[3] = {low.get(), band.get(), high.get()};
    // Runs the three designs in order low, band, high, in place on work's two channels.
    Dsp::SmoothedFilterDesign::ProcessSeries(shelves, 3, frames, channels);
    // While fadeGain is not 1, MixWithFade combines the unfiltered input still in io with work
    // before work is copied out.
    if (fadeGain != 1.0)
        MixWithFade(io, work, frames);
    std::memcpy(io.left, work.left, bytes);
    std::memcpy(io.right, work.right, bytes);
}

bool Equalizer::PassSilence(int frames) noexcept
{
    // The cases the full process would skip report success, so nothing needs to run.
    if (IsFullyBypassed() || frames <= 0 || frames > work.frames || !low || !band || !high)
        return true;
    // If any design is not at rest, the method returns false before advancing anything, so the
    // caller must run the full process.
    if (!low->IsAtRest() || !band->IsAtRest() || !high->IsAtRest())
        return false;
    low->AdvanceSilence(frames);
    band->AdvanceSilence(frames);
    high->AdvanceSilence(frames);
    // Moves the fade on by the same frame count, keeping it in step with the designs.
    StepFade(*this, frames);
    return true;
}

double Equalizer::GetBandGain(int which) const noexcept
{
    // An unknown index returns 0.
    return which == kLow ? lowGain : (which == kMid ? midGain : (which == kHigh ? highGain : 0.0));
}

const Dsp::SmoothedFilterDesign* Equalizer::GetDesign(int which) const noexcept
{
    return which == kLow ? low.get()
                         : (which == kMid ? band.get() : (which == kHigh ? high.get() : nullptr));
}

} // namespace Vorelan
