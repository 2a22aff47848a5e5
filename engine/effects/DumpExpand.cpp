/*
 * Runs a stereo block through a low-pass and then a high-pass, with one position control moving
 * both cutoffs through ApplyCutoff. Alongside the filtering it counts consecutive quiet input
 * frames. Past the hold, the filtered output is scaled down to zero over the fade. When the count
 * reaches hold + fade, the filters go back to rest and the block is split there, so the rest is
 * filtered from rest. PassSilence follows the same count and restart for silent blocks without
 * filtering them, but only while both filters are at rest.
 */
#include "engine/effects/DumpExpand.h"

#include "engine/core/BlockSteps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vorelan {

namespace {

constexpr int kTransitionSamples = 512;

} // namespace

DumpExpand::DumpExpand()
{
    // The filters must exist before SetPosition, which sets cutoffs only on filters that are
    // already there.
    CreateFilters();
    // Blocks of up to 1024 frames are processed until SetBlockSize grows the buffers.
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
    // Both filters start fully open: the high-pass at its bottom end of 20 Hz, the low-pass at its
    // top end of 21 kHz.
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
    // Starts from the design's current values, so only the frequency changes.
    params = design.GetParams();
    const int index = design.FindParamIndex(Dsp::idFrequency);
    if (index < 0)
        return;
    // The design's own parameter info maps the 0..1 control to Hz.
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
    // The upper half of the knob drives the high-pass and the lower half the low-pass. At 0.25, l
    // = 0.5 and h = 0 (low-pass near 469 Hz, high-pass at 20 Hz); at 0.8, h = 0.6 and l = 1.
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
    // At 44.1 kHz this gives 882 hold frames and 441 fade frames, so the restart comes at 1323
    // quiet frames. The floor of 1 keeps QuietGain's division defined.
    holdFrames = std::max(1, static_cast<int>(std::lround(kQuietHoldSeconds * rate)));
    fadeFrames = std::max(1, static_cast<int>(std::lround(kQuietFadeSeconds * rate)));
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
    // Puts the quiet count back to 0; callers at the restart set it again afterwards.
    quietFrames = 0;
}

int DumpExpand::NextQuietCount(int count, double l, double r) const noexcept
{
    // A loud frame on either channel restarts the count at 0, and so does a NaN, which fails both
    // comparisons.
    if (!(std::abs(l) < kQuietLevel && std::abs(r) < kQuietLevel))
        return 0;
    // The cap is one past hold + fade, so the count equals hold + fade on exactly one frame of a
    // quiet stretch and the restart happens once.
    return std::min(count + 1, holdFrames + fadeFrames + 1);
}

double DumpExpand::QuietGain(int count) const noexcept
{
    // At 44.1 kHz, counts up to 882 give 1, a count of 1103 gives 1 - 221/441 (about 0.5), and
    // 1323 and beyond give 0.
    if (count <= holdFrames)
        return 1.0;
    return std::max(0.0, 1.0 - static_cast<double>(count - holdFrames) / fadeFrames);
}

void DumpExpand::ProcessBlock(StereoBuffer& io, int frames) noexcept
{
    if (IsFullyBypassed() || frames <= 0 || frames > work.frames || frames > dry.frames ||
        !lowPass || !highPass)
        return;
    // dry keeps the input for the quiet count and the crossfade; work is filtered and scaled in
    // place.
    const size_t bytes = sizeof(double) * static_cast<size_t>(frames);
    std::memcpy(dry.left, io.left, bytes);
    std::memcpy(dry.right, io.right, bytes);
    std::memcpy(work.left, io.left, bytes);
    std::memcpy(work.right, io.right, bytes);
    // The block is filtered in pieces split where a quiet stretch finishes its fade: from there
    // the filters run on from rest.
    const int restartFrames = holdFrames + fadeFrames;
    for (int from = 0; from < frames;) {
        int to = frames;
        // A local copy of the count finds where this piece ends without changing quietFrames,
        // which the gain loop below then advances over the same frames.
        for (int i = from, count = quietFrames; i < frames; ++i) {
            count = NextQuietCount(count, dry.left[i], dry.right[i]);
            if (count == restartFrames) {
                to = i + 1;
                break;
            }
        }
        // ProcessSeries runs the piece through the low-pass and then the high-pass, in the order
        // of the filters array.
        double* channels[2] = {work.left + from, work.right + from};
        Dsp::SmoothedFilterDesign* const filters[2] = {lowPass.get(), highPass.get()};
        Dsp::SmoothedFilterDesign::ProcessSeries(filters, 2, to - from, channels);
        for (int i = from; i < to; ++i) {
            quietFrames = NextQuietCount(quietFrames, dry.left[i], dry.right[i]);
            const double g = QuietGain(quietFrames);
            work.left[i] *= g;
            work.right[i] *= g;
        }
        // ResetFilters zeroes the count; setting it back keeps the gain at 0 and lets the next
        // quiet frame move the count to restart + 1, so the same stretch never restarts twice.
        if (quietFrames == restartFrames) {
            ResetFilters();
            quietFrames = restartFrames;
        }
        from = to;
    }
    // When the crossfade is below 1, the output blends the dry and filtered frames.
    if (fadeGain != 1.0)
        MixWithFade(dry, work, frames);
    std::memcpy(io.left, work.left, bytes);
    std::memcpy(io.right, work.right, bytes);
}

bool DumpExpand::PassSilence(int frames) noexcept
{
    // The same guard as ProcessBlock, which would also leave the block unchanged here.
    if (IsFullyBypassed() || frames <= 0 || frames > work.frames || frames > dry.frames ||
        !lowPass || !highPass)
        return true;
    // A filter that is not at rest would still ring on silent input, so the block has to go
    // through ProcessBlock.
    if (!lowPass->IsAtRest() || !highPass->IsAtRest())
        return false;
    // The pieces of ProcessBlock: silence counts as quiet on every frame, so the count reaches
    // the restart after restartFrames - quietFrames frames, unless it has passed it already.
    const int restartFrames = holdFrames + fadeFrames;
    for (int from = 0; from < frames;) {
        int to = frames;
        // For example, with quietFrames at 1300, the restart at 1323 and 64 frames: a piece of 23
        // frames, the restart, then a piece of 41 frames that leaves the count capped at 1324.
        if (quietFrames < restartFrames && restartFrames - quietFrames <= frames - from)
            to = from + (restartFrames - quietFrames);
        lowPass->AdvanceSilence(to - from);
        highPass->AdvanceSilence(to - from);
        quietFrames = std::min(quietFrames + (to - from), restartFrames + 1);
        if (quietFrames == restartFrames) {
            ResetFilters();
            quietFrames = restartFrames;
        }
        from = to;
    }
    // Keeps the crossfade moving over silent blocks as ProcessBlock does.
    if (fadeGain != 1.0)
        StepFade(*this, frames);
    return true;
}

} // namespace Vorelan
