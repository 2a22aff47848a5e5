#include "engine/effects/DumpExpand.h"

#include <algorithm>
#include <cstring>

namespace Vorelan {

namespace {

constexpr int kTransitionSamples = 512;

} // namespace

DumpExpand::DumpExpand()
{
    CreateFilters();
    dry.Resize(1024);
    work.Resize(1024);
    SetPosition(0.5);
}

void DumpExpand::CreateFilters()
{
    lowPass = std::make_unique<Dsp::SmoothedFilterDesign>(
        Dsp::DesignKind::ChebyshevILowPass, Dsp::StateForm::DirectFormI, kTransitionSamples);
    highPass = std::make_unique<Dsp::SmoothedFilterDesign>(
        Dsp::DesignKind::ChebyshevIHighPass, Dsp::StateForm::DirectFormI, kTransitionSamples);
    lowPass->SetParamsToDefaults();
    highPass->SetParamsToDefaults();

    highPassParams = highPass->GetParams();
    Dsp::SetParamById(*highPass, highPassParams, Dsp::idOrder, 2.0);
    Dsp::SetParamById(*highPass, highPassParams, Dsp::idFrequency, 20.0);
    highPass->SetParams(highPassParams);
    lowPassParams = lowPass->GetParams();
    Dsp::SetParamById(*lowPass, lowPassParams, Dsp::idOrder, 2.0);
    Dsp::SetParamById(*lowPass, lowPassParams, Dsp::idFrequency, 21000.0);
    lowPass->SetParams(lowPassParams);

    highPass->Reset();
    lowPass->Reset();
}

void DumpExpand::ApplyCutoff(Dsp::SmoothedFilterDesign& design, Dsp::Params& params,
                             double control) noexcept
{
    params = design.GetParams();
    const int index = design.FindParamIndex(Dsp::idFrequency);
    if (index < 0)
        return;
    double hz = design.GetParamInfo(index).ToNativeValue(control);
    // The knob's ends stand at 20 Hz and 21 kHz at every rate, as at 44.1 kHz.
    hz = std::min(21000.0, std::max(20.0, hz));
    params[index] = hz;
    design.SetParams(params);
}

void DumpExpand::SetPosition(double x) noexcept
{
    if (x != x) // NaN: the knob stays where it is
        return;
    position = std::min(1.0, std::max(0.0, x));
    const double h = std::min(1.0, std::max(0.0, 2.0 * (position - 0.5)));
    const double l = std::min(1.0, std::max(0.0, 2.0 * position));
    if (highPass)
        ApplyCutoff(*highPass, highPassParams, h);
    if (lowPass)
        ApplyCutoff(*lowPass, lowPassParams, l);
}

void DumpExpand::SetSampleRate(double rate)
{
    sampleRate = rate;
    if (!highPass || !lowPass)
        return;
    // Cutoffs are not re-limited here; the designs keep every frequency below Nyquist.
    Dsp::SetParamById(*highPass, highPassParams, Dsp::idSampleRate, rate);
    Dsp::SetParamById(*lowPass, lowPassParams, Dsp::idSampleRate, rate);
    highPass->SetParams(highPassParams);
    lowPass->SetParams(lowPassParams);
}

void DumpExpand::SetBlockSize(int frames)
{
    dry.Resize(frames);
    work.Resize(frames);
}

void DumpExpand::ResetFilters() noexcept
{
    if (highPass)
        highPass->ResetSettled();
    if (lowPass)
        lowPass->ResetSettled();
}

void DumpExpand::ProcessBlock(StereoBuffer& io, int frames) noexcept
{
    if (IsFullyBypassed() || frames <= 0 || frames > work.frames || frames > dry.frames ||
        !lowPass || !highPass)
        return;
    const size_t bytes = sizeof(double) * static_cast<size_t>(frames);
    std::memcpy(dry.left, io.left, bytes);
    std::memcpy(dry.right, io.right, bytes);
    std::memcpy(work.left, io.left, bytes);
    std::memcpy(work.right, io.right, bytes);
    double* channels[2] = {work.left, work.right};
    lowPass->Process(frames, channels);
    highPass->Process(frames, channels);
    if (fadeGain != 1.0)
        MixWithFade(dry, work, frames);
    std::memcpy(io.left, work.left, bytes);
    std::memcpy(io.right, work.right, bytes);
}

} // namespace Vorelan
